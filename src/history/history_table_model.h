#pragma once

#include "history/transfer_history.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

class Texts;

/// The history as the window lists it: newest first, in pages of kPageSize read as the view
/// scrolls (canFetchMore / fetchMore, each page one query with LIMIT after the last id shown),
/// and only the columns listed; a row's whole entry is read when it is asked for. So opening
/// the window costs the same with a million entries as with ten.
class HistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT
  public:
    enum Column { Time, Action, Type, Outcome, File, ColumnCount };
    static constexpr int kPageSize = 200;
    /// Matching entries are counted up to this many; beyond, the count says "more than".
    static constexpr qint64 kCountLimit = 10000;

    /// `history` may be nullptr when none is kept: the model is then empty.
    HistoryTableModel(TransferHistory* history, const Texts& texts, QObject* parent = nullptr);

    /// Lists what `filter` lets through (its limit and page are the model's own) from the
    /// newest entry on. False when the history could not be read (error() says why).
    [[nodiscard]] bool setFilter(const HistoryFilter& filter);
    /// The same filter again, from the newest entry.
    [[nodiscard]] bool refresh() { return setFilter(m_filter); }
    const HistoryFilter& filter() const { return m_filter; }

    /// How many entries the filter lets through, at most kCountLimit; nothing when unknown.
    std::optional<qint64> matching() const { return m_matching; }
    QString error() const { return m_error; }

    /// The listed columns of a row (id, time, action, type, outcome, file).
    const HistoryEntry& listed(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    /// Every column of a row's entry, read from the history.
    [[nodiscard]] HistoryLookup entry(int row, HistoryEntry& out);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  signals:
    /// A page could not be read; `error` says why.
    void readFailed(const QString& error);

  private:
    /// The next page of entries older than `beforeId` (0: from the newest).
    bool readPage(qint64 beforeId, std::vector<HistoryEntry>& page);

    TransferHistory* m_history;
    const Texts& m_texts;
    HistoryFilter m_filter;
    std::vector<HistoryEntry> m_rows;
    std::optional<qint64> m_matching;
    QString m_error;
    bool m_atEnd = true;
};
