/*
 * Feeds argument lists to ParseProgramArguments and compares the results field by field.
 * HandOverArguments goes the other way: from the program name, a parsed result and a working
 * directory it builds the list for the running instance, with the file made absolute. One check
 * sends such a list through the parser again and expects the same file. The path tests are split
 * by platform, because absolute paths look different on Windows.
 */
#include "base/version.h"
#include "shell/program_arguments.h"
#include "support/test_marks.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramArguments, OptionsFileAndUsageErrors)
{
    struct Case
    {
        // Without the program name, so an empty list is a plain start.
        QStringList arguments;
        bool help;
        bool version;
        QString file;
        QString templatePath;
        // Empty expects no error; "*" accepts any text that is not empty.
        QString error;
    };
    // An error does not wipe out what else was parsed: "-x a.kez" reports the unknown option and
    // still yields the file. With two files, however, none is kept. After "--" a leading dash no
    // longer makes an option, and "offscreen" must not be taken for the file.
    const QList<Case> cases = {
        {{}, false, false, {}, {}, {}},
        {{"--help"}, true, false, {}, {}, {}},
        {{"-h"}, true, false, {}, {}, {}},
        {{"--version"}, false, true, {}, {}, {}},
        {{"anlage.kez"}, false, false, "anlage.kez", {}, {}},
        {{"--simulate=9", "/tmp/a.kez"}, false, false, "/tmp/a.kez", {}, {}},
        {{"--", "-seltsam.kez"}, false, false, "-seltsam.kez", {}, {}},
        {{"--write-pot", "k.pot"}, false, false, {}, "k.pot", {}},
        {{"--write-pot=k.pot"}, false, false, {}, "k.pot", {}},
        // Qt's own options belong to QApplication, their values too.
        {{"-platform", "offscreen", "-reverse", "a.kez"}, false, false, "a.kez", {}, {}},
        {{"-style=fusion"}, false, false, {}, {}, {}},
        {{"--bogus"}, false, false, {}, {}, "unknown option --bogus"},
        {{"-x", "a.kez"}, false, false, "a.kez", {}, "unknown option -x"},
        {{"--write-pot"}, false, false, {}, {}, "--write-pot needs a file name"},
        {{"a.kez", "b.kez"}, false, false, {}, {}, "only one configuration file can be opened"},
        {{"--simulate=99"}, false, false, {}, {}, "*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramArguments parsed = ParseProgramArguments(c.arguments);
        EXPECT_EQ(parsed.help, c.help);
        EXPECT_EQ(parsed.version, c.version);
        EXPECT_EQ(parsed.file, c.file);
        EXPECT_EQ(parsed.templatePath, c.templatePath);
        if (c.error == QLatin1String("*"))
            EXPECT_FALSE(parsed.error.isEmpty());
        else
            EXPECT_EQ(parsed.error, c.error);
    }
    // The table has no column for the simulated type, so it is checked here.
    EXPECT_EQ(ParseProgramArguments({"--simulate=9"}).bench.simulatedType, 9);
}

TEST(ProgramArguments, HandOverCarriesTheFileAsAnAbsolutePath)
{
    // The relative path is joined to the working directory and the "sub/.." is folded away.
    ProgramArguments parsed = ParseProgramArguments({"sub/../anlage.kez"});
    EXPECT_EQ(HandOverArguments("/usr/bin/konfigsoftware", parsed, "/home/t/Dokumente"),
              QStringList({"/usr/bin/konfigsoftware", "/home/t/Dokumente/anlage.kez"}));
    // A path that is already absolute ignores the working directory.
    parsed = ParseProgramArguments({"/srv/a.kez"});
    EXPECT_EQ(HandOverArguments("k", parsed, "/home/t"), QStringList({"k", "/srv/a.kez"}));
    // Without a file the running instance only comes forward.
    EXPECT_EQ(HandOverArguments("k", ParseProgramArguments({}), "/home/t"), QStringList({"k"}));
    // What the running instance reads back is the file.
    EXPECT_EQ(
        ParseProgramArguments(HandOverArguments("k", ParseProgramArguments({"x.kez"}), "/w").mid(1))
            .file,
        "/w/x.kez");
}
KONFIG_POSIX_ONLY(ProgramArguments, HandOverCarriesTheFileAsAnAbsolutePath);

TEST(ProgramArguments, HandOverKeepsTheDriveOfAWindowsPath)
{
#ifdef Q_OS_WIN
    // Backslashes in the argument come back as forward slashes.
    ProgramArguments parsed = ParseProgramArguments({"sub\\..\\anlage.kez"});
    EXPECT_EQ(HandOverArguments("k", parsed, "C:/Users/t/Dokumente"),
              QStringList({"k", "C:/Users/t/Dokumente/anlage.kez"}));
    // The file's own drive D: wins over the C: of the working directory.
    parsed = ParseProgramArguments({"D:\\Anlagen\\a.kez"});
    EXPECT_EQ(HandOverArguments("k", parsed, "C:/Users/t"), QStringList({"k", "D:/Anlagen/a.kez"}));
#else
    GTEST_SKIP() << "drive letters are Windows paths";
#endif
}

TEST(ProgramArguments, UsageAndVersionText)
{
    // Only the opening line is fixed word for word; the options merely have to appear somewhere.
    EXPECT_TRUE(ProgramUsage().startsWith("Usage: konfigsoftware [OPTION]... [FILE.kez]\n"));
    for (const char* option : {"--simulate", "--write-pot", "--help", "--version"})
        EXPECT_TRUE(ProgramUsage().contains(QLatin1String(option))) << option;
    EXPECT_EQ(ProgramVersionLine(), "konfigsoftware " + GetFileVersion());
}

} // namespace
