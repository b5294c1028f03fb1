#pragma once

#include "history/history_entry.h"

#include <QString>

#include <memory>
#include <optional>

class CalibrationModel;
class ConfigReceiver;
class EditorModel;
class Logs;
class Texts;

/// The configuration a verified read or write of the history holds, decoded the way a read
/// answer is into a model of its own: the window's working copy and what the recorder knows
/// of the last read stay as they are. The window shows it and saves it as a file, and so does
/// `konfig-cli history export`.
class HistoryConfiguration
{
  public:
    explicit HistoryConfiguration(const Texts& texts);
    ~HistoryConfiguration();
    HistoryConfiguration(const HistoryConfiguration&) = delete;
    HistoryConfiguration& operator=(const HistoryConfiguration&) = delete;

    /// Whether an entry holds a configuration to decode: a verified read or write with its block.
    static bool holdsConfiguration(const HistoryEntry& entry);
    /// The entry's block as the read answer the receiver takes.
    static QByteArray readAnswerOf(const HistoryEntry& entry);

    /// Decodes the entry's block for its type. False, with the reason in `error`, for an entry
    /// without a verified configuration or one that does not decode.
    [[nodiscard]] bool decode(const HistoryEntry& entry, QString* error);
    /// The decoded configuration (laid out for the entry's type).
    const EditorModel& model() const { return *m_model; }
    int typeCode() const { return m_typeCode; }

    /// Saves the decoded configuration as a .kez file (".kez" is appended unless the name ends
    /// in it), replacing the file as a whole. The path written, or nothing with the reason.
    [[nodiscard]] std::optional<QString> save(const QString& path, QString* error) const;

  private:
    const Texts& m_texts;
    std::unique_ptr<EditorModel> m_model;
    std::unique_ptr<CalibrationModel> m_calibration;
    std::unique_ptr<Logs> m_logs;
    std::unique_ptr<ConfigReceiver> m_receiver;
    int m_typeCode = 0;
};
