#pragma once

#include "base/logs.h"

#include <QAbstractListModel>
#include <QListView>

/// One list of Logs as rows. It follows Logs only while live (a view shows it), so a hidden
/// list costs nothing per appended line; going live again catches up with one reset.
class LogListModel : public QAbstractListModel
{
    Q_OBJECT
  public:
    LogListModel(const Logs& logs, LogList list, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// Live: rows are inserted and removed as Logs changes. Not live: no signals at all, so
    /// no view may be attached meanwhile.
    void setLive(bool live);
    bool isLive() const { return m_live; }
    /// Characters of the longest line seen since the list was last emptied.
    qsizetype longestLine() const { return m_longest; }

  signals:
    /// The longest line grew: rows need to be wider.
    void widened();

  private:
    void lineAppended(LogList list, const QString& line);
    void listCleared(LogList list);
    void measureAll();

    const Logs& m_logs;
    const LogList m_list;
    bool m_live = false;
    // Rows the views know: Logs' lines, with a line just dropped at the head still counted and
    // a line just appended at the tail not yet counted while they are told of each.
    int m_droppedHead = 0;
    int m_pendingTail = 0;
    int m_lastRows = 0;
    qsizetype m_longest = 0;
    QMetaObject::Connection m_appendedConnection;
    QMetaObject::Connection m_clearedConnection;
};

/// A read-only log list: one uniform row per line, in a fixed-pitch font. Lines can be selected
/// (extended selection) and copied (Ctrl+C or the context menu). The view attaches to its model
/// only while it is visible.
class LogView : public QListView
{
    Q_OBJECT
  public:
    LogView(const Logs& logs, LogList list, QWidget* parent = nullptr);

    const LogListModel& logModel() const { return *m_model; }
    /// The rows of the list, one per line.
    QString toPlainText() const;
    /// The selected rows in list order, one per line.
    QString selectedText() const;
    /// Puts the selected rows on the clipboard.
    void copySelection();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void attach(bool attached);

    LogListModel* m_model;
    // Whether the view keeps the newest line in sight as lines arrive.
    bool m_followEnd = true;
};
