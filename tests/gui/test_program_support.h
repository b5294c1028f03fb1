#pragma once

#include "link/hid_link.h"
#include "shell/user_messages.h"
#include "shell/workbench.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace programtest {

/// The catalogues shipped with the program.
inline QString shippedLanguages()
{
    return QDir(QStringLiteral(KONFIG_SOURCE_DIR)).filePath(QStringLiteral("languages"));
}

/// Points the per-user settings store at a fresh temporary folder for the lifetime of the
/// object, so tests never touch the real store.
class TemporarySettings
{
  public:
    TemporarySettings()
    {
        // The program's store uses the native format, an INI file on this platform.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    bool valid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    /// The program's own store.
    static std::unique_ptr<QSettings> store()
    {
        return std::make_unique<QSettings>(QStringLiteral("KEZ"), QStringLiteral("Konfigsoftware"));
    }
    static void remember(int language, int device)
    {
        auto s = store();
        s->setValue(QStringLiteral("lang"), language);
        s->setValue(QStringLiteral("last"), device);
        s->sync();
    }

  private:
    QTemporaryDir m_dir;
};

/// Processes events until `done` holds or `ms` passed; the bound is generous because the
/// simulated transmitter answers through a real reader thread.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    return QTest::qWaitFor(done, ms);
}

inline WorkbenchOptions simulated(int type = 1)
{
    WorkbenchOptions options;
    options.simulate = true;
    options.simulatedType = type;
    return options;
}

/// Waits until the workbench's link has opened the simulated transmitter.
inline bool waitConnected(Workbench& bench)
{
    return waitFor([&bench] { return bench.link().IsConnected(); });
}

} // namespace programtest
