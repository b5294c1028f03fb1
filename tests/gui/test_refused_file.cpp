// A file the loader refuses never becomes the current file, whichever way it came: the file
// menu, the command line or a later start handing it over.

#include "gui/test_program_support.h"

#include "config/ini_document.h"
#include "gui/editor/main_form.h"
#include "model/editor_model.h"

#include <QAction>
#include <QLabel>

using namespace programtest;

namespace {

// The value is written with a decimal comma and must be read as 50.5.
const QByteArray kGoodFile = "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n\r\n"
                             "[LED]\r\ngruen_bis=50,5\r\n";

// Starts each test with the configuration window open on a simulated device and a good file on
// disk that has not been loaded yet.
class RefusedFileTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // The store has to be filled before start(), which brings up the program that reads it.
        // The 1 is the position in the device list, the same one openConfiguration() picks below,
        // while start() takes the type code.
        TemporarySettings::remember(0, 1); // "VKT-2x Analog", code 8
        start(8);
        openConfiguration(1);
        ASSERT_TRUE(gui->mainForm().isVisible());
        m_good = m_dir.filePath(QStringLiteral("anlage.kez"));
        write(m_good, kGoodFile);
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        // The file is closed when f goes out of scope, so the bytes are on disk once this returns.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened looks the same as an empty one, so callers compare with
        // contents that are not empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    double greenTo() const { return bench->editor().value(QStringLiteral("FloatSpinEdit_gr_max")); }
    /// What the window shows of its file: name, status panel 1, "Speichern", caption.
    QString fileState()
    {
        // Joined into one string so that a single comparison catches a change in any part. With no
        // file loaded it reads "|Configname|off|Konfiguration - VKT-2x Analog".
        MainForm& form = gui->mainForm();
        return bench->editor().fileName() + '|' + find<QLabel>(form, "StatusPanel1")->text() + '|' +
               (find<QAction>(form, "Speichern1")->isEnabled() ? "on" : "off") + '|' +
               form.windowTitle();
    }

    /// Types a shortcut into the configuration window, as the technician does.
    void press(QKeyCombination keys)
    {
        MainForm& form = gui->mainForm();
        // Shortcuts are matched only in the active window, so the key press has to wait for the
        // activation.
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, keys.key(), keys.keyboardModifiers());
    }

    QTemporaryDir m_dir;
    QString m_good;
};

TEST_F(RefusedFileTest, NeitherTheWindowsValuesNorItsFileChangeAndCtrlSSavesTheCurrentFile)
{
    const QString foreign = m_dir.filePath(QStringLiteral("fremd.kez"));
    // A well-formed file of another program. Its 12 would show up in the window if the values were
    // taken over before the type is checked.
    write(foreign, "[Prog]\r\nType=Other\r\n[LED]\r\ngruen_bis=12\r\n");
    const QString noConfiguration = m_dir.filePath(QStringLiteral("bild.kez"));
    // The length is given because the data contains zero bytes, at the first of which a plain
    // string would end: 8 + 4 + 4 = 16 bytes.
    write(noConfiguration, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString folder = m_dir.filePath(QStringLiteral("ordner.kez"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("ordner.kez")));

    FileRoutes ways(*gui, messages.openAnswers);
    ASSERT_TRUE(ways.listening());
    const QStringList refused = {foreign, noConfiguration, folder};
    for (const auto& [route, open] : ways.routes) {
        SCOPED_TRACE(route);
        // Every route starts from the good file as the current one, so there is something a
        // refused file could displace.
        open(m_good);
        ASSERT_EQ(bench->editor().fileName(), m_good);
        ASSERT_DOUBLE_EQ(greenTo(), 50.5);
        // Set as the user would, which marks the configuration as modified. 42 appears in none of
        // the files, so it can only come from the window.
        bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_gr_max"), 42);
        const QString before = fileState();
        for (const QString& path : refused) {
            SCOPED_TRACE(path.toStdString());
            // Emptied for each file, so the count of one belongs to this refusal alone.
            messages.messages.clear();
            // Asked about the unsaved change first; "Verwerfen" lets the file be tried.
            messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
            open(path);
            EXPECT_EQ(messages.messages.size(), 1) << messages.messages.join('|').toStdString();
            EXPECT_EQ(fileState(), before);
            // The change outlives the answer "Verwerfen": it may be dropped only once another file
            // has really been loaded.
            EXPECT_DOUBLE_EQ(greenTo(), 42);
            EXPECT_TRUE(bench->editor().isModified());
        }
        // Ctrl+S writes the window's values to the current file, never to a refused one.
        press(Qt::CTRL | Qt::Key_S);
        EXPECT_EQ(IniDocument::fromBytes(bytesOf(m_good)).value("LED", "gruen_bis"), "42");
        EXPECT_EQ(IniDocument::fromBytes(bytesOf(foreign)).value("Prog", "Type"), "Other");
        EXPECT_EQ(bytesOf(noConfiguration).size(), 16);
        // Ctrl+S has just put 42 into the good file, and the next route expects to read 50.5 from
        // it.
        write(m_good, kGoodFile);
    }
}

TEST_F(RefusedFileTest, WithoutACurrentFileSpeichernStaysOffAndSavingAsksForAName)
{
    const QString foreign = m_dir.filePath(QStringLiteral("fremd.kez"));
    const QByteArray foreignBytes = "[Prog]\r\nType=Other\r\n";
    write(foreign, foreignBytes);
    gui->openConfigFile(foreign);
    // The refused file leaves no name behind, so the window looks as it does before any file was
    // opened.
    EXPECT_EQ(fileState(), "|Configname|off|Konfiguration - VKT-2x Analog");

    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_gr_max"), 42);
    // With "Speichern" off the shortcut does nothing: it neither writes to the refused file nor
    // asks for a name.
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(bytesOf(foreign), foreignBytes);
    EXPECT_TRUE(messages.filters.isEmpty());

    // Chosen without an extension; saving adds ".kez", and the full name becomes the current file.
    const QString chosen = m_dir.filePath(QStringLiteral("neu"));
    messages.saveAnswers = {chosen};
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    EXPECT_EQ(bench->editor().fileName(), chosen + ".kez");
    EXPECT_EQ(IniDocument::fromBytes(bytesOf(chosen + ".kez")).value("LED", "gruen_bis"), "42");
    EXPECT_EQ(bytesOf(foreign), foreignBytes);
}

} // namespace
