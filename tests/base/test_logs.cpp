#include "base/logs.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QString line(int i)
{
    return QStringLiteral("line %1").arg(i);
}

class LogCap : public testing::TestWithParam<LogList>
{
};

// The cap is exactly 10,000 lines: the 10,000th line is kept, the 10,001st pushes out the oldest.
TEST_P(LogCap, KeepsTheNewestTenThousandLines)
{
    Logs logs;
    logs.clear(GetParam());
    for (int i = 0; i < 10000; ++i)
        logs.append(GetParam(), line(i));
    const QStringList& lines = logs.lines(GetParam());
    ASSERT_EQ(lines.size(), 10000);
    EXPECT_EQ(lines.first(), line(0));
    EXPECT_EQ(lines.last(), line(9999));

    QSignalSpy appended(&logs, &Logs::appended);
    logs.append(GetParam(), line(10000));
    logs.appendHexDump(GetParam(), QByteArray(16, '\x11')); // two more lines
    EXPECT_EQ(lines.size(), 10000);
    EXPECT_EQ(lines.at(0), line(3));
    EXPECT_EQ(lines.at(9997), line(10000));
    EXPECT_EQ(appended.size(), 3); // every line is still announced
}

// A list that starts with its placeholder line loses that line first.
TEST(LogCapPlaceholder, IsTheFirstLineToGo)
{
    Logs logs;
    ASSERT_EQ(logs.lines(LogList::MemoLog), QStringList{QStringLiteral("MemoLog")});
    for (int i = 0; i < 9999; ++i)
        logs.append(LogList::MemoLog, line(i));
    EXPECT_EQ(logs.lines(LogList::MemoLog).first(), QStringLiteral("MemoLog"));
    logs.append(LogList::MemoLog, line(9999));
    EXPECT_EQ(logs.lines(LogList::MemoLog).size(), 10000);
    EXPECT_EQ(logs.lines(LogList::MemoLog).first(), line(0));
}

INSTANTIATE_TEST_SUITE_P(EveryList, LogCap,
                         testing::Values(LogList::IntroMemoLog, LogList::MemoLog, LogList::MemoSend,
                                         LogList::MemoEmpf, LogList::MemoCRC_Last,
                                         LogList::MemoCRC_Konfig_Empf, LogList::MemoCRC_Konfig_send,
                                         LogList::Memo_CRC_Debug, LogList::Memo1),
                         [](const testing::TestParamInfo<LogList>& param) {
                             return Logs::name(param.param).toStdString();
                         });

} // namespace
