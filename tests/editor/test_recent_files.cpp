/*
 * Checks the list of recently used configuration files, the file name suggested for saving, and
 * the folder in which the file dialogs start. The fixture points the settings store at a temporary
 * folder, so list objects created one after another in a test share their entries through that
 * store. Dialog answers are queued in the recording messages object before an action runs, and
 * what the action showed is read back from it afterwards.
 */
#include "editor/recent_files.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "editor/config_file_actions.h"
#include "model/editor_model.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The settings store in a temporary folder for the test's lifetime.
class RecentFilesTest : public ::testing::Test
{
  protected:
    // The paths must be set before a test body creates its first list, or that list would work on
    // the settings of the user running the tests.
    RecentFilesTest()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        model.setDeviceType(9);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
    }

    // Creates a real file with only a [Prog] section and returns its path. The file object closes
    // at the return, so the content is on disk before a caller opens it.
    QString file(const QString& name)
    {
        const QString path = m_files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n");
        return path;
    }

    QTemporaryDir m_settings;
    QTemporaryDir m_files;
    Texts texts;
    // Built from the texts, so it must stay declared after them.
    EditorModel model{texts};
    RecordingUserMessages messages;
};

} // namespace

TEST(SuggestedFileName, TypeAndDate)
{
    const QDate day(2026, 12, 21);
    const struct
    {
        int code;
        const char* name;
    } cases[] = {
        {9, "WOX40_2026-12-21.kez"},
        {1, "VKT-LED_2026-12-21.kez"},
        {7, "VKT-2x_Analog_1000mS_2026-12-21.kez"},
        {10, "WOX40_1000mS_2026-12-21.kez"},
        {2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SuggestedFileName(c.code, day), QLatin1String(c.name)) << c.code;
}

TEST_F(RecentFilesTest, KeepsTheEightNewestOnceEachAndTheLastFolder)
{
    RecentFiles recent;
    EXPECT_TRUE(recent.files().isEmpty());
    EXPECT_TRUE(recent.lastFolder().isEmpty());
    QStringList paths;
    // Ten paths, two more than the list holds. None of these files is created, so adding must work
    // for a path that does not exist.
    for (int i = 0; i < 10; ++i)
        paths << m_files.filePath(QStringLiteral("f%1.kez").arg(i));
    for (const QString& p : paths)
        recent.add(p);
    recent.add(paths.at(5));
    // After ten additions the list runs from f9 down to f2, with f0 and f1 dropped. Adding f5
    // again moves it to the front instead of listing it twice.
    const QStringList expected = {paths[5], paths[9], paths[8], paths[7],
                                  paths[6], paths[4], paths[3], paths[2]};
    EXPECT_EQ(recent.files(), expected);
    // Kept in the store: a new list object reads the same.
    EXPECT_EQ(RecentFiles().files(), expected);
    EXPECT_EQ(recent.lastFolder(), m_files.path());
    recent.remove(paths[9]);
    EXPECT_EQ(recent.files().size(), 7);
}

TEST_F(RecentFilesTest, DialogsStartInTheLastFolderAndSuggestAName)
{
    ConfigFileActions actions(model, messages, [] { return 9; });
    actions.setRememberFiles(true);
    // Before any file: on Windows the user's Documents, not the working folder a Start-menu
    // entry gives (the program's own); elsewhere the dialog's own choice.
#ifdef Q_OS_WIN
    const QString first = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_FALSE(first.isEmpty());
#else
    const QString first;
#endif
    const QString suggested = SuggestedFileName(9, QDate::currentDate());
    actions.Speichernunter1Click(); // cancelled
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    const QString opened = file(QStringLiteral("anlage.kez"));
    // One answer for two open dialogs: the first takes it, the second finds none and counts as
    // cancelled.
    messages.openAnswers << opened;
    actions.ffnen1Click();
    EXPECT_EQ(actions.recentFiles().files(), QStringList{opened});

    actions.ffnen1Click(); // cancelled
    actions.Speichernunter1Click();
    // Cancelled dialogs are recorded too, in call order: save and open before any file was used,
    // then open and save in the folder of the opened file.
    EXPECT_EQ(messages.dialogStarts,
              (QStringList{first.isEmpty() ? suggested : QDir(first).filePath(suggested), first,
                           m_files.path(), QDir(m_files.path()).filePath(suggested)}));

    // Without remembering (the command-line tool) nothing goes on the list.
    ConfigFileActions quiet(model, messages, [] { return 9; });
    EXPECT_TRUE(quiet.SaveConfigFile(m_files.filePath(QStringLiteral("cli.kez"))));
    // The new object reads the same store, so it still lists the opened file, but not the one just
    // saved.
    EXPECT_EQ(quiet.recentFiles().files(), QStringList{opened});
}

TEST_F(RecentFilesTest, AFileThatIsGoneIsSaidAndTakenOff)
{
    ConfigFileActions actions(model, messages, [] { return 9; });
    actions.setRememberFiles(true);
    const QString kept = file(QStringLiteral("kept.kez"));
    const QString gone = file(QStringLiteral("gone.kez"));
    ASSERT_TRUE(actions.SaveConfigFile(kept));
    ASSERT_TRUE(actions.SaveConfigFile(gone));
    // Deleted only after both saves have put their paths on the list.
    ASSERT_TRUE(QFile::remove(gone));

    const QString before = model.fileName();
    actions.openRecent(gone);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().contains(QDir::toNativeSeparators(gone)));
    EXPECT_EQ(actions.recentFiles().files(), QStringList{kept});
    EXPECT_EQ(model.fileName(), before); // nothing was opened

    actions.openRecent(kept);
    // The count covers the whole test, so still one means that opening the existing file reported
    // nothing.
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(model.fileName(), kept);
}
