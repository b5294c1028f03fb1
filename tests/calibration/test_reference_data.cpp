/*
 * Loads the reference data that calibration relies on and checks both what is accepted and how a
 * refusal is worded. The shipped tables are read from the source tree and compared with known
 * values. The loader is then given small JSON files that each break one rule, and its error must
 * name the place and the file. Finally a user's own standards go through saving and loading, with
 * values calculated from the result.
 */
#include "calibration/reference_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The folder comes from a path fixed at compile time, so the tests do not depend on the working
// directory they are started in.
QString shipped()
{
    return QDir(QStringLiteral(KONFIG_SOURCE_DIR)).filePath(QStringLiteral("standards"));
}

TEST(ReferenceData, ShippedSolutionsHaveTheirTablesAndSources)
{
    QString error;
    const auto solutions = ReferenceData::LoadShippedSolutions(shipped(), &error);
    ASSERT_TRUE(solutions) << error.toStdString();
    struct Case
    {
        const char* id;
        double at25;
        double at20;
    };
    // The number in an id is not the value at 25 °C: KCl-1413 has 1408.23 there. The expectations
    // therefore show that the table is used and not the name.
    const Case cases[] = {
        {"KCl-1413", 1408.23, 1273.03}, {"KCl-12880", 12880, 11670}, {"KCl-84", 84.00, 75.80}};
    // A solution added to the shipped file fails here until it gets a case of its own.
    ASSERT_EQ(solutions->size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const StandardSolution* s = ReferenceData::FindSolution(*solutions, QLatin1String(c.id));
        // Stops the test before the pointer is used in the lines below.
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(*s->valueAt(25.0), c.at25, 1e-9);
        EXPECT_NEAR(*s->valueAt(20.0), c.at20, 1e-9);
        EXPECT_FALSE(s->source.trimmed().isEmpty());
        EXPECT_FALSE(s->own);
    }
    // Looked up whatever the case of the name.
    EXPECT_NE(ReferenceData::FindSolution(*solutions, QStringLiteral("kcl-1413")), nullptr);
}

TEST(ReferenceData, ShippedUspAndPlatinumTables)
{
    QString error;
    const auto usp = ReferenceData::LoadShippedUspLimits(shipped(), &error);
    ASSERT_TRUE(usp) << error.toStdString();
    EXPECT_EQ(usp->rows.size(), 21);
    // The first and the last limit together also show that the rows keep their order.
    EXPECT_DOUBLE_EQ(usp->rows.first().limitUs, 0.6);
    EXPECT_DOUBLE_EQ(usp->rows.last().limitUs, 3.1);
    EXPECT_TRUE(usp->source.contains(QStringLiteral("USP <645>")));

    const auto pt = ReferenceData::LoadShippedPlatinumSensor(shipped(), &error);
    ASSERT_TRUE(pt) << error.toStdString();
    EXPECT_DOUBLE_EQ(pt->a, 3.9083e-3);
    EXPECT_DOUBLE_EQ(pt->b, -5.775e-7);
    EXPECT_TRUE(pt->source.contains(QStringLiteral("IEC 60751")));
    ASSERT_NE(pt->sensor(QStringLiteral("PT1000")), nullptr);
    // The sensor is found in lower case too, as the solutions are.
    EXPECT_DOUBLE_EQ(pt->sensor(QStringLiteral("pt100"))->r0, 100.0);
}

/// A solutions file with one solution whose fields are `solution` (JSON members).
QByteArray solutionsFile(const QByteArray& solution)
{
    return "{\"format\": \"konfigsoftware-solutions\", \"solutions\": [{" + solution + "}]}";
}

// The starting point of most cases below. QByteArray::replace changes the array it is called on,
// so each case works on a copy and differs from this text in one place.
const QByteArray kGood = "\"id\": \"A-1\", \"name\": \"A\", \"nominal_uS_cm\": 100, "
                         "\"source\": \"bottle\", \"table\": [[20, 90], [25, 100]]";

TEST(ReferenceData, RefusesFilesThatBreakARule)
{
    struct Case
    {
        const char* label;
        QByteArray bytes;
        // Part of the expected error text. Solutions are counted from 0 as in JSON, while the rows
        // of a table (\"Zeile\") are counted from 1.
        const char* where; ///< nullptr: accepted
    };
    QByteArray manyRows = "\"id\": \"A\", \"name\": \"A\", \"nominal_uS_cm\": 1, \"source\": "
                          "\"s\", \"table\": [";
    // Runs up to and including kMaxRows, which makes one row too many. Row i is [i, i + 1], so
    // temperatures and values both rise and the number of rows is the only rule broken.
    for (int i = 0; i <= ReferenceData::kMaxRows; ++i)
        manyRows += (i ? "," : "") + QByteArray("[") + QByteArray::number(i) + "," +
                    QByteArray::number(i + 1) + "]";
    manyRows += "]";
    // The last case repeats the id as A-1 and a-1: ids that differ only in case count as the same,
    // which fits the lookup that ignores case.
    const Case cases[] = {
        {"good", solutionsFile(kGood), nullptr},
        {"not JSON", "{\"format\": ", "JSON"},
        {"other format", "{\"format\": \"x\", \"solutions\": []}", "format"},
        {"no source", solutionsFile(QByteArray(kGood).replace("\"source\": \"bottle\", ", "")),
         "solutions[0].source"},
        {"falling table", solutionsFile(QByteArray(kGood).replace("[25, 100]", "[25, 80]")),
         "Zeile 2"},
        {"id with a blank", solutionsFile(QByteArray(kGood).replace("A-1", "A 1")),
         "solutions[0].id"},
        {"control character", solutionsFile(QByteArray(kGood).replace("\"A\"", "\"A\\u0007\"")),
         "solutions[0].name"},
        {"too many rows", solutionsFile(manyRows), "solutions[0].table"},
        {"text where a number is",
         solutionsFile(QByteArray(kGood).replace("[20, 90]", "[20, \"90\"]")),
         "solutions[0].table"},
        {"twice the same id",
         "{\"format\": \"konfigsoftware-solutions\", \"solutions\": [{" + kGood + "}, {" +
             QByteArray(kGood).replace("A-1", "a-1") + "}]}",
         "solutions[1].id"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // All cases share one path, so the file is truncated each time; otherwise the end of a
        // longer earlier case could remain behind a shorter one.
        const QString path = dir.filePath(QStringLiteral("s.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes out what is still buffered, so the loader sees the whole file.
        file.close();
        QString error;
        const auto loaded = ReferenceData::LoadSolutions(path, false, &error);
        if (!c.where) {
            ASSERT_TRUE(loaded) << error.toStdString();
            EXPECT_EQ(loaded->size(), 1);
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.where))) << error.toStdString();
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    }
}

TEST(ReferenceData, OwnStandardsAreKeptAndReadBack)
{
    QTemporaryDir dir;
    // The folder \"own\" does not exist yet, so saving has to create it.
    const QString path = dir.filePath(QStringLiteral("own/own-solutions.json"));
    StandardSolution bottle;
    bottle.id = QStringLiteral("Lot-4711");
    bottle.name = QString::fromUtf8("1413 µS/cm, Los 4711");
    bottle.nominalUs = 1413;
    bottle.source = QStringLiteral("certificate of lot 4711");
    bottle.table = TemperatureTable({{15, 1147}, {20, 1278}, {25, 1413}});
    // This one has neither a table nor a source. With true as the second argument LoadSolutions
    // accepts the missing source, which it refuses above with false.
    StandardSolution linear;
    linear.id = QStringLiteral("linear");
    linear.name = QStringLiteral("linear");
    linear.nominalUs = 500;
    linear.coefficientPercentPerK = 1.9;
    QString error;
    ASSERT_TRUE(ReferenceData::SaveOwnSolutions(path, {bottle, linear}, &error))
        << error.toStdString();
    const auto back = ReferenceData::LoadSolutions(path, true, &error);
    ASSERT_TRUE(back) << error.toStdString();
    ASSERT_EQ(back->size(), 2);
    EXPECT_TRUE(back->at(0).own);
    EXPECT_EQ(back->at(0).name, bottle.name);
    // 17.5 °C lies halfway between the rows at 15 and 20 °C, which gives 1212.5.
    EXPECT_NEAR(*back->at(0).valueAt(17.5), (1147 + 1278) / 2.0, 1e-9);
    // One kelvin below 25 °C at 1.9 %/K takes 1.9 % off 500, which gives 490.5.
    EXPECT_NEAR(*back->at(1).valueAt(24.0), 500 * (1 - 0.019), 1e-9);
}

} // namespace
