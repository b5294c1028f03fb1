/*
 * Checks how konfig-cli works with its helper program konfig-cli-widgets and with Qt's own
 * command-line options. The first test builds an installation in a temporary folder step by step:
 * the tool alone, then the helper and a report template, running the same report command before
 * and after. The second runs the built tool with Qt options mixed into the line and expects the
 * rest to be read as if they were not there.
 */
#include "support/cli_run.h"

#include "base/version.h"
#include "support/test_marks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty string, so the caller's search for a text fails
// instead of stopping here.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An install's layout: konfig-cli in bin, its helper in libexec, the data in share.
TEST(CliWidgetHelper, IsFoundInLibexecAndFindsTheDataInShare)
{
    QTemporaryDir prefix;
    const QString cli = placeProgram(QStringLiteral(KONFIG_CLI_PATH), prefix.filePath("bin"));
    ASSERT_FALSE(cli.isEmpty());
    const QString kez = prefix.filePath("a.kez");
    ASSERT_EQ(runProgram(cli, {"--simulate=9", "read", "-o", kez}).exitCode, 0);

    // Without the helper the commands without widgets still work; report says what is missing.
    const QStringList report = {"--type", "9", "report", kez, "-o", prefix.filePath("a.txt")};
    // Must run before the helper is placed. The message has to name both the missing program and
    // the libexec folder it belongs in, and no report may be left behind.
    const CliRun missing = runProgram(cli, report);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("needs konfig-cli-widgets")))
        << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains(prefix.filePath("libexec"))) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(prefix.filePath("a.txt")));

    ASSERT_FALSE(placeProgram(QStringLiteral(KONFIG_CLI_WIDGETS_PATH), prefix.filePath("libexec"))
                     .isEmpty());
    const QString reports = prefix.filePath("share/konfigsoftware/reports");
    ASSERT_TRUE(QDir().mkpath(reports));
    // A single template is enough: type 9 without --lang uses the German one. The path printed
    // below must lie under this prefix, which shows that the data was found from the program's own
    // place.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KONFIG_BUILD_DIR "/reports/wox_lf_2i_de.lrf"),
                            reports + QStringLiteral("/wox_lf_2i_de.lrf")));
    const CliRun found = runProgram(cli, report);
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    EXPECT_EQ(found.out.value(0), QStringLiteral("template: ") + reports + "/wox_lf_2i_de.lrf");
    EXPECT_TRUE(readAll(prefix.filePath("a.txt")).contains(QStringLiteral("WOX40")));
}
KONFIG_POSIX_ONLY(CliWidgetHelper, IsFoundInLibexecAndFindsTheDataInShare);

// Qt's own options are taken out of the line before it is read, as before the helper.
TEST(CliWidgetHelper, TakesQtsOwnOptionsOutOfTheLine)
{
    // "-platform" takes a value, so "offscreen" must vanish with it or it would stand where the
    // command is expected. "-reverse" has no value and may also come last. The third case shows
    // that only Qt's options are removed: --farbe is still refused with 2.
    const struct
    {
        QStringList arguments;
        int exitCode;
        QString firstLine;
        QString error;
    } cases[] = {
        {{"-platform", "offscreen", "crc", "01", "02"}, 0, QStringLiteral("E181"), {}},
        {{"--version", "-reverse"}, 0, QStringLiteral("konfig-cli ") + GetFileVersion(), {}},
        {{"-platform", "offscreen", "--farbe", "crc", "01"}, 2, {}, QStringLiteral("--farbe")},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        // value(0) is an empty string when nothing was printed, which is what the refused line
        // expects.
        EXPECT_EQ(run.out.value(0), c.firstLine) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.error)) << run.err.toStdString();
    }
}

} // namespace
