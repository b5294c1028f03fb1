#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

/// The named log lists of the program. The window that shows a list owns nothing of it: every
/// writer appends here and the windows mirror the lists.
enum class LogList {
    IntroMemoLog,        ///< the start window's own MemoLog
    MemoLog,             ///< log window, running log
    MemoSend,            ///< log window, hex dumps of sent reports
    MemoEmpf,            ///< log window, only ever cleared
    MemoCRC_Last,        ///< log window, "CRC Send: " lines
    MemoCRC_Konfig_Empf, ///< log window, checksum lines of a received block
    MemoCRC_Konfig_send, ///< log window, checksum line of a sent block
    Memo_CRC_Debug,      ///< log window, the latest checksum computation only
    Memo1,               ///< the configuration window's hidden list
};
inline constexpr int kLogListCount = 9;

class Logs : public QObject
{
    Q_OBJECT
  public:
    /// Each list keeps its newest lines only, so a long session's memory stays flat.
    static constexpr int kMaxLogLines = 10000;

    explicit Logs(QObject* parent = nullptr);

    void append(LogList list, const QString& line);
    /// Appends the hex dump lines of `bytes` (eight bytes a line).
    void appendHexDump(LogList list, QByteArrayView bytes);
    void clear(LogList list);
    /// Empties the six traffic lists of the log window (not Memo_CRC_Debug).
    void clearTraffic();

    const QStringList& lines(LogList list) const;
    /// The control name of a list, e.g. "MemoCRC_Last"; the start window's list is "IntroMemoLog".
    static QString name(LogList list);

  signals:
    void appended(LogList list, const QString& line);
    void cleared(LogList list);

  private:
    std::array<QStringList, kLogListCount> m_lists;
};
