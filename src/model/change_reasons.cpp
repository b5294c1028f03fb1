/*
 * Gets the reason for a change from the user through UserMessages and keeps it for later readers
 * of current(). An accepted answer also becomes the next suggestion, so both are replaced
 * together; a cancelled or refused question alters neither. The wording is looked up in Texts by
 * key, with the German string passed along.
 */
#include "model/change_reasons.h"

#include "base/texts.h"
#include "base/user_messages.h"

#include <array>

namespace {

struct ChangeWord
{
    ChangeReasons::Change change;
    const char* key;
    const char* german;
};

// Each Change value needs a row here, as changeText() returns an empty string for one without. The
// key completes the text name: Write looks up "audit.change.write".
constexpr std::array<ChangeWord, 5> kChanges = {{
    {ChangeReasons::Change::Write, "write", "Konfiguration schreiben"},
    {ChangeReasons::Change::TrimWrite, "trim", "Abgleich schreiben"},
    {ChangeReasons::Change::Restore, "restore", "Konfiguration wiederherstellen"},
    {ChangeReasons::Change::OutputTest, "test", "Ausgangstest"},
    {ChangeReasons::Change::Calibration, "calibration", "Kalibrierung"},
}};

} // namespace

ChangeReasons::ChangeReasons(UserMessages& messages, const Texts& texts)
    : m_messages(messages), m_texts(texts)
{
}

void ChangeReasons::setPreset(const AuditReason& reason)
{
    m_suggestion = reason;
    m_current = reason;
}

bool ChangeReasons::ask(Change change)
{
    const std::optional<AuditReason> answer =
        m_messages.askReason({changeText(change), m_suggestion, m_required});
    if (!answer)
        return false;
    // Tested before anything is stored, so a refused answer leaves the earlier reason in place.
    if (m_required && answer->isEmpty()) {
        m_messages.showMessage(missingText());
        return false;
    }
    m_current = *answer;
    m_current.text = m_current.text.trimmed();
    // Offered again next time: output tests come several in a row.
    m_suggestion = m_current;
    return true;
}

QString ChangeReasons::changeText(Change change) const
{
    for (const ChangeWord& w : kChanges)
        if (w.change == change)
            return m_texts.window(QStringLiteral("audit.change.") + QLatin1String(w.key),
                                  QString::fromUtf8(w.german));
    return {};
}

QString ChangeReasons::missingText() const
{
    return m_texts.window(QStringLiteral("audit.reasonmissing"),
                          QString::fromUtf8("Ein Grund ist vorgeschrieben (Einstellung "
                                            "audit/requireReason). Es wurde nichts gesendet."));
}

void ChangeReasons::askEveryText() const
{
    // The returned strings are dropped, since only the lookups matter here.
    for (const ChangeWord& w : kChanges)
        changeText(w.change);
    missingText();
    AskAuditReasonTexts(m_texts);
}
