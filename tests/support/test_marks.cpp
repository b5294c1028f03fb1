/*
 * Collects GoogleTest filter patterns under marks during static initialisation, then folds them
 * into the filter flag. applyTestMarks has to run after InitGoogleTest, which parses a filter
 * given on the command line, and before RUN_ALL_TESTS, which reads the result. combinedTestFilter
 * only builds the string and leaves the flag alone.
 */
#include "support/test_marks.h"

#include <QMap>
#include <QtGlobal>

namespace testsupport {

namespace {

// A function's static, so marks made during static initialisation of any file find it built.
QMap<TestMark, QStringList>& marks()
{
    static QMap<TestMark, QStringList> recorded;
    return recorded;
}

} // namespace

bool markTests(TestMark mark, const char* pattern)
{
    marks()[mark] << QString::fromUtf8(pattern);
    return true;
}

QStringList markedTests(TestMark mark)
{
    // Gives an empty list for a mark without patterns and, unlike operator[], adds no entry.
    return marks().value(mark);
}

QString combinedTestFilter(const QString& filter, const QStringList& positive,
                           const QStringList& excluded)
{
    // The first dash splits the filter: "A.*-B.*" with C.* excluded becomes "A.*-B.*:C.*", and
    // "-B.*" alone becomes "*-B.*".
    const qsizetype dash = filter.indexOf(QLatin1Char('-'));
    QString included = dash < 0 ? filter : filter.left(dash);
    QStringList negative;
    if (dash >= 0 && dash + 1 < filter.size())
        negative << filter.mid(dash + 1);
    // Replaces the caller's selection instead of narrowing it; the caller's exclusions still
    // apply.
    if (!positive.isEmpty())
        included = positive.join(QLatin1Char(':'));
    if (included.isEmpty())
        included = QStringLiteral("*");
    negative << excluded;
    return negative.isEmpty() ? included
                              : included + QLatin1Char('-') + negative.join(QLatin1Char(':'));
}

void applyTestMarks()
{
    QStringList positive;
    QStringList excluded;
#ifdef _WIN32
    excluded = markedTests(TestMark::PosixOnly);
#endif
    if (qEnvironmentVariableIntValue("KONFIG_FILE_FAULTS_ONLY") == 1) {
        positive = markedTests(TestMark::FileFault);
        // A program without file-fault tests runs none.
        if (positive.isEmpty())
            excluded << QStringLiteral("*");
    }
    const QString filter = QString::fromStdString(GTEST_FLAG_GET(filter));
    GTEST_FLAG_SET(filter, combinedTestFilter(filter, positive, excluded).toStdString());
}

} // namespace testsupport
