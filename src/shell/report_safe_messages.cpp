/*
 * Wraps another UserMessages and passes calls on to it, delaying only plain messages raised during
 * a hand-off. Those go through the event loop of the context object's thread; calls that return an
 * answer run directly. The target and context are held by reference and must outlive their use
 * here.
 */
#include "shell/report_safe_messages.h"

#include <QMetaObject>

ReportSafeMessages::ReportSafeMessages(UserMessages& target, std::function<bool()> inHandOff,
                                       QObject& context)
    : m_target(target), m_inHandOff(std::move(inHandOff)), m_context(context)
{
}

void ReportSafeMessages::showMessage(const QString& text)
{
    if (!m_inHandOff()) {
        m_target.showMessage(text);
        return;
    }
    // The lambda captures the target and a copy of the text but not this object, so a waiting
    // message does not depend on the wrapper still existing.
    UserMessages* target = &m_target;
    QMetaObject::invokeMethod(
        &m_context, [target, text] { target->showMessage(text); }, Qt::QueuedConnection);
}

bool ReportSafeMessages::askYesNo(const QString& title, const QString& text)
{
    return m_target.askYesNo(title, text);
}

QString ReportSafeMessages::chooseOpenFile(const QString& filter)
{
    // The start place is set on this wrapper, but the target opens the dialog, so it must be
    // passed on beforehand.
    m_target.setFileDialogStart(fileDialogStart());
    return m_target.chooseOpenFile(filter);
}

QString ReportSafeMessages::chooseSaveFile(const QString& filter)
{
    m_target.setFileDialogStart(fileDialogStart());
    return m_target.chooseSaveFile(filter);
}

std::optional<int> ReportSafeMessages::chooseColor()
{
    return m_target.chooseColor();
}

bool ReportSafeMessages::openUrl(const QString& url)
{
    return m_target.openUrl(url);
}

UserMessages::UnsavedChoice ReportSafeMessages::askSaveDiscardCancel(const QString& title,
                                                                     const QString& text)
{
    return m_target.askSaveDiscardCancel(title, text);
}

std::optional<AuditReason> ReportSafeMessages::askReason(const ReasonQuestion& question)
{
    return m_target.askReason(question);
}
