#pragma once

#include "history/history_entry.h"

#include <QString>
#include <QStringList>

#include <vector>

class Texts;

/// One action or outcome the history keeps, with the words the technician reads for it.
struct HistoryChoice
{
    QLatin1String value; ///< as stored: "read", "verified"
    const char* key;     ///< catalogue key below the history window's
    const char* german;
};

/// The actions and the outcomes, in the order the window offers them as filters.
const std::vector<HistoryChoice>& HistoryActions();
const std::vector<HistoryChoice>& HistoryOutcomes();
/// An action's or an outcome's words; the stored value for one the program does not know.
QString HistoryActionText(const QString& action, const Texts& texts);
QString HistoryOutcomeText(const QString& outcome, const Texts& texts);

/// An entry's time as the window shows it: local, with its offset ("2026-12-30 23:55:36").
QString HistoryLocalTime(const HistoryEntry& entry);

/// What a payload does, in words: "Analogausgang 1 → 20 mA", "ZK-Abgleich = 1,2 %"; empty for
/// a payload that is no output test or trim.
QString HistoryCommandText(const HistoryEntry& entry, const Texts& texts);

/// The transmitter of an entry as lists show it: its serial number, or "nicht identifiziert"
/// with its path; empty for an entry from before the transmitters were recorded.
QString HistoryTransmitterText(const HistoryEntry& entry, const Texts& texts);
/// The account, led by its display name when it has one: "Anna Berg (anna)".
QString HistoryUserText(const HistoryEntry& entry);
/// The reason in words ("Wartung: Sensor getauscht"); empty when none was given.
QString HistoryReasonText(const HistoryEntry& entry, const Texts& texts);
/// "Caption: old → new unit" for each field the entry changed.
QStringList HistoryChangeLines(const HistoryEntry& entry, const Texts& texts);

/// The details of an entry in plain words, line by line: when (local time, with UTC), what and
/// how it ended, the transmitter, who, the file, the message, the command or the configuration
/// it carried (changed fields first, then every field the transmitter receives, as the window
/// shows them). Bytes appear only for a block that could not be decoded.
QStringList HistoryDetailLines(const HistoryEntry& entry, const Texts& texts);

/// Asks the texts for every word the details use (for the translation template).
void AskHistoryDetailTexts(const Texts& texts);
