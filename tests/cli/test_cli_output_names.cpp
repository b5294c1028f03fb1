// Output paths that are no usable file names are refused with the reason, before anything is
// read or written: never another file written in their place.

#include "support/cli_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Joins the arguments, exit code and both output streams into one message, so a failure inside the
// loop over the cases shows which command line it belongs to. It returns std::string because that
// is what gtest streams as readable text.
std::string trace(const QStringList& arguments, const CliRun& run)
{
    return (arguments.join(QLatin1Char(' ')) + QStringLiteral("\nexit ") +
            QString::number(run.exitCode) + QStringLiteral("\nstdout: ") + run.text +
            QStringLiteral("\nstderr: ") + run.err)
        .toStdString();
}

// Runs each bad command line as its own process and expects exit code 2, the reason on stderr and
// no new file. Some cases can only go wrong through an appended extension: "/" plus ".zip" would
// become "/.zip", and "ordner/.." plus ".kez" would become "ordner/...kez", a file nobody asked
// for.
TEST(CliOutputNames, WhatIsNoFileNameIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString kez = dir.filePath(QStringLiteral("anlage.kez"));
    QFile file(kez);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n");
    file.close();
    const QString folder = dir.filePath(QStringLiteral("ordner"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Taken after anlage.kez and ordner exist, so both belong to the expected state. The listing
    // covers only the top level and leaves out hidden entries. A stray "ordner/.kez" would not
    // show up in it, which is why the cases also name their own unwanted path.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    struct Case
    {
        QStringList arguments;
        const char* why;
        QString notWritten; ///< what the path would have become
    };
    std::vector<Case> cases = {
        {{"--simulate=9", "diagnose", "-o", "/"}, "-o /: Kein Dateiname angegeben", "/.zip"},
        {{"--simulate=9", "read", "-o", "."}, "-o .: names a folder, not a file", "..kez"},
        {{"--simulate=9", "diagnose", "-o", folder + "/.."},
         "names a folder, not a file",
         folder + "/...zip"},
        {{"--simulate=9", "read", "-o", folder + "/"},
         "Kein Dateiname angegeben",
         folder + "/.kez"},
        {{"--simulate=9", "read", "-o", "--help"},
         "-o needs a file name, not the option \"--help\"",
         "--help.kez"},
        {{"history", "--since", "2026-01-01; junk"}, "--since needs a date YYYY-MM-DD", QString()},
        {{"history", "export", "1", "-o", folder + "/.."},
         "names a folder, not a file",
         folder + "/...kez"},
    };
#ifndef Q_OS_WIN
    // Devices by their POSIX names; on Windows these are paths on the current drive.
    cases.insert(cases.end(),
                 {
                     {{"--simulate=9", "read", "-o", "/dev/full"},
                      "-o /dev/full: is not a regular file",
                      "/dev/full.kez"},
                     {{"--simulate=9", "monitor", "--count", "1", "--output", "/dev/null"},
                      "--output /dev/null: is not a regular file",
                      QString()},
                     {{"--type", "9", "report", kez, "-o", "/dev/full"},
                      "-o /dev/full: is not a regular file",
                      QString()},
                 });
#endif
    for (const Case& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << trace(c.arguments, run);
        // Only a part of the message is compared. Where the option and path matter, the case
        // includes them, as in "-o .: names a folder, not a file".
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.why))) << trace(c.arguments, run);
        EXPECT_FALSE(run.text.contains(QLatin1String("Usage: konfig-cli")))
            << "no help instead: " << trace(c.arguments, run);
        // Empty where the case has no substitute file to look for, such as the history command
        // with a bad date.
        if (!c.notWritten.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.notWritten)) << trace(c.arguments, run);
        }
    }
    // Compared once after all cases, so a file left by one of them fails here without saying which
    // one wrote it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    // A good name and a whole date still do.
    const CliRun read = runCli({"--simulate=9", "read", "-o", dir.filePath("neu")});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    // "neu" has no extension and is expected as neu.kez. This is the same appending that would
    // turn "ordner/" into "ordner/.kez", so the refusals above must not switch it off for good
    // names.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("neu.kez")));
    const CliRun history = runCli({"history", "--since", "2026-01-01"});
    EXPECT_EQ(history.exitCode, 0) << history.err.toStdString();
}

#ifndef Q_OS_WIN
// The shell's printf turns the octal escapes \377\376 into the bytes 0xFF 0xFE, which never occur
// in valid UTF-8. After -c and the script, the next argument becomes $0, here the tool's path, and
// the one after it $1, the folder. With exec the tool replaces the shell, so the exit code checked
// below is the tool's own.
TEST(CliOutputNames, ANameThatIsNoValidTextIsRefusedRatherThanWrittenUnderAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The bytes reach the tool as they are only through a shell: QProcess passes text.
    const CliRun run =
        runProgram(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec \"$0\" --simulate=9 read -o \"$(printf '%s/anlage-"
                                   "\\377\\376.kez' \"$1\")\""),
                    QStringLiteral(KONFIG_CLI_PATH), dir.path()});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QLatin1String("is not valid text"))) << run.err.toStdString();
    // The folder starts empty, so anything listed here would be the output written under a
    // replacement name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}
#endif

} // namespace
