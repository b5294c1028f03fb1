/*
 * Round-trips a calibration record through its text form and refuses text that is no record. The
 * first test fills a record with awkward values, passes toText() to fromText() and compares the
 * two. The second damages a good text one entry at a time and expects an empty optional back.
 */
#include "calibration/calibration_record.h"

#include <gtest/gtest.h>

namespace {

TEST(CalibrationRecord, TextKeepsEveryFieldAndReadsBack)
{
    CalibrationRecord r;
    r.kind = CalibrationKind::CellConstant;
    r.verdict = CalibrationVerdict::Passed;
    r.timeUtc = QDateTime(QDate(2026, 12, 21), QTime(9, 30, 1, 250), Qt::UTC);
    r.typeCode = 9;
    r.product = QStringLiteral("KEZ LF-Messumformer WOX40");
    r.standardId = QStringLiteral("KCl-1413");
    r.standardName = QString::fromUtf8("KCl 0,01 mol/kg (1413 µS/cm)");
    r.standardSource = QStringLiteral("NIST = a \\ b");
    r.lot = QStringLiteral("L=7");
    r.expiry = QDate(2027, 5, 31);
    r.asFound = CalibrationReading{1327.2, 1273.03, 20.0, 4.255};
    r.asLeft = CalibrationReading{1273.1, 1273.03, 20.01, 0.005};
    r.trimOld = 1.2;
    r.trimNew = -2.9;
    r.written = true;
    r.multiplies = true;
    r.rounds = 1;
    r.tolerance = 1.0;
    r.technician = QString::fromUtf8("Jörg");
    // A real line break, a backslash followed by the letter n and a trailing carriage return: the
    // escaping must keep all three apart.
    r.comment = QStringLiteral("line 1\nline 2\\n stays\r");
    const std::optional<CalibrationRecord> back = CalibrationRecord::fromText(r.toText());
    ASSERT_TRUE(back);
    // Comparing the texts covers whatever toText() writes; a field it left out would go unnoticed
    // here.
    EXPECT_EQ(back->toText(), r.toText());
    EXPECT_EQ(back->comment, r.comment);
    EXPECT_EQ(back->standardSource, r.standardSource);
    EXPECT_EQ(back->timeUtc, r.timeUtc);
    EXPECT_DOUBLE_EQ(back->asFound->value, 1327.2);
    EXPECT_DOUBLE_EQ(back->trimNew, -2.9);
    EXPECT_EQ(back->expiry, r.expiry);
    // One entry per line: the history lists it line by line.
    EXPECT_FALSE(r.toText().contains(QStringLiteral("line 1\n")));
}

TEST(CalibrationRecord, RefusesATextThatIsNoRecord)
{
    CalibrationRecord r;
    r.verdict = CalibrationVerdict::Refused;
    const QString good = r.toText();
    // Each replacement needs its key in the good text. Were one renamed, the text would stay valid
    // and the expectation below would fail.
    for (const QString& bad :
         {QString(), QStringLiteral("free text"), QString(good).replace("=refused", "=great"),
          QString(good).replace("trim.old=0", "trim.old=x")})
        EXPECT_FALSE(CalibrationRecord::fromText(bad)) << bad.toStdString();
    // Without readings, none are made up.
    const auto back = CalibrationRecord::fromText(good);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->asFound);
    EXPECT_EQ(back->verdict, CalibrationVerdict::Refused);
}

} // namespace
