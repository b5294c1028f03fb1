// What the history window says about an entry: plain words, local time, no bytes for what it
// can decode.

#include "history/history_details.h"

#include "base/texts.h"
#include "sim/transmitter_simulator.h"
#include "support/local_zone.h"
#include "support/test_marks.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Sets the fixed values the tests below compare against. The number 7 reappears as "#7", and 08:00
// UTC on 20 December becomes 09:00 in Berlin. The outcome is "verified" unless a test passes
// another one; a failed read with a block is expected to show bytes instead of fields, so a
// changed default would alter what the configuration test sees.
HistoryEntry entry(const char* action, const QByteArray& block, const char* outcome = "verified")
{
    HistoryEntry e;
    e.id = 7;
    e.timeUtc = QDateTime(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC);
    e.user = QStringLiteral("anna");
    e.host = QStringLiteral("werkstatt");
    e.version = QStringLiteral("0.0.0.7");
    e.typeCode = 1;
    e.typeName = QStringLiteral("VKT-LED");
    e.action = QLatin1String(action);
    e.outcome = QLatin1String(outcome);
    e.block = block;
    return e;
}

// The expected texts use a decimal comma, as in "1,2 %". The default locale is therefore set to
// German before each test instead of being taken from the machine. It is a process-wide setting
// and stays in force after the test.
class HistoryDetailsTest : public ::testing::Test
{
  protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    Texts texts;
};

} // namespace

TEST_F(HistoryDetailsTest, CommandsAreSaidInWords)
{
    // A payload is two letters and two bytes. For TA the second byte is the current in tenths: C8
    // is 200, so 20 mA, and 28 is 40, so 4 mA. FA would be 25 mA by that rule but is expected as
    // "Messwert". For TO the byte is the frequency itself, 32 being 50 Hz, and FF is the measured
    // value.
    const struct
    {
        const char* action;
        // The length 4 is given because some payloads hold a zero byte: without it "TA\x01\x00"
        // would end after three bytes. As a trim example, F1 FF is FFF1, which is -15 and so -1,5
        // %.
        QByteArray payload;
        const char* words;
    } cases[] = {
        {"output-test", QByteArray("TA\x01\xC8", 4), "Analogausgang 1 → 20 mA"},
        {"output-test", QByteArray("TA\x02\x28", 4), "Analogausgang 2 → 4 mA"},
        {"output-test", QByteArray("TA\x01\x00", 4), "Analogausgang 1 → 0 mA"},
        {"output-test", QByteArray("TA\x02\xFA", 4), "Analogausgang 2 → Messwert"},
        {"output-test", QByteArray("TO\x01\x32", 4), "Relais, Frequenztest → 50 Hz"},
        {"output-test", QByteArray("TO\x01\xFF", 4), "Relais, Frequenztest → Messwert"},
        // The trims: the value x 10, two's complement, low byte first.
        {"trim-write", QByteArray("TZ\x0C\x00", 4), "ZK-Abgleich = 1,2 %"},
        {"trim-write", QByteArray("TZ\xF1\xFF", 4), "ZK-Abgleich = -1,5 %"},
        {"trim-write", QByteArray("TZ\x38\xFF", 4), "ZK-Abgleich = -20,0 %"},
        {"trim-write", QByteArray("TK\xE8\x03", 4), "Kabelkompensation = 100,0 Ohm"},
    };
    for (const auto& c : cases) {
        const HistoryEntry e = entry(c.action, c.payload);
        SCOPED_TRACE(c.words);
        EXPECT_EQ(HistoryCommandText(e, texts), QString::fromUtf8(c.words));
        const QStringList lines = HistoryDetailLines(e, texts);
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.words)));
        // Each payload starts with T, which is 54 in hex, so a byte dump among the lines would
        // contain "54 ".
        EXPECT_FALSE(lines.join('\n').contains(QStringLiteral("54 ")));
    }
}

TEST_F(HistoryDetailsTest, AConfigurationIsListedFieldByFieldWithTheChangedOnesFirst)
{
    TransmitterSimulator simulator(1);
    QByteArray written = simulator.block();
    // A written block starts with W where a read one starts with R; the remaining bytes stay as
    // the simulator holds them.
    written[0] = 'W';
    HistoryEntry e = entry("write", written);
    // The key names the field to be listed first. It is expected in words, as "LEDs: rot von", not
    // as the key.
    e.changed = {QStringLiteral("LED.rot_von")};
    e.checksum = QStringLiteral("1234");
    e.file = QStringLiteral("/home/anna/anlage.kez");
    const QStringList lines = HistoryDetailLines(e, texts);
    const qsizetype changed = lines.indexOf(QString::fromUtf8("Geändert:"));
    const qsizetype all = lines.indexOf(QStringLiteral("Konfiguration:"));
    // indexOf gives -1 for a missing heading. Both checks are fatal because the lines below index
    // the list: the second one guarantees at least one changed field between the two headings.
    ASSERT_GE(changed, 0) << lines.join('\n').toStdString();
    ASSERT_GT(all, changed + 1);
    EXPECT_TRUE(lines.at(changed + 1).startsWith(QStringLiteral("  LEDs: rot von = ")))
        << lines.at(changed + 1).toStdString();
    EXPECT_TRUE(lines.at(changed + 1).endsWith(QString::fromUtf8(" µS")));
    // The difference counts the heading too, so more than 5 means at least five lines below it.
    EXPECT_GT(lines.size() - all, 5);
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Prüfsumme: 1234")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Datei: /home/anna/anlage.kez")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Schreiben – bestätigt")));
    // Plain words: no byte of the block.
    EXPECT_FALSE(lines.join('\n').contains(QString::fromLatin1(written.toHex(' ').toUpper())));

    // What failed its checksum is not decoded: its bytes are shown as such.
    HistoryEntry broken = entry("read", simulator.block(), "failed");
    // The block here is the simulator's own, with nothing altered in it. The outcome "failed"
    // stands for the bad checksum.
    const QString bytes = HistoryDetailLines(broken, texts).join('\n');
    // Four bytes in upper-case hex with spaces between are enough to recognise the dump.
    EXPECT_TRUE(
        bytes.contains(QString::fromLatin1(simulator.block().left(4).toHex(' ').toUpper())));
    EXPECT_FALSE(bytes.contains(QStringLiteral("Konfiguration:")));
}

TEST_F(HistoryDetailsTest, TimesAreLocalWithTheirOffset)
{
    // Kept in a named variable so that it lives until the end of the test; a temporary would be
    // gone after its own statement.
    const LocalZone berlin("Europe/Berlin");
    HistoryEntry winter = entry("read", {});
    // A copy that differs just in its date, so that the change of offset comes from summer time
    // alone: 08:00 UTC is 09:00 in December and 10:00 in July.
    HistoryEntry summer = winter;
    summer.timeUtc = QDateTime(QDate(2026, 7, 1), QTime(8, 0), Qt::UTC);
    EXPECT_EQ(HistoryLocalTime(winter), QStringLiteral("2026-12-20 09:00:00"));
    EXPECT_EQ(HistoryLocalTime(summer), QStringLiteral("2026-07-01 10:00:00"));
    // The heading must be the first line, and it names the offset because the clock time alone
    // would not say which one applied.
    EXPECT_EQ(HistoryDetailLines(winter, texts).first(),
              QStringLiteral("#7  2026-12-20 09:00:00 (UTC+01:00)"));
    EXPECT_EQ(HistoryDetailLines(summer, texts).first(),
              QStringLiteral("#7  2026-07-01 10:00:00 (UTC+02:00)"));
}
KONFIG_POSIX_ONLY(HistoryDetailsTest, TimesAreLocalWithTheirOffset);

TEST_F(HistoryDetailsTest, TextsFromOutsideAreShownAsText)
{
    HistoryEntry e = entry("read", {});
    // The escape character must come out as the four visible characters \x1B. The hex escape in
    // this literal ends at the bracket, which is not a hex digit.
    e.file = QStringLiteral("/tmp/\x1B[31mrot.kez");
    // A line break inside a product name is spelled out, so the text after it cannot pass for a
    // line of its own.
    e.product = QStringLiteral("WOX40\r\nGefälscht");
    // A message keeps its real line break. The check below looks for one list element holding both
    // lines, so the message must not be split into two.
    e.message = QStringLiteral("CRC Fehler.\nErwartet: EF9E");
    const QStringList lines = HistoryDetailLines(e, texts);
    EXPECT_TRUE(lines.contains(QStringLiteral("Datei: /tmp/\\x1B[31mrot.kez")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Transmitter: WOX40\\r\\nGefälscht")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Meldung: CRC Fehler.\nErwartet: EF9E")));
}

TEST_F(HistoryDetailsTest, AReadSaysWhetherItsFileWasSaved)
{
    HistoryEntry e = entry("read", {});
    e.file = QStringLiteral("/root/x.kez");
    // The file's outcome picks the label: "save-failed" gives "Nicht gespeichert", "saved" gives
    // "Gespeichert in", and the entries above that leave it empty get plain "Datei".
    e.fileOutcome = QStringLiteral("save-failed");
    e.message = QStringLiteral("Permission denied");
    QStringList lines = HistoryDetailLines(e, texts);
    EXPECT_TRUE(lines.contains(QStringLiteral("Nicht gespeichert: /root/x.kez")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Meldung: Permission denied")));
    e.fileOutcome = QStringLiteral("saved");
    lines = HistoryDetailLines(e, texts);
    EXPECT_TRUE(lines.contains(QStringLiteral("Gespeichert in: /root/x.kez")));
}
