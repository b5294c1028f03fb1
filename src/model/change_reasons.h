#pragma once

#include "base/audit_reason.h"

#include <QString>

class Texts;
class UserMessages;

/// The reason asked before every change the transmitter gets: a configuration written or
/// restored, a trim written, an output forced. Optional unless required (the setting
/// audit/requireReason); then a change without one is refused and nothing is sent. The reason
/// given stays current for the transfers of that change, which the history records with it.
class ChangeReasons
{
  public:
    enum class Change { Write, TrimWrite, Restore, OutputTest, Calibration };

    ChangeReasons(UserMessages& messages, const Texts& texts);

    void setRequired(bool required) { m_required = required; }
    bool required() const { return m_required; }
    /// Given beforehand (konfig-cli --reason): the answer where no one is asked, and the
    /// suggestion where someone is.
    void setPreset(const AuditReason& reason);

    /// Asks before `change`. False when the user cancelled, or when a reason is required and
    /// none was given (the user is told, nothing is to be sent); true makes the answer current.
    [[nodiscard]] bool ask(Change change);
    /// The reason of the change under way; empty when none was given.
    const AuditReason& current() const { return m_current; }

    /// What the question names for a change ("Konfiguration schreiben").
    QString changeText(Change change) const;
    /// The message when a required reason is missing.
    QString missingText() const;
    /// Asks the texts for every text used here (for the translation template).
    void askEveryText() const;

  private:
    UserMessages& m_messages;
    const Texts& m_texts;
    AuditReason m_current;
    AuditReason m_suggestion;
    bool m_required = false;
};
