#pragma once

#include "base/user_messages.h"
#include "gui/editor/main_form.h"
#include "gui/shell/program.h"
#include "gui/shell/single_instance.h"
#include "link/hid_link.h"
#include "model/app_state.h"
#include "shell/workbench.h"
#include "support/test_folders.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace programtest {

/// The catalogues shipped with the program.
inline QString shippedLanguages()
{
    return QDir(testsupport::sourceFolder()).filePath(QStringLiteral("languages"));
}

/// Fills `folder` with the shipped German catalogue and an English one made of `entries`
/// (PO entries after the header); false when a file cannot be written.
inline bool writeLanguages(const QTemporaryDir& folder, const QByteArray& entries)
{
    if (!QFile::copy(QDir(shippedLanguages()).filePath(QStringLiteral("konfigsoftware.de.po")),
                     folder.filePath(QStringLiteral("konfigsoftware.de.po"))))
        return false;
    QFile en(folder.filePath(QStringLiteral("konfigsoftware.en.po")));
    if (!en.open(QIODevice::WriteOnly))
        return false;
    en.write("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" + entries);
    return en.flush();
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
        // As UserSettings() opens it: the default format, which the constructor chose above.
        return std::make_unique<QSettings>(QSettings::defaultFormat(), QSettings::UserScope,
                                           QStringLiteral("KEZ"), QStringLiteral("Konfigsoftware"));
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

template <typename T> T* find(QWidget& window, const char* name)
{
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

/// The whole program on a simulated transmitter with a private settings store. The poll timer
/// is stopped after the start so tests drive each poll themselves.
class ProgramFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.valid());
        ASSERT_TRUE(TemporarySettings::store()->fileName().startsWith(m_settings.path()));
    }
    void TearDown() override
    {
        gui.reset();
        bench.reset();
    }

    /// `historyPath`: where the history of transfers is kept; empty: none is kept.
    void start(const WorkbenchOptions& options, const QString& languages = shippedLanguages(),
               const QString& historyPath = QString())
    {
        bench = std::make_unique<Workbench>(options, *userMessages);
        if (!historyPath.isEmpty())
            bench->keepHistory(historyPath);
        ProgramGuiOptions guiOptions;
        guiOptions.intro = {QStringList{languages}, QStringLiteral("konfigsoftware")};
        gui = std::make_unique<ProgramGui>(*bench, guiOptions);
        bench->state().setPolling(false);
        gui->show();
    }
    void start(int type = 1, const QString& languages = shippedLanguages())
    {
        start(simulated(type), languages);
    }

    /// Unlocks the selection, picks a list item as the technician and presses Start.
    void openConfiguration(int listIndex)
    {
        gui->intro().StartTimerTimer();
        find<QComboBox>(gui->intro(), "CB_Gereateauswahl")->setCurrentIndex(listIndex);
        QTest::mouseClick(find<QPushButton>(gui->intro(), "BitBtn1"), Qt::LeftButton);
    }

    bool selectionEnabled()
    {
        return find<QComboBox>(gui->intro(), "CB_Gereateauswahl")->isEnabled() &&
               find<QPushButton>(gui->intro(), "BitBtn1")->isEnabled();
    }

    TemporarySettings m_settings;
    RecordingUserMessages messages;
    /// What the program asks and tells through; the recorder unless a test shows real boxes.
    UserMessages* userMessages = &messages;
    std::unique_ptr<Workbench> bench;
    std::unique_ptr<ProgramGui> gui;
};

/// The three ways a file reaches the running program: "Öffnen" with the file dialog answered
/// by it, the command line, and a later start handing it over through the instance's socket.
class FileRoutes
{
  public:
    struct Route
    {
        const char* name;
        std::function<void(const QString& path)> open;
    };

    /// `openAnswers` is what the file dialog answers from; `beforeHandOver` runs before each
    /// hand-over (to leave an unsaved change, say).
    FileRoutes(ProgramGui& gui, QStringList& openAnswers, std::function<void()> beforeHandOver = {})
        : m_key(QStringLiteral("test-routes-%1").arg(QCoreApplication::applicationPid())),
          m_running(m_key), m_listening(m_running.listen()),
          m_handedOver(&m_running, &SingleInstance::commandLineReceived)
    {
        gui.takeHandOvers(m_running);
        routes = {
            {"Öffnen",
             [&gui, &openAnswers](const QString& path) {
                 openAnswers = {path};
                 find<QAction>(gui.mainForm(), "ffnen1")->trigger();
             }},
            {"command line", [&gui](const QString& path) { gui.openConfigFile(path); }},
            {"second start",
             [this, beforeHandOver](const QString& path) {
                 if (beforeHandOver)
                     beforeHandOver();
                 const qsizetype before = m_handedOver.count();
                 SingleInstance later(m_key);
                 ASSERT_TRUE(later.handOverToRunning({QStringLiteral("konfigsoftware"), path}));
                 ASSERT_TRUE(waitFor([&] { return m_handedOver.count() > before; }));
             }},
        };
    }

    bool listening() const { return m_listening; }
    std::vector<Route> routes;

  private:
    QString m_key;
    SingleInstance m_running;
    bool m_listening;
    QSignalSpy m_handedOver;
};

} // namespace programtest
