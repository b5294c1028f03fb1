/*
 * Feeds the history list page by page from the stored history. setFilter() reads the first page
 * and the count and resets the model; the view then calls canFetchMore() and fetchMore(), which
 * append older entries below the id of the last row held. Both paths go through readPage(), which
 * keeps m_atEnd, the flag that ends the paging. data() answers from the rows in memory, while
 * entry() goes back to the history by the row's id.
 */
#include "history/history_table_model.h"

#include "base/display_text.h"
#include "base/texts.h"
#include "history/history_details.h"

#include <array>

namespace {

/// What the list shows of an entry; the rest is read for the selected row only.
constexpr std::array kListedColumns = {
    HistoryColumn::Id,       HistoryColumn::TimeUtc, HistoryColumn::Action, HistoryColumn::TypeCode,
    HistoryColumn::TypeName, HistoryColumn::Outcome, HistoryColumn::File};

struct Heading
{
    const char* key;
    const char* german;
};

// headerData() indexes this by column number, so the order has to be that of the Column enum.
constexpr std::array<Heading, HistoryTableModel::ColumnCount> kHeadings = {{
    {"columntime", "Zeit"},
    {"columnaction", "Aktion"},
    {"columntype", "Gerät"},
    {"columnoutcome", "Ergebnis"},
    {"columnfile", "Datei"},
}};

} // namespace

HistoryTableModel::HistoryTableModel(TransferHistory* history, const Texts& texts, QObject* parent)
    : QAbstractTableModel(parent), m_history(history), m_texts(texts)
{
    // Captions and worded cells follow the language, so both are announced as changed. Without
    // rows there is no valid index to name.
    connect(&texts, &Texts::changed, this, [this] {
        emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
        if (!m_rows.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    });
}

bool HistoryTableModel::setFilter(const HistoryFilter& filter)
{
    std::vector<HistoryEntry> first;
    m_filter = filter;
    // The filter kept carries no page of its own; readPage() sets both fields on a copy for each
    // query.
    m_filter.beforeId = 0;
    m_filter.limit = 0;
    m_error.clear();
    m_matching.reset();
    m_atEnd = true;
    bool read = true;
    if (m_history) {
        read = readPage(0, first);
        if (read) {
            // A failed count leaves m_matching empty and the reason in m_error, but the result
            // stays true because the rows were read.
            m_matching = m_history->count(m_filter, kCountLimit);
            if (!m_matching)
                m_error = m_history->error();
        }
    }
    // The queries are done by now, so none runs between begin and end of the reset.
    beginResetModel();
    m_rows = std::move(first);
    endResetModel();
    return read;
}

bool HistoryTableModel::readPage(qint64 beforeId, std::vector<HistoryEntry>& page)
{
    HistoryFilter next = m_filter;
    next.beforeId = beforeId;
    next.limit = kPageSize;
    const bool read = m_history->forEach(
        next,
        [&page](const HistoryEntry& e) {
            page.push_back(e);
            return true;
        },
        kListedColumns);
    if (!read) {
        m_error = m_history->error();
        // Makes canFetchMore() false, so a scrolling view does not repeat a failing query;
        // setFilter() starts afresh.
        m_atEnd = true;
        emit readFailed(m_error);
        return false;
    }
    // A short page is the last one: 450 matches come as 200, 200 and 50. With exactly 400, the
    // third query returns nothing and fetchMore() inserts no rows.
    m_atEnd = page.size() < static_cast<std::size_t>(kPageSize);
    return true;
}

HistoryLookup HistoryTableModel::entry(int row, HistoryEntry& out)
{
    if (!m_history || row < 0 || row >= rowCount())
        return HistoryLookup::Missing;
    const HistoryLookup found = m_history->entry(listed(row).id, out);
    if (found == HistoryLookup::Failed)
        m_error = m_history->error();
    return found;
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const HistoryEntry& e = listed(index.row());
    switch (index.column()) {
    case Time:
        return HistoryLocalTime(e);
    case Action:
        return HistoryActionText(e.action, m_texts);
    case Type:
        return e.typeName;
    case Outcome:
        return HistoryOutcomeText(e.outcome, m_texts);
    case File:
        return EscapeControlCharacters(e.file);
    default:
        return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Heading& h = kHeadings[static_cast<std::size_t>(section)];
    return m_texts.window(QStringLiteral("thistoryform.%1.caption").arg(QLatin1String(h.key)),
                          QString::fromUtf8(h.german));
}

bool HistoryTableModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_history && !m_atEnd;
}

void HistoryTableModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    std::vector<HistoryEntry> page;
    if (m_rows.empty() || !readPage(m_rows.back().id, page) || page.empty())
        return;
    const int first = rowCount();
    // The range is inclusive: 50 new rows behind 200 are rows 200 to 249.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(page.size()) - 1);
    m_rows.insert(m_rows.end(), page.begin(), page.end());
    endInsertRows();
}
