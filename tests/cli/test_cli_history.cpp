// konfig-cli keeps a history of its transfers: listed, filtered and exported again.

#include "support/cli_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CliHistory, TransfersAreListedFilteredAndExported)
{
    QTemporaryDir dir;
    const QHash<QString, QString> data = {{QStringLiteral("XDG_DATA_HOME"), dir.path()}};
    const auto run = [&](const QStringList& arguments) { return runCli(arguments, data); };
    const QString first = dir.filePath(QStringLiteral("first.kez"));
    ASSERT_EQ(run({"--simulate=8", "read", "-o", first}).exitCode, 0);
    ASSERT_EQ(run({"--simulate=8", "write", first}).exitCode, 0);
    ASSERT_EQ(run({"--simulate=8", "--timeout", "500", "read", "--simulate-drop", "1", "-o",
                   dir.filePath(QStringLiteral("lost.kez"))})
                  .exitCode,
              1);
    ASSERT_EQ(run({"--simulate=9", "test-analog", "2", "20"}).exitCode, 0);

    const CliRun listed = run({"history"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    ASSERT_EQ(listed.out.size(), 5) << listed.text.toStdString();
    // A header names the columns of the lines under it.
    EXPECT_EQ(listed.out.at(0),
              QStringLiteral("ID TIME(UTC) ACTION TYPE OUTCOME CHECKSUM DETAILS"));
    const QStringList all = listed.out.mid(1);
    EXPECT_TRUE(all.at(0).startsWith(QStringLiteral("4 ")));
    EXPECT_TRUE(all.at(0).contains(QStringLiteral(" output-test 9 verified")));
    EXPECT_TRUE(all.at(1).contains(QStringLiteral(" read 8 timed-out")));
    EXPECT_TRUE(all.at(2).contains(QStringLiteral(" write 8 verified ")));
    EXPECT_TRUE(all.at(2).contains(QStringLiteral("file=") + first));
    // A read names the file it was read into, also when it timed out.
    EXPECT_TRUE(all.at(3).contains(QStringLiteral(" read 8 verified ")));
    EXPECT_TRUE(all.at(3).contains(QStringLiteral("file=") + first)) << listed.text.toStdString();
    EXPECT_TRUE(all.at(1).contains(QStringLiteral("file=") + dir.filePath("lost.kez")));

    EXPECT_EQ(run({"--type", "8", "history", "--action", "read"}).out.size(), 1 + 2);
    EXPECT_EQ(run({"history", "--since", "2999-01-01"}).out.size(), 1);
    const CliRun csv = run({"history", "--csv", "--action", "write"});
    ASSERT_EQ(csv.out.size(), 2);
    EXPECT_TRUE(csv.out.at(0).startsWith(QStringLiteral("id;time_utc;")));

    // The written configuration comes back as the file it was written from.
    const QString back = dir.filePath(QStringLiteral("back.kez"));
    const CliRun exported = run({"history", "export", "2", "-o", back});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(contents(back), contents(first));

    const struct
    {
        QStringList arguments;
        int exitCode;
    } refused[] = {
        {{"history", "export", "3", "-o", back}, 1}, // a timed-out read holds no configuration
        {{"history", "export", "99", "-o", back}, 1}, {{"history", "export", "2"}, 2},
        {{"history", "--action", "erase"}, 2},        {{"history", "--since", "yesterday"}, 2},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        EXPECT_EQ(run(r.arguments).exitCode, r.exitCode);
    }
}
