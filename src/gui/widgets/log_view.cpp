/*
 * Shows one list of Logs as rows without keeping a copy of the lines: the model fetches each text
 * from Logs when asked and turns Logs' signals into row changes. Showing the view makes the model
 * live and then sets it on the view; hiding undoes both in reverse order. The model also tracks
 * the longest line's length, from which the delegate derives the row width.
 */
#include "gui/widgets/log_view.h"

#include "base/display_text.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

/// Every row is one line high and as wide as the longest line, measured in characters of the
/// fixed-pitch font rather than laid out, so a new line never costs a text layout.
class LineDelegate : public QStyledItemDelegate
{
  public:
    LineDelegate(const LogListModel& model, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The cap bounds the row width however long a line gets. With a longest line of 10
        // characters and "W" and the space both 8 pixels wide, the margins are 2 * (8 + 2) = 20
        // and the row is at least 80 + 20 = 100 wide.
        const int chars = static_cast<int>(std::min<qsizetype>(m_model.longestLine(), 4096));
        const int margins = 2 * (option.fontMetrics.horizontalAdvance(QLatin1Char(' ')) + 2);
        size.setWidth(
            std::max(size.width(),
                     chars * option.fontMetrics.horizontalAdvance(QLatin1Char('W')) + margins));
        return size;
    }

  private:
    const LogListModel& m_model;
};

} // namespace

LogListModel::LogListModel(const Logs& logs, LogList list, QObject* parent)
    : QAbstractListModel(parent), m_logs(logs), m_list(list)
{
}

int LogListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_logs.lines(m_list).size()) - m_pendingTail + m_droppedHead;
}

QVariant LogListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const QStringList& lines = m_logs.lines(m_list);
    const qsizetype row = index.row() - m_droppedHead;
    if (row < 0 || row >= lines.size())
        return {};
    // A line may quote a file, a catalogue or the transmitter: one row, control characters
    // shown as escapes.
    return EscapeControlCharacters(lines.at(row));
}

void LogListModel::setLive(bool live)
{
    if (live == m_live)
        return;
    if (!live) {
        disconnect(m_appendedConnection);
        disconnect(m_clearedConnection);
        m_live = false;
        return;
    }
    // Length and row count are stale after a spell without signals, so both are measured anew
    // inside the reset.
    beginResetModel();
    m_live = true;
    measureAll();
    m_appendedConnection = connect(&m_logs, &Logs::appended, this, &LogListModel::lineAppended);
    m_clearedConnection = connect(&m_logs, &Logs::cleared, this, &LogListModel::listCleared);
    endResetModel();
}

// Announces exactly one new line per call, so it has to run before Logs takes the next one.
void LogListModel::lineAppended(LogList list, const QString& line)
{
    if (list != m_list)
        return;
    const int rows = static_cast<int>(m_logs.lines(m_list).size());
    // Logs has already added the line and, at its cap, dropped its oldest one. The views learn
    // of the drop first, then of the new line; meanwhile the rows they know stay in place.
    m_pendingTail = 1;
    // An append that leaves the count unchanged must have dropped a line. With 1000 lines before
    // and after, rowCount() gives 1000 - 1 + 1 = 1000 at first, 999 after the removal and 1000
    // after the insertion.
    if (rows == m_lastRows) {
        m_droppedHead = 1;
        beginRemoveRows(QModelIndex(), 0, 0);
        m_droppedHead = 0;
        endRemoveRows();
    }
    beginInsertRows(QModelIndex(), rows - 1, rows - 1);
    m_pendingTail = 0;
    endInsertRows();
    m_lastRows = rows;
    // The length only grows here; dropping the longest line does not narrow the rows until the
    // list is cleared or goes live again.
    if (line.size() > m_longest) {
        m_longest = line.size();
        emit widened();
    }
}

void LogListModel::listCleared(LogList list)
{
    if (list != m_list)
        return;
    beginResetModel();
    m_longest = 0;
    // Without this, a list cleared at one line would take its next append, again one line, for a
    // drop at the cap.
    m_lastRows = 0;
    endResetModel();
}

void LogListModel::measureAll()
{
    const QStringList& lines = m_logs.lines(m_list);
    m_longest = 0;
    for (const QString& line : lines)
        m_longest = std::max(m_longest, line.size());
    m_lastRows = static_cast<int>(lines.size());
}

LogView::LogView(const Logs& logs, LogList list, QWidget* parent)
    : QListView(parent), m_model(new LogListModel(logs, list, this))
{
    setObjectName(Logs::name(list));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new LineDelegate(*m_model, this));
    // Uniform rows are not measured again one by one, so a wider line needs a new layout; the
    // delayed one merges several requests.
    connect(m_model, &LogListModel::widened, this, [this] { scheduleDelayedItemsLayout(); });

    // The menu texts are Qt's own, so they come in the language of Qt's translations.
    auto* copy = new QAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    // Limits the shortcut to the focused list, so several lists in one window do not compete for
    // it.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &LogView::copySelection);
    auto* all = new QAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this);
    all->setShortcut(QKeySequence::SelectAll);
    all->setShortcutContext(Qt::WidgetShortcut);
    connect(all, &QAction::triggered, this, &QAbstractItemView::selectAll);
    addAction(copy);
    addAction(all);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    QScrollBar* bar = verticalScrollBar();
    // Scrolling up stops the following; scrolling back to the end resumes it.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_followEnd = value >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
        if (m_followEnd)
            bar->setValue(maximum);
    });
}

QString LogView::toPlainText() const
{
    // Reads the model directly, so it also works while the view is detached.
    QStringList lines;
    const int rows = m_model->rowCount();
    lines.reserve(rows);
    for (int row = 0; row < rows; ++row)
        lines << m_model->data(m_model->index(row)).toString();
    return lines.join(QLatin1Char('\n'));
}

QString LogView::selectedText() const
{
    if (!selectionModel() || model() != m_model)
        return {};
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model promises no row order: clicking row 7 and then adding row 2 must still
    // give row 2 first.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList lines;
    for (const QModelIndex& index : rows)
        lines << index.data().toString();
    return lines.join(QLatin1Char('\n'));
}

void LogView::copySelection()
{
    const QString text = selectedText();
    // With nothing selected the clipboard keeps its content.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    // The item view would copy the current row only.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void LogView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    attach(true);
}

void LogView::hideEvent(QHideEvent* event)
{
    QListView::hideEvent(event);
    attach(false);
}

void LogView::attach(bool attached)
{
    // Repeated show or hide events end here; going on would delete a selection model still in use.
    if (attached == m_model->isLive())
        return;
    // Each model change makes a new selection model; the old one belongs to nobody else.
    QItemSelectionModel* old = selectionModel();
    // Going live first lets the view start with measured rows. Detaching runs the other way round,
    // so no view is attached once changes go unannounced.
    if (attached) {
        m_model->setLive(true);
        setModel(m_model);
    } else {
        setModel(nullptr);
        m_model->setLive(false);
    }
    delete old;
    if (attached && m_followEnd)
        scrollToBottom();
}
