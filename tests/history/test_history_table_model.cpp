// The window's list of the history: pages as the view scrolls, only the listed columns.

#include "history/history_table_model.h"

#include "base/texts.h"
#include "support/history_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture for each test, so each one starts with an empty folder. The
// folder also outlives the history and model declared in a test's body, so these are destroyed
// before it is removed.
class HistoryTableModelTest : public ::testing::Test
{
  protected:
    QString path() const { return m_dir.filePath(QStringLiteral("history.sqlite")); }
    QTemporaryDir m_dir;
    Texts texts;
};

} // namespace

TEST_F(HistoryTableModelTest, ListsAPageAtATimeNewestFirst)
{
    // Two whole pages and a short one: setFilter() loads the first, and the two fetchMore() calls
    // below bring the rows to 2 * kPageSize and then to kEntries, the last call adding just 50.
    const int kEntries = 2 * HistoryTableModel::kPageSize + 50;
    ASSERT_TRUE(historyfiles::fill(path(), kEntries));
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    HistoryTableModel model(&history, texts);
    ASSERT_TRUE(model.setFilter({}));
    EXPECT_EQ(model.rowCount(), HistoryTableModel::kPageSize);
    EXPECT_EQ(model.matching(), kEntries);
    for (int expected : {2 * HistoryTableModel::kPageSize, kEntries}) {
        ASSERT_TRUE(model.canFetchMore({}));
        model.fetchMore({});
        EXPECT_EQ(model.rowCount(), expected);
    }
    EXPECT_FALSE(model.canFetchMore({}));
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_EQ(model.listed(row).id, kEntries - row);

    // Only the listed columns are read for the list; the entry itself when asked for.
    const HistoryEntry& listed = model.listed(0);
    // sampleEntry() counts from 0 while the ids start at 1, so the newest entry, id kEntries, is
    // sample kEntries - 1.
    const HistoryEntry sample = historyfiles::sampleEntry(kEntries - 1);
    EXPECT_EQ(listed.action, sample.action);
    EXPECT_EQ(listed.file, sample.file);
    EXPECT_TRUE(listed.block.isEmpty());
    EXPECT_TRUE(listed.user.isEmpty());
    HistoryEntry full;
    ASSERT_EQ(model.entry(0, full), HistoryLookup::Found);
    EXPECT_EQ(full.block, sample.block);
    EXPECT_EQ(full.user, sample.user);

    // The label expected below fits only a write, and the newest sample's action depends on
    // kEntries. If another page size changes it, the test stops here instead of blaming the label.
    ASSERT_EQ(sample.action, QStringLiteral("write"));
    EXPECT_EQ(model.index(0, HistoryTableModel::Action).data().toString(),
              QStringLiteral("Schreiben"));
    EXPECT_EQ(model.index(0, HistoryTableModel::Outcome).data().toString(),
              QString::fromUtf8("bestätigt"));
    EXPECT_EQ(model.index(0, HistoryTableModel::File).data().toString(), sample.file);
    EXPECT_EQ(model.headerData(HistoryTableModel::Time, Qt::Horizontal).toString(),
              QStringLiteral("Zeit"));
}

TEST_F(HistoryTableModelTest, AFilterListsAndCountsWhatItLetsThrough)
{
    ASSERT_TRUE(historyfiles::fill(path(), HistoryTableModel::kCountLimit + 50));
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    HistoryTableModel model(&history, texts);
    ASSERT_TRUE(model.setFilter({}));
    // Counted no further than the limit, whatever the history holds.
    EXPECT_EQ(model.matching(), HistoryTableModel::kCountLimit);
    HistoryFilter writes;
    writes.action = QStringLiteral("write");
    writes.typeCode = 3;
    ASSERT_TRUE(model.setFilter(writes));
    ASSERT_GT(model.rowCount(), 0);
    for (int row = 0; row < model.rowCount(); ++row) {
        ASSERT_EQ(model.listed(row).action, QStringLiteral("write"));
        ASSERT_EQ(model.listed(row).typeCode, 3);
    }
    // Entries 1, 29, 57, ... of every 28 are writes of type 3.
    EXPECT_EQ(model.matching(), (HistoryTableModel::kCountLimit + 50 + 26) / 28);
}

TEST_F(HistoryTableModelTest, AHistoryThatCannotBeReadSaysSoInsteadOfListingNothing)
{
    ASSERT_TRUE(historyfiles::fill(path(), 2000));
    ASSERT_TRUE(historyfiles::damageBeyondTheFirstPage(path()));
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    HistoryTableModel model(&history, texts);
    // Has to listen before setFilter() runs, because the signal is expected to have arrived by the
    // time that call returns.
    QSignalSpy failed(&model, &HistoryTableModel::readFailed);
    EXPECT_FALSE(model.setFilter({}));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_TRUE(model.error().contains(QStringLiteral("damaged"))) << model.error().toStdString();

    // Having no history at all is not an error: the filter is accepted and the list is simply
    // empty, unlike the failed read above.
    HistoryTableModel none(nullptr, texts);
    EXPECT_TRUE(none.setFilter({}));
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_FALSE(none.canFetchMore({}));
}
