/*
 * Holds the lines of the named log lists and tells listeners about changes. Writers go through
 * append or clear, which change the list first and then emit, so a slot called directly already
 * reads the new state through lines().
 */
#include "base/logs.h"

#include "base/crc.h"

namespace {
// The enumerator's value is the array index, so the enumerators must run from 0 without gaps and
// stay below kLogListCount.
int slot(LogList list)
{
    return static_cast<int>(list);
}
} // namespace

// Fills the lists directly, without signals: nothing can be connected to the object yet.
Logs::Logs(QObject* parent) : QObject(parent)
{
    // Until first cleared, the log window's traffic lists show a placeholder line.
    for (LogList l : {LogList::MemoLog, LogList::MemoSend, LogList::MemoEmpf, LogList::MemoCRC_Last,
                      LogList::MemoCRC_Konfig_Empf})
        m_lists[slot(l)] << name(l);
    m_lists[slot(LogList::MemoCRC_Konfig_send)] << QStringLiteral("Memo1");
}

void Logs::append(LogList list, const QString& line)
{
    QStringList& lines = m_lists[slot(list)];
    lines.append(line);
    if (lines.size() > kMaxLogLines)
        lines.removeFirst();
    emit appended(list, line);
}

void Logs::appendHexDump(LogList list, QByteArrayView bytes)
{
    // Goes through append, so the limit and the signal apply to every dump line.
    for (const QString& line : HexDump(bytes))
        append(list, line);
}

void Logs::clear(LogList list)
{
    m_lists[slot(list)].clear();
    emit cleared(list);
}

void Logs::clearTraffic()
{
    for (LogList l : {LogList::MemoLog, LogList::MemoSend, LogList::MemoEmpf, LogList::MemoCRC_Last,
                      LogList::MemoCRC_Konfig_Empf, LogList::MemoCRC_Konfig_send})
        clear(l);
}

const QStringList& Logs::lines(LogList list) const
{
    return m_lists[slot(list)];
}

QString Logs::name(LogList list)
{
    switch (list) {
    case LogList::IntroMemoLog:
        return QStringLiteral("IntroMemoLog");
    case LogList::MemoLog:
        return QStringLiteral("MemoLog");
    case LogList::MemoSend:
        return QStringLiteral("MemoSend");
    case LogList::MemoEmpf:
        return QStringLiteral("MemoEmpf");
    case LogList::MemoCRC_Last:
        return QStringLiteral("MemoCRC_Last");
    case LogList::MemoCRC_Konfig_Empf:
        return QStringLiteral("MemoCRC_Konfig_Empf");
    case LogList::MemoCRC_Konfig_send:
        return QStringLiteral("MemoCRC_Konfig_send");
    case LogList::Memo_CRC_Debug:
        return QStringLiteral("Memo_CRC_Debug");
    case LogList::Memo1:
        return QStringLiteral("Memo1");
    }
    // Reached only by a value outside the enumeration.
    return {};
}
