// A setting that holds an address with its password or access key: neither the warning on
// standard error nor the diagnostic bundle shows them.

#include "support/cli_run.h"
#include "support/test_marks.h"
#include "support/zip_entries.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CliCredentials, AreHiddenOnStandardErrorAndInTheBundle)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    {
        QSettings settings(config.filePath(QStringLiteral("KEZ/Konfigsoftware.conf")),
                           QSettings::IniFormat);
        settings.setValue(
            QStringLiteral("DownloadBase"),
            QStringLiteral("https://techniker:geheim@download.example/?token=abc123"));
    }
    const QString zip = config.filePath(QStringLiteral("diagnose.zip"));
    const CliRun run = runCli(
        {QStringLiteral("--simulate"), QStringLiteral("diagnose"), QStringLiteral("-o"), zip},
        {{QStringLiteral("XDG_CONFIG_HOME"), config.path()}});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto entries = ReadZipEntries(zip);
    ASSERT_TRUE(entries);
    const QString summary = QString::fromUtf8(entries->value("summary.txt"));
    // The setting is there, so whoever reads the bundle sees what was set; its secrets are not.
    EXPECT_TRUE(
        summary.contains(QStringLiteral("DownloadBase = https://***@download.example/?token=***")))
        << summary.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("https://***@download.example/?token=***")))
        << run.err.toStdString();
    for (const QString& secret : {QStringLiteral("geheim"), QStringLiteral("abc123")}) {
        EXPECT_FALSE(run.err.contains(secret)) << run.err.toStdString();
        for (const QByteArray& bytes : *entries)
            EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    }
}
// The setting is placed through XDG_CONFIG_HOME; on Windows settings live in the registry.
KONFIG_POSIX_ONLY(CliCredentials, AreHiddenOnStandardErrorAndInTheBundle);

} // namespace
