/*
 * Checks the model of two trim values, FSE_ZK and FSE_TKOMP: their limits, the payloads that write
 * and read them, and the decoding of answers. A value is shown with one decimal but travels as
 * tenths in a signed 16-bit number, low byte first. The tests look at rounding, clamping and the
 * refusal of values that are not finite.
 */
#include "model/calibration_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

TEST(CalibrationModel, FieldsStartAtZeroWithTheirLimits)
{
    CalibrationModel model;
    const struct
    {
        const char* name;
        double minimum;
        double maximum;
    } fields[] = {{"FSE_ZK", -20, 20}, {"FSE_TKOMP", -100, 100}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(model.value(f.name), 0.0);
        EXPECT_EQ(model.control(f.name).minimum, f.minimum);
        EXPECT_EQ(model.control(f.name).maximum, f.maximum);
        EXPECT_EQ(model.control(f.name).decimals, 1);
    }
}

TEST(CalibrationModel, WritePayloads)
{
    struct Case
    {
        const char* field;
        double value;
        QByteArray payload;
    };
    // Two command bytes, then the tenths: -1.5 becomes -15, which is 0xFFF1 and goes out as F1 FF.
    // The cases 0.25 and 0.35 fix that halves go to the even neighbour; rounding up would make 3
    // of 2.5.
    const std::vector<Case> cases = {
        {"FSE_ZK", -1.5, hex("545AF1FF")},     {"FSE_ZK", -20.0, hex("545A38FF")},
        {"FSE_ZK", 25.0, hex("545AC800")}, // clamped to 20.0 first
        {"FSE_ZK", 0.25, hex("545A0200")}, // 2.5 -> 2
        {"FSE_ZK", 0.35, hex("545A0400")}, // 3.5 -> 4
        {"FSE_TKOMP", 100.0, hex("544BE803")}, {"FSE_TKOMP", -100.0, hex("544B18FC")},
        {"FSE_TKOMP", 12.3, hex("544B7B00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " " << c.value);
        CalibrationModel model;
        model.setValue(c.field, c.value);
        const bool cell = QByteArray(c.field) == "FSE_ZK";
        EXPECT_EQ((cell ? model.writeCellTrimPayload() : model.writeTempTrimPayload()).toHex(),
                  c.payload.toHex());
    }
}

TEST(CalibrationModel, NonFiniteValuesAreRefused)
{
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        CalibrationModel model;
        // FSE_ZK holds a good value first, FSE_TKOMP still its initial 0.0: a refused value must
        // leave either as it was, and infinity must not be clamped to a limit.
        model.setValue("FSE_ZK", -1.5);
        model.setValue("FSE_ZK", bad);
        model.setValue("FSE_TKOMP", bad);
        EXPECT_EQ(model.value("FSE_ZK"), -1.5);
        EXPECT_EQ(model.value("FSE_TKOMP"), 0.0);
        EXPECT_EQ(model.writeCellTrimPayload().toHex(), hex("545AF1FF").toHex());
        EXPECT_EQ(model.writeTempTrimPayload().toHex(), hex("544B0000").toHex());
    }
}

TEST(CalibrationModel, ReadPayloads)
{
    EXPECT_EQ(CalibrationModel::readCellTrimPayload(), hex("547A"));
    EXPECT_EQ(CalibrationModel::readTempTrimPayload(), hex("5467"));
}

TEST(CalibrationModel, AnswersAreDecodedAndClamped)
{
    struct Case
    {
        bool cell;
        quint8 low;
        quint8 high;
        int decoded;
        double shown;
    };
    // The cell trim takes 65536 off a count above 200, so 201 becomes -65335 and is shown as the
    // lower limit. The temperature trim is plain signed 16-bit: there the same bytes C9 00 mean
    // 201 and show as 20.1.
    const std::vector<Case> cases = {
        {true, 0x38, 0xFF, -200, -20.0},        {true, 0xC8, 0x00, 200, 20.0},
        {true, 0xC9, 0x00, 201 - 65536, -20.0}, // above 200 counts as negative
        {true, 0xF1, 0xFF, -15, -1.5},          {true, 0x05, 0x00, 5, 0.5},
        {false, 0xE8, 0x03, 1000, 100.0},       {false, 0x18, 0xFC, -1000, -100.0},
        {false, 0xFF, 0x7F, 32767, 100.0},      {false, 0x00, 0x80, -32768, -100.0},
        {false, 0xC9, 0x00, 201, 20.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell << " " << int(c.low) << " " << int(c.high));
        CalibrationModel model;
        if (c.cell) {
            EXPECT_EQ(CalibrationModel::decodeCellTrim(c.low, c.high), c.decoded);
            model.applyCellTrim(c.low, c.high);
            EXPECT_DOUBLE_EQ(model.value("FSE_ZK"), c.shown);
        } else {
            // Decoding gives the count unclamped, 32767 for FF 7F; the limit shows only in the
            // field, which then holds 100.0 and not 3276.7.
            EXPECT_EQ(CalibrationModel::decodeTempTrim(c.low, c.high), c.decoded);
            model.applyTempTrim(c.low, c.high);
            EXPECT_DOUBLE_EQ(model.value("FSE_TKOMP"), c.shown);
        }
    }
}

} // namespace
