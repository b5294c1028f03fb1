/*
 * Builds configuration blocks from an editor model and checks their bytes, error texts and log
 * lines. Control values go into the model, BuildConfigurationBlock encodes them for a device code,
 * and the tests compare single bytes or little-endian 32-bit numbers at fixed positions. The
 * fixture owns the model and the logs; prepare must run before build, which dereferences the model
 * that prepare creates. Table tests call prepare again for each case, so no setting or log line
 * carries over to the next. SendConfiguration is tested as the same build followed by a hand-over
 * to a callback.
 */
#include "base/crc.h"
#include "base/logs.h"
#include "base/texts.h"
#include "config/config_block.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces in the expected
// strings only group bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

class ConfigBlockTest : public testing::Test
{
  protected:
    /// A fresh editor laid out for a type the way the Start action does, and empty logs.
    void prepare(int code)
    {
        // The assignment destroys the previous editor, so the raw pointer has to be set again
        // right after it.
        owned = std::make_unique<EditorModel>(texts);
        model = owned.get();
        model->setDeviceType(code);
        model->ShowDeviceTabs();
        model->ApplyMeasuringRange();
        // Clearing comes last, so that nothing logged earlier in the test is taken for output of
        // the next build.
        for (int i = 0; i < kLogListCount; ++i)
            logs.clear(static_cast<LogList>(i));
    }

    // For builds that should succeed. The code is passed separately from the model, so it must
    // match the one given to prepare.
    QByteArray build(int code)
    {
        const BlockResult result = BuildConfigurationBlock(*model, code, logs);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        return result.block;
    }

    // Declared before the editor that is constructed from it, so it is destroyed after it.
    Texts texts;
    std::unique_ptr<EditorModel> owned;
    // Points to the editor in owned and is null until prepare has run.
    EditorModel* model = nullptr;
    Logs logs;
};

// Spells out a whole block of 20 bytes: four head bytes, the full scale, a flag byte and an end
// value for each output, and the checksum. E8 03 00 00 is 1000: 100 µS in tenths, and for output 1
// 100 degrees in tenths.
TEST_F(ConfigBlockTest, Code9ExampleBlock)
{
    prepare(9);
    // 100 µS, ZK 1, TK-Nat, LinWert 0, NTC, output 1 temperature 0..20mA are the initial state.
    model->setIndex("CB_Analog2Out", 1);
    const QByteArray block = build(9);
    EXPECT_EQ(block.toHex(' '), hex("571800 0AE8030000 01E8030000 02E8030000 9EEF").toHex(' '));
    // The first byte is outside the checksum. Running the CRC over the data and its own checksum,
    // stored low byte first, must leave 0.
    EXPECT_EQ(CalcCrc16(QByteArrayView(block).sliced(1)), 0);
    EXPECT_EQ(logs.lines(LogList::MemoLog), QStringList{"CRC Soll: EF9E"});
    EXPECT_TRUE(logs.lines(LogList::IntroMemoLog).isEmpty());
}

// Walks the catalog, so a device type added there is tested without a change here and fails until
// it has a layout.
TEST_F(ConfigBlockTest, EveryTypeHasItsLengthAndAValidChecksum)
{
    for (const DeviceType& type : DeviceCatalog::all()) {
        SCOPED_TRACE(type.code);
        const BlockLayout* layout = BlockLayoutFor(type.code);
        ASSERT_NE(layout, nullptr);
        // Asking for the group after the last one gives the offset where the groups end; the 2 is
        // for the checksum bytes.
        EXPECT_EQ(BlockGroupOffset(*layout, static_cast<int>(layout->groups.size())) + 2,
                  type.blockLength);
        prepare(type.code);
        const QByteArray block = build(type.code);
        ASSERT_EQ(block.size(), type.blockLength);
        EXPECT_EQ(static_cast<quint8>(block[0]), 0x57);
        EXPECT_EQ(CalcCrc16(QByteArrayView(block).sliced(1)), 0);
    }
}

// The editor is laid out for a valid code and only the build gets 5. An unknown code is not
// reported as an error: block and error text are both empty and no list gets a line.
TEST_F(ConfigBlockTest, UnknownCodeGivesNothing)
{
    prepare(1);
    const BlockResult result = BuildConfigurationBlock(*model, 5, logs);
    EXPECT_TRUE(result.block.isEmpty());
    EXPECT_TRUE(result.error.isEmpty());
    for (int i = 0; i < kLogListCount; ++i)
        EXPECT_TRUE(logs.lines(static_cast<LogList>(i)).isEmpty()) << i;
}

struct HeadCase
{
    int code;
    std::vector<const char*> checked;
    quint8 expected;
};

// In the standard head 0x08 is set in each case here, 0x04 means linear compensation and the low
// bits give the cell constant: 0 for RB_ZK_1, 1 for RB_ZK_01, 2 for RB_ZK_001. Linear with
// RB_ZK_001 is 0x08 + 0x04 + 0x02 = 0x0E. Code 9 adds 0x10 for NTC. The 1000 mS head uses other
// bits: 0x02 in each case, 0x01 for linear and, on code 10, 0x04 for NTC.
TEST_F(ConfigBlockTest, HeadFlags)
{
    const std::vector<HeadCase> cases = {
        {1, {"RB_TK_LIN", "RB_ZK_001"}, 0x0E},
        {1, {"RB_TK_NAT", "RB_ZK_01"}, 0x09},
        {8, {"RB_TK_NAT", "RB_ZK_1", "RB_ST_NTC"}, 0x08}, // sensor bit only for code 9
        {9, {"RB_TK_NAT", "RB_ZK_1", "RB_ST_NTC"}, 0x18},
        {9, {"RB_TK_LIN", "RB_ZK_1", "RB_ST_PTC"}, 0x0C},
        {11, {"RB_TK_LIN_1S", "RB_ZK_001"}, 0x03}, // no cell constant in the 1000 mS head
        {11, {"RB_TK_NAT_1S"}, 0x02},
        {10, {"RB_TK_LIN_1S", "RB_ST_NTC"}, 0x07},
        {7, {"RB_TK_NAT_1S", "RB_ST_NTC"}, 0x02},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.code);
        prepare(c.code);
        for (const char* name : c.checked)
            model->setChecked(name, true);
        EXPECT_EQ(static_cast<quint8>(build(c.code)[1]), c.expected);
    }
}

// Byte 2 holds the coefficient in tenths, so 2.5 becomes 25. Byte 3 is the list index cut to one
// byte, which turns -1 into 255. Code 11 takes both from its own _1S controls.
TEST_F(ConfigBlockTest, LinearCoefficientAndRangeIndex)
{
    struct Case
    {
        int code;
        const char* box;
        double value;
        const char* list;
        int range;
        quint8 byte2;
        quint8 byte3;
    };
    const std::vector<Case> cases = {
        {1, "SE_TK_LIN", 2.5, "CB_Messbereich", 10, 25, 10},
        {1, "SE_TK_LIN", 6.0, "CB_Messbereich", 19, 60, 19},
        {11, "SE_TK_LIN_1S", 2.5, "CB_Messbereich_1S", 6, 25, 6},
        {11, "SE_TK_LIN_1S", 6.0, "CB_Messbereich_1S", 0, 60, 0},
        {3, "SE_TK_LIN", 0.0, "CB_Messbereich", -1, 0, 255}, // no selection
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.value << " " << c.range);
        prepare(c.code);
        model->setValue(c.box, c.value);
        model->setIndex(c.list, c.range);
        const QByteArray block = build(c.code);
        EXPECT_EQ(static_cast<quint8>(block[2]), c.byte2);
        EXPECT_EQ(static_cast<quint8>(block[3]), c.byte3);
    }
}

// With nothing selected there is no new full scale to take, so the 1000 of the initial range, 100
// µS in tenths, stays in the block.
TEST_F(ConfigBlockTest, NoRangeSelectionKeepsTheLastFullScale)
{
    prepare(1); // 100 µS
    model->setIndex("CB_Messbereich", -1);
    model->ApplyMeasuringRange();
    EXPECT_EQ(BlockInt32(build(1), 4), 1000);
}

// 404B4C00 read low byte first is 0x004C4B40 = 5000000, which is 500 mS = 500000 µS in tenths.
TEST_F(ConfigBlockTest, Code11On500mS)
{
    prepare(11);
    model->setChecked("RB_ZK_01", true); // not in force on the 1000 mS page
    model->ApplyMeasuringRange();
    EXPECT_EQ(build(11).mid(4, 4), hex("404B4C00"));
}

// The setup gets an editor already laid out for code; expected is the 32-bit number that starts at
// byte pos.
struct PointCase
{
    const char* what;
    int code;
    std::function<void(EditorModel&)> setup;
    int pos;
    qint32 expected;
};

// Points are normally stored in tenths. LED values keep their decimal, while signaller, opto and
// conductivity relay values are first rounded to a whole number, halves going to the even
// neighbour: 95.5 gives 96 and then 960, 94.5 gives 94 and then 940. In a group with a flag byte
// the lower point starts one byte after the group and the upper one four bytes later, so 25 and 29
// for the signaller.
TEST_F(ConfigBlockTest, PointEncoding)
{
    // Code 1: LED 8, signaller 24, relay 35, analog 1 46. Code 3: opto 1 8, opto 2 19.
    const auto on200uS = [](EditorModel& m) {
        // The initial 100 µS would not do here: its full scale and the end of the temperature
        // range are both 1000, and the cases could not tell them apart.
        m.setIndex("CB_Messbereich", 9);
        m.ApplyMeasuringRange();
    };
    const std::vector<PointCase> cases = {
        {"LED unrounded", 1, [](EditorModel& m) { m.setValue("FloatSpinEdit_r_min", 95.5); }, 8,
         955},
        {"LED green upper", 1, [](EditorModel& m) { m.setValue("FloatSpinEdit_gr_max", 12.3); }, 20,
         123},
        {"signaller 95.5 rounds to 96", 1,
         [](EditorModel& m) { m.setValue("FloatSpinEdit_piezo_min", 95.5); }, 25, 960},
        {"signaller 94.5 rounds to 94", 1,
         [](EditorModel& m) { m.setValue("FloatSpinEdit_piezo_min", 94.5); }, 25, 940},
        {"signaller upper rounds too", 1,
         [](EditorModel& m) { m.setValue("FloatSpinEdit_piezo_max", 94.5); }, 29, 940},
        {"relay temperature in tenths", 1,
         [](EditorModel& m) {
             m.setIndex("CB_relias_quelle", 1);
             m.ApplyMeasuringRange();
             // A temperature is not rounded to a whole degree, so 25.3 is stored as 253.
             m.setValue("FloatSpinEdit_relais_min", 25.3);
         },
         36, 253},
        {"relay conductivity rounded first", 1,
         [](EditorModel& m) { m.setValue("FloatSpinEdit_relais_max", 40.5); }, 40, 400},
        {"relay pulse lower is 0", 1,
         [&](EditorModel& m) {
             on200uS(m);
             m.setIndex("CB_relais_funktion", 1);
             // In pulse mode the entered lower point is dropped and 0 is stored.
             m.setValue("FloatSpinEdit_relais_min", 30);
         },
         36, 0},
        {"relay pulse upper is the full scale", 1,
         [&](EditorModel& m) {
             on200uS(m);
             m.setIndex("CB_relais_funktion", 1);
             // The entered 30 gives way to the full scale, 200 µS in tenths.
             m.setValue("FloatSpinEdit_relais_max", 30);
         },
         40, 2000},
        {"relay pulse upper on temperature", 1,
         [&](EditorModel& m) {
             on200uS(m);
             // On temperature the pulse range ends at 100 degrees, so 1000 is stored although the
             // measuring range is 200 µS.
             m.setIndex("CB_relias_quelle", 1);
             m.setIndex("CB_relais_funktion", 1);
             m.setValue("FloatSpinEdit_relais_max", 30);
         },
         40, 1000},
        {"analog end on conductivity", 1,
         [&](EditorModel& m) {
             on200uS(m);
             // Output 1 starts on temperature, so conductivity has to be chosen; the next case
             // leaves the source alone and gets 1000.
             m.setIndex("CB_analog1_quelle", 0);
         },
         47, 2000},
        {"analog end on temperature", 1, on200uS, 47, 1000},
        {"opto on temperature still in conductivity units", 3,
         [&](EditorModel& m) {
             on200uS(m);
             m.setIndex("CB_opto_quelle_1", 1);
             // With this cell constant the point is stored in hundredths: 25.5 rounds to 26 and
             // becomes 2600. As a temperature in tenths it would be 255.
             m.setChecked("RB_ZK_01", true);
             m.setValue("FloatSpinEdit_opto_min_1", 25.5);
         },
         9, 2600},
        {"opto 2 upper", 3, [](EditorModel& m) { m.setValue("FloatSpinEdit_opto_max_2", 64.5); },
         24, 640},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.code);
        c.setup(*model);
        EXPECT_EQ(BlockInt32(build(c.code), c.pos), c.expected);
    }
}

// Like PointCase, but expected is the full value of one flag byte, so bits that should stay clear
// are checked too.
struct FlagCase
{
    const char* what;
    int code;
    std::function<void(EditorModel&)> setup;
    int pos;
    quint8 expected;
};

// 0x01 marks temperature as the source. 0x02 means pulse for relay and opto but 4..20mA for an
// analog output, 0x08 is inversion, and 0x10 is set for an opto output that is not on 100 Hz.
TEST_F(ConfigBlockTest, GroupFlags)
{
    const std::vector<FlagCase> cases = {
        {"relay inverted switch points", 1,
         [](EditorModel& m) { m.setChecked("CB_Relais_Invert", true); }, 35, 0x08},
        {"relay inverted pulse: invert bit clear", 1,
         [](EditorModel& m) {
             m.setIndex("CB_relias_quelle", 1);
             m.setIndex("CB_relais_funktion", 1);
             // The relay drops the inversion in pulse mode: 0x01 + 0x02 = 0x03 although the box is
             // checked.
             m.setChecked("CB_Relais_Invert", true);
         },
         35, 0x03},
        {"signaller active and alarm", 1,
         [](EditorModel& m) { m.setChecked("cb_piezo_alarm", true); }, 24, 0x06},
        {"signaller off", 1, [](EditorModel& m) { m.setChecked("cbPiezoAktiv", false); }, 24, 0x00},
        {"analog 1 temperature 4..20mA", 1, [](EditorModel& m) { m.setIndex("CB_Analog1Out", 1); },
         46, 0x03},
        {"analog 2 conductivity 0..20mA", 8, [](EditorModel&) {}, 29, 0x00},
        {"opto inverted pulse: invert bit set", 3,
         [](EditorModel& m) {
             m.setIndex("CB_opto1_funktion", 1);
             // Unlike the relay, an opto output keeps the inversion in pulse mode: 0x10 + 0x08 +
             // 0x02 = 0x1A.
             m.setChecked("CB_Opto1_Invert", true);
         },
         8, 0x1A},
        {"opto 2 temperature 100 Hz", 3,
         [](EditorModel& m) {
             m.setIndex("CB_opto_quelle_2", 1);
             m.setChecked("RB_Opto2_100", true);
         },
         19, 0x01},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.code);
        c.setup(*model);
        EXPECT_EQ(static_cast<quint8>(build(c.code)[c.pos]), c.expected);
    }
}

// The switch-on delay comes before the switch-off delay, right after the two points of the group:
// 33 and 34 for the signaller, 44 and 45 for the relay. 0 and 255 are the ends of the allowed
// range.
TEST_F(ConfigBlockTest, DelaysAreBytes)
{
    prepare(1);
    model->setText("edit_piezo_verz_ein", "0");
    model->setText("edit_piezo_verz_aus", "255");
    model->setText("edit_relais_verz_ein", "5");
    model->setText("edit_relais_verz_aus", "7");
    const QByteArray block = build(1);
    EXPECT_EQ(block.mid(33, 2), hex("00FF"));
    EXPECT_EQ(block.mid(44, 2), hex("0507"));
}

struct DelayCase
{
    int code;
    const char* control;
    const char* text;
    const char* error;
};

// Text that is not a whole number and numbers outside 0 to 255 get different wordings, but both
// leave the block empty and keep the callback from being called.
TEST_F(ConfigBlockTest, BadDelayStopsTheBuild)
{
    const std::vector<DelayCase> cases = {
        // Each message names its field: several delays share its wording.
        {1, "edit_relais_verz_ein", "300",
         "Relais: Einschaltverzögerung: \"300\" ist keine Verzögerung von 0 bis 255 Sekunden"},
        {1, "edit_relais_verz_aus", "",
         "Relais: Ausschaltverzögerung: \"\" ist keine gültige ganze Zahl"},
        {11, "edit_piezo_verz_ein", "-1",
         "Akustischer Signalgeber: Einschaltverzögerung: \"-1\" ist keine Verzögerung von 0 bis "
         "255 "
         "Sekunden"},
        {1, "edit_piezo_verz_aus", "1,5",
         "Akustischer Signalgeber: Ausschaltverzögerung: \"1,5\" ist keine gültige ganze Zahl"},
        {3, "edit_opto_verz_ein1", "abc",
         "Optokoppler 1: Einschaltverzögerung: \"abc\" ist keine gültige ganze Zahl"},
        {3, "edit_opto_verz_aus2", "256",
         "Optokoppler 2: Ausschaltverzögerung: \"256\" ist keine Verzögerung von 0 bis 255 "
         "Sekunden"},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(c.text);
        prepare(c.code);
        model->setText(c.control, QString::fromLatin1(c.text));
        bool sent = false;
        const QString error =
            SendConfiguration(*model, c.code, logs, [&](QByteArrayView) { sent = true; });
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_FALSE(sent);
        EXPECT_TRUE(BuildConfigurationBlock(*model, c.code, logs).block.isEmpty());
        // Sending and building have both run by now, and neither may have left a line in these
        // lists.
        EXPECT_TRUE(logs.lines(LogList::IntroMemoLog).isEmpty());
        EXPECT_TRUE(logs.lines(LogList::MemoCRC_Konfig_send).isEmpty());
        EXPECT_TRUE(logs.lines(LogList::Memo_CRC_Debug).isEmpty());
    }
}

TEST_F(ConfigBlockTest, SendConfigurationHandsOverTheBlock)
{
    prepare(8);
    QByteArray sent;
    EXPECT_TRUE(SendConfiguration(*model, 8, logs, [&](QByteArrayView b) {
                    // The view does not own its bytes, so they are copied for use after the
                    // callback.
                    sent = b.toByteArray();
                }).isEmpty());
    EXPECT_EQ(sent, BuildConfigurationBlock(*model, 8, logs).block);
    // 8 bytes up to the end of the full scale, 16 for the four LED points, 5 for each analog
    // output and 2 for the checksum.
    EXPECT_EQ(sent.size(), 36);
}

struct LogCase
{
    int code;
    LogList crcList;
    QStringList memoLogBeforeCrc; ///< MemoLog lines before the checksum line
};

// Code 10 logs the full scale and then the end value of each output. Output 1 is on temperature
// and ends at 1000, while output 2 follows the conductivity range.
TEST_F(ConfigBlockTest, LogLinesPerType)
{
    // Initial ranges: 100 µS (full scale 1000) and 500 mS (5000000); output 1 on temperature.
    const std::vector<LogCase> cases = {
        {1, LogList::IntroMemoLog, {}},
        {11, LogList::IntroMemoLog, {}},
        {8, LogList::MemoLog, {}},
        {9, LogList::MemoLog, {}},
        {7, LogList::MemoLog, {"Endwert: 5000000"}},
        {10, LogList::MemoLog, {"Endwert: 5000000", "Endwert AN1: 1000", "Endwert AN2: 5000000"}},
        {3, LogList::MemoCRC_Konfig_send, {"Endwert: 1000"}},
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.code);
        prepare(c.code);
        const QByteArray block = build(c.code);
        const int n = static_cast<int>(block.size());
        // Put together low byte first, so the bytes 9E EF would be logged as EF9E.
        const auto crc = static_cast<std::uint16_t>(static_cast<quint8>(block[n - 2]) |
                                                    (static_cast<quint8>(block[n - 1]) << 8));
        const QString crcLine =
            (c.code == 3 ? QStringLiteral("CRC Konfig: ") : QStringLiteral("CRC Soll: ")) +
            Hex4(crc);
        QStringList memoLog = c.memoLogBeforeCrc;
        // Types that log the checksum to MemoLog write it after their full-scale lines.
        if (c.crcList == LogList::MemoLog)
            memoLog << crcLine;
        EXPECT_EQ(logs.lines(LogList::MemoLog), memoLog);
        EXPECT_EQ(logs.lines(c.crcList).last(), crcLine);
        EXPECT_EQ(logs.lines(LogList::Memo_CRC_Debug).last(), QStringLiteral("CRC: ") + Hex4(crc));
    }
}

} // namespace
