/*
 * Feeds 64-byte reports to the configuration receiver and checks what it changes in the editor and
 * calibration models, what it logs and which signal it sends. The first payload byte selects the
 * path: 0x52 blocks are applied to the editor, 0x57 blocks are checked but not applied, 0x54
 * answers set a calibration value, and the other codes tried here are ignored. Blocks come from a
 * fixed example or from a second editor acting as sender. A test that alters data bytes must seal
 * the block again unless it wants a mismatch. prepare has to run before receive, since it creates
 * the bench.
 */
#include "base/crc.h"
#include "base/logs.h"
#include "base/texts.h"
#include "config/config_block.h"
#include "config/config_receiver.h"
#include "model/calibration_model.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "support/receive_path.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The code 9 block: 100 µS, ZK 1, TK-Nat, NTC, output 1 temperature 0..20mA, output 2
// conductivity 4..20mA.
const QByteArray kCode9Block = hex("5718000AE8030000"
                                   "01E8030000"
                                   "02E8030000"
                                   "9EEF");

/// A 64-byte report carrying the payload from byte 7 on.
QByteArray report(const QByteArray& payload)
{
    // Replacing as many bytes as the payload has keeps the report at 64 bytes, for payloads of up
    // to 57 bytes. The rest stays zero, so the report size says nothing about the length of the
    // block.
    QByteArray r(64, '\0');
    r.replace(7, payload.size(), payload);
    return r;
}

// Works on its own copy, so the caller's array stays as it was. The first byte is outside the
// checksum, so a valid block stays valid with another code. The block must not be empty.
QByteArray withCode(QByteArray block, char code)
{
    block[0] = code;
    return block;
}

/// Recomputes the block checksum after a test changed a data byte.
QByteArray sealed(QByteArray block)
{
    const auto n = block.size();
    // Covers the bytes between the first one and the checksum: 17 of them, index 1 to 17, in a
    // block of 20.
    const std::uint16_t crc = CalcCrc16(QByteArrayView(block).sliced(1, n - 3));
    // Low byte first, so EF9E is stored as 9E EF.
    block[n - 2] = static_cast<char>(crc & 0xFF);
    block[n - 1] = static_cast<char>(crc >> 8);
    return block;
}

/// Every field-carrying property of every control, for "nothing changed" checks.
QStringList snapshot(const ControlStates& states, const QStringList& only = {})
{
    QStringList out;
    for (const QString& name : states.names()) {
        // An empty list means no filter. Otherwise the names are only looked up in it, so their
        // order there has no effect on the result.
        if (!only.isEmpty() && !only.contains(name))
            continue;
        const ControlState& c = states.control(name);
        // 17 significant digits tell any two different doubles apart, so even a tiny change of a
        // value shows up.
        out << QStringLiteral("%1 v=%2 i=%3 c=%4 t=%5")
                   .arg(name)
                   .arg(QString::number(c.value, 'g', 17))
                   .arg(c.index)
                   .arg(c.checked)
                   .arg(c.text);
    }
    return out;
}

/// The receive path with what the receiver tells the progress dialog recorded.
struct Bench : testsupport::ReceivePath
{
    // The spies connect to the receiver of the base class, which is constructed before these
    // members and destroyed after them.
    QSignalSpy done{&receiver, &ConfigReceiver::transferDone};
    QSignalSpy failed{&receiver, &ConfigReceiver::transferFailed};
};

void clearLogs(Logs& logs)
{
    for (int i = 0; i < kLogListCount; ++i)
        logs.clear(static_cast<LogList>(i));
}

// Both prepare overloads go through the same layout steps, so an editor acting as sender and the
// receiving editor of the bench start from the same state.
class ConfigReceiverTest : public testing::Test
{
  protected:
    /// Lays an editor out for a type the way the Start action does.
    static void prepare(EditorModel& m, int code)
    {
        m.setDeviceType(code);
        m.ShowDeviceTabs();
        m.ApplyMeasuringRange();
    }

    /// A fresh bench for the type with empty logs.
    void prepare(int code)
    {
        // A new bench brings new spies as well, so the signal counts start at 0 again.
        bench = std::make_unique<Bench>();
        prepare(bench->editor, code);
        // Cleared after the layout, so the lists show just what the received answer causes.
        clearLogs(bench->logs);
    }

    /// Hands the payload over; the result always agrees with what the progress dialog is told.
    ConfigReceipt receive(const QByteArray& payload)
    {
        // The spies collect over the life of the bench, so one call is judged by the difference in
        // the counts.
        const auto doneBefore = bench->done.count();
        const auto failedBefore = bench->failed.count();
        // A marker that shows whether the receiver wrote to error: only a mismatch may replace it.
        error = QStringLiteral("untouched");
        const ConfigReceipt receipt = bench->receiver.ReceiveConfiguration(report(payload), &error);
        // Verified must come with one transferDone, Mismatch with one transferFailed, and Ignored
        // with neither.
        EXPECT_EQ(bench->done.count() - doneBefore, receipt == ConfigReceipt::Verified ? 1 : 0);
        EXPECT_EQ(bench->failed.count() - failedBefore, receipt == ConfigReceipt::Mismatch ? 1 : 0);
        if (receipt == ConfigReceipt::Mismatch)
            EXPECT_EQ(error, bench->failed.last().at(0).toString());
        else
            EXPECT_EQ(error, QStringLiteral("untouched"));
        return receipt;
    }

    /// A block built by another window laid out for the same type.
    QByteArray blockFrom(const std::function<void(EditorModel&)>& setup, int code, char kind)
    {
        // A separate editor and separate logs keep the building away from the bench, whose
        // controls and log lists the tests compare.
        EditorModel source(texts);
        prepare(source, code);
        // An empty function, passed as {}, leaves the sender at its initial values.
        if (setup)
            setup(source);
        Logs scratch;
        // A built block starts with 0x57. Replacing that byte, for example with 0x52 for a read
        // answer, leaves the checksum valid.
        return withCode(BuildConfigurationBlock(source, code, scratch).block, kind);
    }

    Texts texts;
    // Null until prepare(int) has run.
    std::unique_ptr<Bench> bench;
    QString error; ///< the error text of the last receive()
};

// In the example 0x18 stands for RB_ZK_1, natural compensation and NTC, the 00 after it for the
// coefficient and 0A for range index 10. The flag 01 puts output 1 on temperature at 0..20mA, and
// 02 puts output 2 on conductivity at 4..20mA.
TEST_F(ConfigReceiverTest, Code9ReadAnswerIsApplied)
{
    prepare(9);
    // Start from the opposite of everything the block carries.
    bench->editor.setChecked("RB_ZK_01", true);
    bench->editor.setChecked("RB_TK_LIN", true);
    bench->editor.setChecked("RB_ST_PTC", true);
    bench->editor.setValue("SE_TK_LIN", 3.0);
    bench->editor.setIndex("CB_Messbereich", 9);
    bench->editor.setIndex("CB_analog1_quelle", 0);
    bench->editor.setIndex("CB_Analog1Out", 1);
    bench->editor.setIndex("CB_analog2_quelle", 1);
    bench->editor.setIndex("CB_Analog2Out", 0);

    EXPECT_EQ(receive(withCode(kCode9Block, 0x52)), ConfigReceipt::Verified);

    EXPECT_EQ(bench->done.count(), 1);
    EXPECT_EQ(bench->failed.count(), 0);
    EXPECT_TRUE(bench->editor.checked("RB_ZK_1"));
    EXPECT_TRUE(bench->editor.checked("RB_TK_NAT"));
    EXPECT_TRUE(bench->editor.checked("RB_ST_NTC"));
    EXPECT_EQ(bench->editor.value("SE_TK_LIN"), 0.0);
    EXPECT_EQ(bench->editor.index("CB_Messbereich"), 10);
    // The model keeps the full scale in µS, while the block carries it in tenths as 1000.
    EXPECT_EQ(bench->editor.RangeFullScale, 100);
    EXPECT_EQ(bench->editor.currentText("CB_analog1_quelle"), "Temperatur");
    EXPECT_EQ(bench->editor.currentText("CB_Analog1Out"), "0..20mA");
    EXPECT_EQ(bench->editor.currentText("CB_analog2_quelle"), "LF");
    EXPECT_EQ(bench->editor.currentText("CB_Analog2Out"), "4..20mA");
    EXPECT_EQ(bench->logs.lines(LogList::Memo1), QStringList{"Konfig empfangen"});
    EXPECT_EQ(bench->logs.lines(LogList::MemoLog), QStringList{"Konfig empfangen"});
}

// The block carries range index 10 and the editor stands on 3, so applying the echo would show in
// the snapshot. The log line also differs from that of a read answer.
TEST_F(ConfigReceiverTest, WriteEchoOnlyConfirms)
{
    prepare(9);
    bench->editor.setIndex("CB_Messbereich", 3);
    const QStringList before = snapshot(bench->editor);
    EXPECT_EQ(receive(kCode9Block), ConfigReceipt::Verified);
    EXPECT_EQ(bench->done.count(), 1);
    EXPECT_EQ(bench->failed.count(), 0);
    EXPECT_EQ(snapshot(bench->editor), before);
    EXPECT_EQ(bench->logs.lines(LogList::Memo1), QStringList{"Konfig Schreiben"});
    EXPECT_EQ(bench->logs.lines(LogList::MemoLog), QStringList{"Konfig Schreiben"});
}

// The kind is the first byte of the block and decides the first log line; the checksum lines are
// the same for both kinds.
struct MismatchCase
{
    char kind;
    QStringList memoLog;
};

// Read answers and write echoes are both checked. The log line with Soll shows the checksum found
// in the block, and the last line the one computed from the data.
TEST_F(ConfigReceiverTest, ChecksumMismatchIsReportedAndNothingApplied)
{
    QByteArray broken = kCode9Block;
    // Read low byte first these two bytes give 1234, while the untouched data still gives EF9E.
    broken[18] = 0x34;
    broken[19] = 0x12;
    const std::vector<MismatchCase> cases = {
        {0x52, {"Konfig empfangen", "CRC Fehler", "CRC Empf. Soll: 1234", "CRC Empf: EF9E"}},
        {0x57, {"Konfig Schreiben", "CRC Fehler", "CRC Empf. Soll: 1234", "CRC Empf: EF9E"}},
    };
    for (const MismatchCase& c : cases) {
        SCOPED_TRACE(c.kind);
        prepare(9);
        bench->editor.setIndex("CB_Messbereich", 3);
        bench->done.clear();
        bench->failed.clear();
        const QStringList before = snapshot(bench->editor);
        EXPECT_EQ(receive(withCode(broken, c.kind)), ConfigReceipt::Mismatch);
        EXPECT_EQ(bench->done.count(), 0);
        ASSERT_EQ(bench->failed.count(), 1);
        EXPECT_EQ(bench->failed.at(0).at(0).toString(),
                  QStringLiteral("CRC Fehler. \rErwartet: EF9E\rEmpfangen: 1234"));
        EXPECT_EQ(error, QStringLiteral("CRC Fehler. \rErwartet: EF9E\rEmpfangen: 1234"));
        EXPECT_EQ(bench->logs.lines(LogList::MemoLog), c.memoLog);
        EXPECT_EQ(snapshot(bench->editor), before);
    }
}

// Codes 1, 8 and 11 use the short label for the received checksum. Code 3 also reports the error
// in Memo1 and the received checksum in MemoCRC_Konfig_Empf, which stays empty for the other
// types.
TEST_F(ConfigReceiverTest, ReadMismatchLabelPerType)
{
    struct Case
    {
        int code;
        const char* label;
    };
    const std::vector<Case> cases = {{1, "CRC Soll: "},       {8, "CRC Soll: "},
                                     {11, "CRC Soll: "},      {3, "CRC Empf. Soll: "},
                                     {7, "CRC Empf. Soll: "}, {9, "CRC Empf. Soll: "},
                                     {10, "CRC Empf. Soll: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prepare(c.code);
        QByteArray block = blockFrom({}, c.code, 0x52);
        // Flipping one data bit without sealing forces the mismatch. The checksum bytes stay as
        // built, and they are the number the log has to show.
        block[2] = static_cast<char>(block[2] ^ 0x01);
        const int n = static_cast<int>(block.size());
        const QString received = Hex4(static_cast<std::uint16_t>(
            static_cast<quint8>(block[n - 2]) | (static_cast<quint8>(block[n - 1]) << 8)));
        EXPECT_EQ(receive(block), ConfigReceipt::Mismatch);
        EXPECT_TRUE(
            bench->logs.lines(LogList::MemoLog).contains(QString::fromLatin1(c.label) + received));
        const bool opto = c.code == 3;
        EXPECT_EQ(bench->logs.lines(LogList::Memo1).contains("CRC Fehler"), opto);
        EXPECT_EQ(bench->logs.lines(LogList::MemoCRC_Konfig_Empf),
                  opto ? QStringList{"CRC Empf.: " + received} : QStringList{});
    }
}

// The payload is a whole answer, field is the calibration control it sets, and line is the one
// line MemoLog must then hold.
struct TrimCase
{
    int code;
    QByteArray payload;
    const char* field;
    double expected;
    const char* line;
};

// Calibration values arrive as tenths, low byte first. After 54 7A the value follows at once: 38
// FF is 0xFF38 = -200, so -20.0. After 54 67 it comes four bytes later: E8 03 is 1000, so 100.0,
// and 18 FC is -1000, so -100.0.
TEST_F(ConfigReceiverTest, CalibrationAnswers)
{
    const std::vector<TrimCase> cases = {
        {9, hex("547A38FF"), "FSE_ZK", -20.0, "ZK Kompwert empfangen"},
        {1, hex("547AC800"), "FSE_ZK", 20.0, "ZK Kompwert empfangen"},
        {1, hex("547AC900"), "FSE_ZK", -20.0, "ZK Kompwert empfangen"}, // 201 is negative
        {3, hex("547AF1FF"), "FSE_ZK", -1.5, "ZK Kompwert empfangen"},
        {9, hex("54670000 0000E803"), "FSE_TKOMP", 100.0, "T Kompwert empfangen"},
        {10, hex("54670000 000018FC"), "FSE_TKOMP", -100.0, "T Kompwert empfangen"},
        {10, hex("54670000 0000F1FF"), "FSE_TKOMP", -1.5, "T Kompwert empfangen"},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.payload.toHex().toStdString());
        prepare(c.code);
        // No case expects 7.0, so an answer that is accepted but not applied fails the test.
        bench->calibration.setValue(c.field, 7.0);
        bench->done.clear();
        EXPECT_EQ(receive(c.payload), ConfigReceipt::Verified);
        EXPECT_DOUBLE_EQ(bench->calibration.value(c.field), c.expected);
        EXPECT_EQ(bench->logs.lines(LogList::MemoLog), QStringList{c.line});
        EXPECT_EQ(bench->done.count(), 1);
    }
}

// An ignored answer leaves no trace: no control changes, no signal is sent and no list gets a
// line. The third case is a complete block with a valid checksum, so its first byte alone makes
// the receiver pass it over.
TEST_F(ConfigReceiverTest, IgnoredAnswers)
{
    struct Case
    {
        int code;
        QByteArray payload;
    };
    const std::vector<Case> cases = {
        {1, hex("54670000 0000E803")}, // cable compensation only for 9 and 10
        {8, hex("21")},
        {9, withCode(kCode9Block, 0x21)},
        {9, hex("4D00")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.toHex().toStdString());
        prepare(c.code);
        // Both models are recorded, since an answer may be meant for either of them.
        const QStringList before = snapshot(bench->editor) + snapshot(bench->calibration);
        bench->done.clear();
        EXPECT_EQ(receive(c.payload), ConfigReceipt::Ignored);
        EXPECT_EQ(snapshot(bench->editor) + snapshot(bench->calibration), before);
        EXPECT_EQ(bench->done.count(), 0);
        EXPECT_EQ(bench->failed.count(), 0);
        for (int i = 0; i < kLogListCount; ++i)
            EXPECT_TRUE(bench->logs.lines(static_cast<LogList>(i)).isEmpty()) << i;
    }
}

// Byte 35 holds the relay flags. 0x06 sets 0x02 and 0x04 together, which selects no function, so
// the list must stay where it was while the rest of the block is still accepted.
TEST_F(ConfigReceiverTest, BothFunctionBitsKeepTheRelayFunction)
{
    prepare(1);
    QByteArray block = blockFrom({}, 1, 0x52);
    block[35] = 0x06;
    // This is not the initial function, so a receiver that fell back to the initial one would be
    // noticed.
    bench->editor.setIndex("CB_relais_funktion", 1);
    EXPECT_EQ(receive(sealed(block)), ConfigReceipt::Verified);
    EXPECT_EQ(bench->done.count(), 1);
    EXPECT_EQ(bench->editor.index("CB_relais_funktion"), 1);
}

// Bytes 44 and 45 are the switch-on and switch-off delays of the relay. Byte 46 holds the flags of
// output 1: 0x01 for temperature plus 0x02 for 4..20mA gives 0x03.
TEST_F(ConfigReceiverTest, Code1RelayDelaysAndAnalogFlags)
{
    prepare(1);
    QByteArray block = blockFrom({}, 1, 0x52);
    block[44] = 5;
    block[45] = 7;
    block[46] = 0x03;
    // Output 1 starts on temperature, so it is moved away first to make the change visible.
    bench->editor.setIndex("CB_analog1_quelle", 0);
    EXPECT_EQ(receive(sealed(block)), ConfigReceipt::Verified);
    EXPECT_EQ(bench->editor.text("edit_relais_verz_ein"), "5");
    EXPECT_EQ(bench->editor.text("edit_relais_verz_aus"), "7");
    EXPECT_EQ(bench->editor.currentText("CB_analog1_quelle"), "Temperatur");
    EXPECT_EQ(bench->editor.currentText("CB_Analog1Out"), "4..20mA");
}

// The red points are stored at 8 and 12 and the green ones at 16 and 20, in tenths: 200 becomes
// 20.0 and 5 becomes 0.5. The log shows the numbers as received, so 2000 appears there although
// the box stops at 100.0. The full scale is logged before the points.
TEST_F(ConfigReceiverTest, Code1LedPointsAndLogOrder)
{
    prepare(1); // 100 µS, ZK 1
    QByteArray block = blockFrom({}, 1, 0x52);
    PutBlockInt32(block, 8, 200);
    PutBlockInt32(block, 12, 1000);
    PutBlockInt32(block, 16, 5);
    PutBlockInt32(block, 20, 2000); // beyond the full scale: the box limits it
    EXPECT_EQ(receive(sealed(block)), ConfigReceipt::Verified);
    EXPECT_DOUBLE_EQ(bench->editor.value("FloatSpinEdit_r_min"), 20.0);
    EXPECT_DOUBLE_EQ(bench->editor.value("FloatSpinEdit_r_max"), 100.0);
    EXPECT_DOUBLE_EQ(bench->editor.value("FloatSpinEdit_gr_min"), 0.5);
    EXPECT_DOUBLE_EQ(bench->editor.value("FloatSpinEdit_gr_max"), 100.0);
    const QStringList expected = {
        "Konfig empfangen",
        "Endwert: 1000",
        QString::fromUtf8("LED rot min in 1/10 µS: 200"),
        QString::fromUtf8("LED rot max in 1/10 µS: 1000"),
        QString::fromUtf8("LED gruen min in 1/10 µS: 5"),
        QString::fromUtf8("LED gruen max in 1/10 µS: 2000"),
    };
    EXPECT_EQ(bench->logs.lines(LogList::MemoLog), expected);
}

// The full scale is logged in tenths of a µS: 100 µS gives 1000 and 500 mS gives 5000000. Codes 8
// and 9 log no such line, and code 3 repeats it in Memo1.
TEST_F(ConfigReceiverTest, FullScaleLinesPerType)
{
    struct Case
    {
        int code;
        QStringList memoLog; ///< after "Konfig empfangen", LED lines left out
        bool inMemo1;
    };
    const std::vector<Case> cases = {
        {1, {"Endwert: 1000"}, false},
        {11, {"Endwert: 5000000"}, false},
        {7, {"Endwert: 5000000"}, false},
        {8, {}, false},
        {9, {}, false},
        {3, {"Endwert: 1000"}, true},
        {10, {"Endwert: 5000000", "Endwert AN1: 1000", "Endwert AN2: 5000000"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prepare(c.code);
        const QByteArray block = blockFrom({}, c.code, 0x52);
        EXPECT_EQ(receive(block), ConfigReceipt::Verified);
        QStringList memoLog = bench->logs.lines(LogList::MemoLog);
        // LED lines are dropped here; their text and order are checked in the test for the LED
        // points of code 1.
        memoLog.removeIf([](const QString& l) { return l.startsWith("LED "); });
        EXPECT_EQ(memoLog, QStringList{"Konfig empfangen"} + c.memoLog);
        QStringList memo1 = {"Konfig empfangen"};
        if (c.inMemo1)
            memo1 << c.memoLog;
        EXPECT_EQ(bench->logs.lines(LogList::Memo1), memo1);
    }
}

// The two head variants fill separate sets of controls, and a block may change just the set its
// type carries. Code 11 stands for the 1000 mS page and code 3 for the standard one.
TEST_F(ConfigReceiverTest, HeadVariantsTouchDisjointControls)
{
    const QStringList standard = {"RB_ZK_1",   "RB_ZK_01",  "RB_ZK_001",     "RB_TK_NAT",
                                  "RB_TK_LIN", "SE_TK_LIN", "CB_Messbereich"};
    const QStringList page1000 = {"RB_TK_NAT_1S", "RB_TK_LIN_1S", "SE_TK_LIN_1S",
                                  "CB_Messbereich_1S"};
    // The reference members are bound to the two lists above, which outlive the loop.
    struct Case
    {
        int code;
        const QStringList& carried;
        const QStringList& untouched;
    };
    for (const Case& c : {Case{11, page1000, standard}, Case{3, standard, page1000}}) {
        SCOPED_TRACE(c.code);
        // The sender's model carries other values than the receiver's on both pages.
        EditorModel source(texts);
        const auto setup = [](EditorModel& m) {
            m.setChecked("RB_TK_LIN", true);
            m.setChecked("RB_TK_LIN_1S", true);
            m.setValue("SE_TK_LIN", 4.2);
            m.setValue("SE_TK_LIN_1S", 4.2);
            m.setIndex("CB_Messbereich", 12);
            m.setIndex("CB_Messbereich_1S", 5);
            m.ApplyMeasuringRange();
        };
        prepare(source, c.code);
        // The same setup runs again on the editor inside blockFrom, so source shows the values the
        // block was built from.
        setup(source);
        const QByteArray block = blockFrom(setup, c.code, 0x52);

        prepare(c.code);
        // On code 11 this choice must survive the answer; on code 3 the sender's RB_ZK_1 must
        // replace it.
        bench->editor.setChecked("RB_ZK_01", true);
        const QStringList before = snapshot(bench->editor, c.untouched);
        EXPECT_EQ(receive(block), ConfigReceipt::Verified);
        EXPECT_EQ(snapshot(bench->editor, c.untouched), before);
        EXPECT_EQ(snapshot(bench->editor, c.carried), snapshot(source, c.carried));
    }
}

// 150 is above the temperature limit of 100. If the receiver set the point before the new source
// and range were in force, the box would cut it down, so source and range have to be applied
// first.
TEST_F(ConfigReceiverTest, OptoPointsFollowTheirNewSource)
{
    // The sender has output 1 on conductivity at 150 on 200 µS; the receiver's output 1 is on
    // temperature (limit 100) until the answer arrives.
    const QByteArray block = blockFrom(
        [](EditorModel& m) {
            m.setIndex("CB_Messbereich", 9);
            m.ApplyMeasuringRange();
            m.setValue("FloatSpinEdit_opto_max_1", 150);
        },
        3, 0x52);

    prepare(3);
    bench->editor.setIndex("CB_opto_quelle_1", 1);
    bench->editor.ApplyMeasuringRange();
    EXPECT_EQ(receive(block), ConfigReceipt::Verified);
    EXPECT_EQ(bench->editor.index("CB_opto_quelle_1"), 0);
    EXPECT_DOUBLE_EQ(bench->editor.value("FloatSpinEdit_opto_max_1"), 150.0);
}

// Every type: build from a non-default model, read it back into a fresh one.

const QStringList kHeadStandard = {"RB_ZK_1",   "RB_ZK_01",  "RB_ZK_001",     "RB_TK_NAT",
                                   "RB_TK_LIN", "SE_TK_LIN", "CB_Messbereich"};
// No RB_ZK control is listed, because the 1000 mS head carries no cell constant.
const QStringList kHead1000 = {"RB_TK_NAT_1S", "RB_TK_LIN_1S", "SE_TK_LIN_1S", "CB_Messbereich_1S"};
// Compared for codes 9 and 10, whose head flags include the sensor type.
const QStringList kSensor = {"RB_ST_PTC", "RB_ST_NTC"};
const QStringList kLed = {"FloatSpinEdit_r_min", "FloatSpinEdit_r_max", "FloatSpinEdit_gr_min",
                          "FloatSpinEdit_gr_max"};
const QStringList kSignaller = {"cbPiezoAktiv",
                                "cb_piezo_alarm",
                                "FloatSpinEdit_piezo_min",
                                "FloatSpinEdit_piezo_max",
                                "edit_piezo_verz_ein",
                                "edit_piezo_verz_aus"};
// Source, function and inversion share one flag byte, while points and delays have bytes of their
// own.
const QStringList kRelay = {"CB_relias_quelle",         "CB_relais_funktion",
                            "CB_Relais_Invert",         "FloatSpinEdit_relais_min",
                            "FloatSpinEdit_relais_max", "edit_relais_verz_ein",
                            "edit_relais_verz_aus"};
// The end value that follows the flags in the block depends on source and full scale, so there is
// no control of its own to compare.
const QStringList kAnalog1 = {"CB_analog1_quelle", "CB_Analog1Out"};
const QStringList kAnalog2 = {"CB_analog2_quelle", "CB_Analog2Out"};
// Covers both opto outputs. The 1k and 100 buttons of an output come from one flag bit, and both
// are compared, so a button left in the wrong state is noticed.
const QStringList kOpto = {"CB_opto_quelle_1",
                           "CB_opto1_funktion",
                           "CB_Opto1_Invert",
                           "RB_Opto1_1k",
                           "RB_Opto1_100",
                           "FloatSpinEdit_opto_min_1",
                           "FloatSpinEdit_opto_max_1",
                           "edit_opto_verz_ein1",
                           "edit_opto_verz_aus1",
                           "CB_opto_quelle_2",
                           "CB_opto2_funktion",
                           "CB_Opto2_Invert",
                           "RB_Opto2_1k",
                           "RB_Opto2_100",
                           "FloatSpinEdit_opto_min_2",
                           "FloatSpinEdit_opto_max_2",
                           "edit_opto_verz_ein2",
                           "edit_opto_verz_aus2"};

// The fields are the controls the block of this type carries. The others must stay out, since the
// sender changes them too and the receiver cannot learn of it.
struct RoundTripCase
{
    int code;
    QStringList fields;
};

/// Values away from every initial state, each one the block can carry exactly.
void setNonDefault(EditorModel& m)
{
    // Range, cell constant and sources are set before ApplyMeasuringRange and the points after it,
    // because the limit of a point box depends on the range and the source.
    m.setIndex("CB_Messbereich", 9);    // 200 µS
    m.setIndex("CB_Messbereich_1S", 2); // 200 mS
    m.setChecked("RB_ZK_01", true);
    m.setChecked("RB_TK_LIN", true);
    m.setChecked("RB_TK_LIN_1S", true);
    m.setValue("SE_TK_LIN", 2.5);
    m.setValue("SE_TK_LIN_1S", 4.2);
    m.setChecked("RB_ST_PTC", true);
    m.setIndex("CB_relias_quelle", 1);
    m.setIndex("CB_analog1_quelle", 0);
    m.setIndex("CB_Analog1Out", 1);
    m.setIndex("CB_analog2_quelle", 1);
    m.setIndex("CB_opto_quelle_1", 1);
    m.setIndex("CB_opto1_funktion", 1);
    m.setChecked("RB_Opto1_100", true);
    m.setChecked("CB_Opto2_Invert", true);
    m.ApplyMeasuringRange();

    // LED points may have a decimal, as the block stores them without rounding to whole numbers.
    m.setValue("FloatSpinEdit_r_min", 12.5);
    m.setValue("FloatSpinEdit_r_max", 150.5);
    m.setValue("FloatSpinEdit_gr_min", 3.7);
    m.setValue("FloatSpinEdit_gr_max", 99.9);
    m.setChecked("cbPiezoAktiv", false);
    m.setChecked("cb_piezo_alarm", true);
    // Signaller points are rounded to whole numbers in the block, so a value such as 60.5 would
    // not come back.
    m.setValue("FloatSpinEdit_piezo_min", 60);
    m.setValue("FloatSpinEdit_piezo_max", 140);
    m.setText("edit_piezo_verz_ein", "3");
    m.setText("edit_piezo_verz_aus", "17");
    // The relay is left on switch points: in pulse mode the block would carry neither the
    // inversion nor the entered points.
    m.setChecked("CB_Relais_Invert", true);
    m.setValue("FloatSpinEdit_relais_min", 25.3); // temperature source: tenths of a degree
    m.setValue("FloatSpinEdit_relais_max", 80.7);
    m.setText("edit_relais_verz_ein", "5");
    // Above 127, so a delay byte read as a signed number would not come back as 250.
    m.setText("edit_relais_verz_aus", "250");
    // Whole numbers again, because opto points are rounded like those of the signaller.
    m.setValue("FloatSpinEdit_opto_min_1", 30);
    m.setValue("FloatSpinEdit_opto_max_1", 80);
    m.setValue("FloatSpinEdit_opto_min_2", 120);
    m.setValue("FloatSpinEdit_opto_max_2", 180);
    m.setText("edit_opto_verz_ein1", "12");
    m.setText("edit_opto_verz_aus1", "0");
    m.setText("edit_opto_verz_ein2", "99");
    m.setText("edit_opto_verz_aus2", "200");
}

// Sends a changed model through builder and receiver into a fresh editor and compares the carried
// controls by name. A control that one side encodes and the other does not read back shows up as a
// difference.
TEST_F(ConfigReceiverTest, EveryTypeReadsBackWhatItWrites)
{
    const std::vector<RoundTripCase> cases = {
        {1, kHeadStandard + kLed + kSignaller + kRelay + kAnalog1},
        {11, kHead1000 + kLed + kSignaller + kRelay + kAnalog1},
        {8, kHeadStandard + kLed + kAnalog1 + kAnalog2},
        {7, kHead1000 + kLed + kAnalog1 + kAnalog2},
        {3, kHeadStandard + kOpto},
        {9, kHeadStandard + kSensor + kAnalog1 + kAnalog2},
        {10, kHead1000 + kSensor + kAnalog1 + kAnalog2},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.code);
        // Serves as the expected result: it goes through the same steps as the editor inside
        // blockFrom, which builds the block.
        EditorModel source(texts);
        prepare(source, c.code);
        setNonDefault(source);
        const QByteArray block = blockFrom(setNonDefault, c.code, 0x52);
        ASSERT_FALSE(block.isEmpty());

        prepare(c.code);
        // Taken before the answer arrives, so it shows the state the sender's values must differ
        // from.
        const QStringList initial = snapshot(bench->editor, c.fields);
        EXPECT_EQ(receive(block), ConfigReceipt::Verified);

        EXPECT_EQ(bench->done.count(), 1);
        EXPECT_EQ(snapshot(bench->editor, c.fields), snapshot(source, c.fields));
        // Guards against a setup that leaves the carried fields at their initial values.
        EXPECT_NE(snapshot(source, c.fields), initial);
        // The full scale is a member of the model and not a control, so the snapshots do not cover
        // it.
        EXPECT_EQ(bench->editor.RangeFullScale, source.RangeFullScale);
    }
}

} // namespace
