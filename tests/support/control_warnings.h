#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

/// Lookups of control names that are not in the table are warnings of this category.
inline constexpr const char* kControlsCategory = "konfig.controls";
/// Texts asked for that the translation template does not list are warnings of this one.
inline constexpr const char* kTextsCategory = "konfig.texts";

struct ControlWarningHook
{
    QtMessageHandler previous = nullptr;
    QStringList* caught = nullptr;
};

inline ControlWarningHook& controlWarningHook()
{
    static ControlWarningHook hook;
    return hook;
}

inline void controlWarningHandler(QtMsgType type, const QMessageLogContext& context,
                                  const QString& message)
{
    ControlWarningHook& hook = controlWarningHook();
    if (context.category && std::strcmp(context.category, kTextsCategory) == 0) {
        ADD_FAILURE() << "a text no catalogue can translate: " << qPrintable(message);
        return;
    }
    if (context.category && std::strcmp(context.category, kControlsCategory) == 0) {
        if (hook.caught)
            hook.caught->append(message);
        else
            ADD_FAILURE() << "lookup of an unknown control: " << qPrintable(message);
        return;
    }
    if (hook.previous)
        hook.previous(type, context, message);
}

/// Makes every test fail that looks up a control name the table does not have, or that asks
/// for a text the translation template does not list (see Texts::setTemplateKeys).
inline void failOnUnknownControls()
{
    controlWarningHook().previous = qInstallMessageHandler(controlWarningHandler);
}

/// While in scope, unknown-control warnings are collected instead of failing the test.
class CaughtControlWarnings
{
  public:
    CaughtControlWarnings() { controlWarningHook().caught = &m_messages; }
    ~CaughtControlWarnings() { controlWarningHook().caught = nullptr; }
    CaughtControlWarnings(const CaughtControlWarnings&) = delete;
    CaughtControlWarnings& operator=(const CaughtControlWarnings&) = delete;

    const QStringList& messages() const { return m_messages; }

  private:
    QStringList m_messages;
};

} // namespace testsupport
