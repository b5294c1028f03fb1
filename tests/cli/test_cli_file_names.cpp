// Every konfig-cli command that adds an extension to the file named with -o, with the names a
// script passes: the file that appears is the one the extension's rule names.

#include "support/cli_run.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CliFileNames, EachCommandSavesUnderTheNameItsRuleGives)
{
    QTemporaryDir dir;
    const QHash<QString, QString> data = {{QStringLiteral("XDG_DATA_HOME"), dir.path()}};
    const auto run = [&](const QStringList& arguments) { return runCli(arguments, data); };
    // One verified read in the history, for the export. On Windows the history is the user's
    // own in %APPDATA%, shared with the other tests, so the export takes the newest read's id.
    ASSERT_EQ(
        run({"--simulate=9", "read", "-o", dir.filePath(QStringLiteral("first.kez"))}).exitCode, 0);
    const CliRun reads = run({"history", "--action", "read", "--outcome", "verified", "--csv"});
    ASSERT_EQ(reads.exitCode, 0) << reads.err.toStdString();
    ASSERT_GE(reads.out.size(), 2);
    const QString id = reads.out.at(1).section(QLatin1Char(';'), 0, 0);

    const struct
    {
        QStringList command; ///< the output file's name follows
        const char* typed;
        const char* saved;
    } cases[] = {
        // A configuration file keeps only ".kez" itself as its extension; case counts.
        {{"--simulate=9", "read", "-o"}, "a", "a.kez"},
        {{"--simulate=9", "read", "-o"}, "a.kez", "a.kez"},
        {{"--simulate=9", "read", "-o"}, "a.KEZ", "a.KEZ.kez"},
        {{"--simulate=9", "read", "-o"}, "a.txt", "a.txt.kez"},
        {{"history", "export", id, "-o"}, "a", "a.kez"},
        {{"history", "export", id, "-o"}, "a.KEZ", "a.KEZ.kez"},
        {{"--simulate=9", "diagnose", "-o"}, "a", "a.zip"},
        {{"--simulate=9", "diagnose", "-o"}, "a.zip", "a.zip"},
        {{"--simulate=9", "diagnose", "-o"}, "a.ZIP", "a.ZIP"},
        {{"--simulate=9", "diagnose", "-o"}, "a.Zip", "a.Zip"},
        {{"--simulate=9", "diagnose", "-o"}, "a.zip.alt", "a.zip.alt.zip"},
    };
    int row = 0;
    for (const auto& c : cases) {
        const QStringList arguments = c.command + QStringList{QString::fromLatin1(c.typed)};
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        // A folder of its own for each name, so no file is there before.
        const QString folder = dir.filePath(QString::number(++row));
        ASSERT_TRUE(QDir().mkpath(folder));
        const CliRun done =
            run(c.command + QStringList{QDir(folder).filePath(QString::fromLatin1(c.typed))});
        EXPECT_EQ(done.exitCode, 0) << done.err.toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(QLatin1Char('|')).toStdString(),
                  c.saved);
    }
}
