/*
 * Checks that the log view mirrors one list of Logs: when it is told of new lines, how it keeps to
 * the cap, and what it copies and scrolls. Lines go into Logs and reach the view through its list
 * model, which is attached only while the view is shown. Signal spies on that model tell a full
 * reload from single rows added or removed.
 */
#include "base/logs.h"
#include "gui/widgets/log_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString numbered(int i)
{
    return QStringLiteral("line %1").arg(i);
}

class LogViewTest : public ::testing::Test
{
  protected:
    LogViewTest() { view.resize(300, 200); }

    // Declared before the view, which is built on it and so must be destroyed first.
    Logs logs;
    LogView view{logs, LogList::MemoSend};
};

// A hidden list is not told of new lines at all; shown, it catches up and then follows each one.
TEST_F(LogViewTest, HiddenListsCostNothingAndCatchUpWhenShown)
{
    QSignalSpy inserted(&view.logModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&view.logModel(), &QAbstractItemModel::modelReset);
    for (int i = 1; i <= 3; ++i)
        logs.append(LogList::MemoSend, numbered(i));
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    // While hidden, the view has a different model set, so the appends above caused neither an
    // insert nor a reset.
    EXPECT_NE(view.model(), &view.logModel());

    view.show();
    EXPECT_EQ(view.model(), &view.logModel());
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("MemoSend\nline 1\nline 2\nline 3"));

    logs.append(LogList::MemoSend, numbered(4));
    logs.append(LogList::MemoLog, QStringLiteral("another list"));
    // Two lines were appended but one row came in: the line for MemoLog does not reach this view.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(view.model()->rowCount(), 5);
    EXPECT_EQ(view.model()->index(4, 0).data().toString(), numbered(4));

    view.hide();
    logs.append(LogList::MemoSend, numbered(5));
    EXPECT_EQ(inserted.count(), 1);
    view.show();
    EXPECT_EQ(view.model()->rowCount(), 6);
    EXPECT_EQ(view.model()->index(5, 0).data().toString(), numbered(5));
}

// At the cap a shown list drops its oldest row as Logs drops its oldest line, and its rows
// stay in step with the lines at every step.
TEST_F(LogViewTest, AShownListKeepsTheNewestLinesUpToTheCap)
{
    // Removes the line with the list's name, so that row numbers and the cap count the test's own
    // lines alone.
    logs.clear(LogList::MemoSend);
    view.show();
    QSignalSpy removed(&view.logModel(), &QAbstractItemModel::rowsRemoved);
    const int total = Logs::kMaxLogLines + 25;
    for (int i = 1; i <= total; ++i)
        logs.append(LogList::MemoSend, numbered(i));

    EXPECT_EQ(removed.count(), 25);
    QAbstractItemModel* model = view.model();
    ASSERT_EQ(model->rowCount(), Logs::kMaxLogLines);
    EXPECT_EQ(model->index(0, 0).data().toString(), numbered(26));
    EXPECT_EQ(model->index(Logs::kMaxLogLines - 1, 0).data().toString(), numbered(total));
    EXPECT_EQ(view.toPlainText(), logs.lines(LogList::MemoSend).join(QLatin1Char('\n')));

    // The newest line stays in sight.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());

    logs.clear(LogList::MemoSend);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(view.toPlainText(), QString());
}

TEST_F(LogViewTest, SelectedLinesAreCopiedInListOrder)
{
    logs.clear(LogList::MemoSend);
    for (int i = 1; i <= 6; ++i)
        logs.append(LogList::MemoSend, numbered(i));
    view.show();
    ASSERT_EQ(view.selectionMode(), QAbstractItemView::ExtendedSelection);
    // A known text, so that a copy that does nothing is not mistaken for a good one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    QItemSelectionModel* selection = view.selectionModel();
    QAbstractItemModel* model = view.model();
    selection->select(model->index(4, 0), QItemSelectionModel::Select);
    selection->select(model->index(1, 0), QItemSelectionModel::Select);
    selection->select(model->index(2, 0), QItemSelectionModel::Select);
    view.setFocus();
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("line 2\nline 3\nline 5"));

    QTest::keySequence(&view, QKeySequence::SelectAll);
    // Called directly this time, so copying is also checked without the key press.
    view.copySelection();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              logs.lines(LogList::MemoSend).join(QLatin1Char('\n')));
}

// Rows are as wide as the longest line, so a long line can be scrolled to, not cut off.
TEST_F(LogViewTest, RowsAreAsWideAsTheLongestLine)
{
    view.show();
    const QString longLine(200, QLatin1Char('W'));
    logs.append(LogList::MemoSend, longLine);
    // Item views may put off their layout, so pending events are handled before widths and scroll
    // range are read.
    QCoreApplication::processEvents();
    const QModelIndex last = view.model()->index(view.model()->rowCount() - 1, 0);
    EXPECT_GE(view.visualRect(last).width(), view.fontMetrics().horizontalAdvance(longLine));
    // 200 wide letters do not fit into the 300 pixel view, so there must be something to scroll.
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
}

} // namespace
