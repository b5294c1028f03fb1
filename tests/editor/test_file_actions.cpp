/*
 * Drives the menu actions for opening and saving configuration files against real files in a
 * temporary folder. Tests put answers into the recording messages object before an action and read
 * the questions, dialog filters and messages it collected afterwards. On success an action moves
 * values between model and file and updates the file name, status panels and "Speichern" item,
 * which `menuState()` joins into one text. A refused or failed action must leave that text and the
 * values alone. Records add up during a test, so loops clear them or compare differences.
 */
#include "editor/config_file_actions.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "config/ini_document.h"
#include "model/editor_model.h"
#include "support/file_faults.h"
#include "support/test_marks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The smallest file the tests open successfully. Its 33 differs from the 12 and 44 they enter, so
// the value in the model tells whether the file was loaded.
const QByteArray kValidFile =
    "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n\r\n[LED]\r\nrot_von=33\r\n";

class FileActionsTest : public ::testing::Test
{
  protected:
    // Laid out for type 8, the type `actions` is given too, and marked unmodified at the end, so
    // that a later `isModified()` reflects only what the test did.
    FileActionsTest()
    {
        model.setDeviceType(8);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
        model.markUnmodified();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed when `f` goes out of scope, so the bytes are on disk by the time the
        // helper returns.
        f.write(bytes);
    }
    QByteArray read(const QString& file)
    {
        QFile f(file);
        // A file that cannot be opened reads as empty, so a missing and an empty file look the
        // same here; tests that care check `exists()` as well.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// File name, both status panels and the "Speichern" item, as one text. The file panel
    /// shows the path natively (backslashes on Windows); here it is compared in Qt's form.
    QString menuState() const
    {
        const QString shown = model.text("StatusPanel1");
        EXPECT_EQ(shown, QDir::toNativeSeparators(shown));
        // Before any file is open this gives "|USB|Configname|off". After saving or opening a file
        // X it is "X||X|on": the first panel is emptied and the second shows the path.
        return model.fileName() + '|' + model.text("StatusPanel0") + '|' +
               QDir::fromNativeSeparators(shown) + '|' +
               (model.enabled("Speichern1") ? "on" : "off");
    }

    QTemporaryDir m_dir;
    // The order of the members counts: the model is built on the texts, and the actions on the
    // model and the messages, so each must be declared after what it refers to.
    Texts texts;
    EditorModel model{texts};
    RecordingUserMessages messages;
    ConfigFileActions actions{model, messages, [] { return 8; }};
};

TEST_F(FileActionsTest, SpeichernWithoutAFileNameAsksForOne)
{
    const QString before = menuState();
    EXPECT_EQ(before, "|USB|Configname|off");
    // Cancelled: nothing written, nothing changed.
    actions.Speichern1Click();
    EXPECT_EQ(menuState(), before);
    // One filter is recorded for each file dialog, so the list also shows how often the program
    // asked.
    EXPECT_EQ(messages.filters, QStringList{"Konfigurationsdatei|*.kez"});
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());

    // The answer has no extension, yet the file name and the panel must show the name that was
    // really written, with ".kez".
    messages.saveAnswers = {path("anlage")};
    actions.Speichern1Click();
    EXPECT_EQ(menuState(), path("anlage.kez") + "||" + path("anlage.kez") + "|on");
}

TEST_F(FileActionsTest, SpeichernUnterAppendsTheExtension)
{
    // The extension is added, never exchanged, and the comparison heeds case: "anlage.txt" becomes
    // "anlage.txt.kez", and even "Anlage.KEZ" gets a second ending.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"anlage", "anlage.kez"},
        {"zwei.kez", "zwei.kez"},
        {"anlage.txt", "anlage.txt.kez"},
        {"Anlage.KEZ", "Anlage.KEZ.kez"},
    };
    for (const auto& [chosen, written] : cases) {
        messages.saveAnswers = {path(QLatin1String(chosen))};
        model.setValue("FloatSpinEdit_r_min", 44);
        actions.Speichernunter1Click();
        const QString file = path(QLatin1String(written));
        EXPECT_EQ(IniDocument::fromBytes(read(file)).value("LED", "rot_von"), "44") << written;
        EXPECT_EQ(menuState(), file + "||" + file + "|on");
        EXPECT_FALSE(model.isModified());
    }
    EXPECT_FALSE(QFileInfo::exists(path("anlage.txt")));
    EXPECT_EQ(messages.filters.value(0), "Konfigurationsdatei|*.kez");
    // None of the four written names existed before, so the overwrite question must not have come
    // up.
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(FileActionsTest, OverwriteOnlyAfterYes)
{
    const QString file = path("anlage.kez");
    const QByteArray old = "[Extra]\r\nfoo=bar\r\n";
    // "No" has to go first: its branch expects the state from before any file was open, which a
    // successful save would change for the rest of the test.
    for (bool yes : {false, true}) {
        write(file, old);
        // The chosen name is "anlage", but the file in the way is "anlage.kez". The question comes
        // only if the check for an existing file uses the completed name.
        messages.saveAnswers = {path("anlage")};
        messages.yesNoAnswer = yes;
        actions.Speichernunter1Click();
        EXPECT_EQ(messages.questions.last(),
                  QString::fromUtf8("Überschreiben|Die Datei existiert schon, soll sie "
                                    "überschrieben werden?"));
        if (yes) {
            const IniDocument doc = IniDocument::fromBytes(read(file));
            EXPECT_EQ(doc.value("Prog", "Type"), "Konfigsoftware");
            // Saving over a file updates it and does not start from nothing: a section the program
            // does not know survives.
            EXPECT_EQ(doc.value("Extra", "foo"), "bar");
            EXPECT_EQ(model.fileName(), file);
        } else {
            EXPECT_EQ(read(file), old);
            EXPECT_EQ(menuState(), "|USB|Configname|off");
        }
    }
}

TEST_F(FileActionsTest, CancelledDialogsChangeNothing)
{
    const QString before = menuState();
    actions.Speichernunter1Click();
    actions.ffnen1Click();
    EXPECT_EQ(menuState(), before);
    // Both dialogs did open; with no answers set they count as cancelled.
    EXPECT_EQ(messages.filters.size(), 2);
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(FileActionsTest, OpenedNameIsKeptAndSavedWithTheExtension)
{
    const QString ini = path("messung.ini");
    write(ini, kValidFile);
    messages.openAnswers = {ini};
    // A text other than the starting one, to show that opening a file empties this panel whatever
    // it said before.
    model.setText("StatusPanel0", "USB Verbunden");
    actions.ffnen1Click();
    EXPECT_EQ(menuState(), ini + "||" + ini + "|on");
    EXPECT_EQ(model.value("FloatSpinEdit_r_min"), 33);
    EXPECT_FALSE(model.isModified());
    EXPECT_EQ(messages.filters, QStringList{"Konfigurationsdatei|*.kez"});

    actions.Speichern1Click();
    // Only ".kez" counts as the extension, so "messung.ini" is saved as "messung.ini.kez", which
    // becomes the current file. The opened file keeps its bytes.
    const QString kez = ini + ".kez";
    EXPECT_EQ(menuState(), kez + "||" + kez + "|on");
    EXPECT_EQ(IniDocument::fromBytes(read(kez)).value("LED", "rot_von"), "33");
    EXPECT_EQ(read(ini), kValidFile);
}

TEST_F(FileActionsTest, RelativeNameFromTheCommandLineIsShownWhole)
{
    // `xdg-open anlage.kez` in the home folder hands the program a relative name.
    const QString file = path("anlage.kez");
    write(file, kValidFile);
    QDir().mkpath(path("sub"));
    // The current folder belongs to the whole process, so it is noted here and put back after the
    // save; later tests would otherwise run inside a folder that has been deleted.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    // Both spellings must come down to the same absolute path, the second one with its "sub/.."
    // removed.
    for (const char* given : {"anlage.kez", "./sub/../anlage.kez"}) {
        SCOPED_TRACE(given);
        actions.openFile(QLatin1String(given));
        EXPECT_EQ(menuState(), file + "||" + file + "|on");
    }
    // Saved again, it stays the same file after the current folder has changed.
    ASSERT_TRUE(QDir::setCurrent(path("sub")));
    model.setValue("FloatSpinEdit_r_min", 44);
    actions.Speichern1Click();
    QDir::setCurrent(before);
    EXPECT_EQ(IniDocument::fromBytes(read(file)).value("LED", "rot_von"), "44");
    // Had the name been kept as given, saving from within "sub" would have created a second file
    // there.
    EXPECT_FALSE(QFileInfo::exists(path("sub/anlage.kez")));
}

TEST_F(FileActionsTest, RefusedFileNeverBecomesTheCurrentFile)
{
    const QString current = path("anlage.kez");
    write(current, kValidFile);
    const QString foreign = path("fremd.kez");
    const QByteArray foreignBytes = "[Prog]\r\nType=Anderes\r\n";
    write(foreign, foreignBytes);
    const QString missing = path("fehlt.kez");
    const QString folder = path("ordner.kez");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("ordner.kez"));
    // The window's own changes may go when asked; the refused file must not take their place.
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;

    // With no current file, and with one: the refused file takes neither's place.
    for (const QString& before : {QString(), current}) {
        if (!before.isEmpty()) {
            messages.openAnswers = {before};
            actions.ffnen1Click();
            ASSERT_EQ(model.fileName(), before);
        }
        // 12 is neither the fixture's value nor the file's 33, so it shows both a wrong load and a
        // lost edit.
        model.setValue("FloatSpinEdit_r_min", 12);
        const QString state = menuState();
        for (const QString& refused : {foreign, missing, folder}) {
            messages.messages.clear();
            messages.openAnswers = {refused};
            actions.ffnen1Click();
            EXPECT_EQ(messages.messages.size(), 1) << refused.toStdString();
            EXPECT_EQ(menuState(), state) << refused.toStdString();
            // The answer to the unsaved question is Discard, and still the edit must survive: it
            // may go only once the new file has proved readable.
            EXPECT_EQ(model.value("FloatSpinEdit_r_min"), 12) << refused.toStdString();
            EXPECT_TRUE(model.isModified()) << refused.toStdString();
        }
        // "Speichern" writes the current file, or asks for a name; never the refused file.
        messages.saveAnswers.clear();
        // The open dialogs above have already left entries in this list, so only the increase is
        // compared: one more dialog when a name is needed, none when there is a current file.
        const qsizetype dialogs = messages.filters.size();
        actions.Speichern1Click();
        EXPECT_EQ(messages.filters.size() - dialogs, before.isEmpty() ? 1 : 0);
        EXPECT_EQ(read(foreign), foreignBytes);
        EXPECT_FALSE(QFileInfo::exists(missing));
        if (!before.isEmpty()) {
            EXPECT_EQ(IniDocument::fromBytes(read(before)).value("LED", "rot_von"), "12");
        }
    }
}

TEST_F(FileActionsTest, FailedSaveShowsTheErrorAndKeepsTheState)
{
    // Same model and messages, but the type is given as 1; saving then needs the relay delay as a
    // number, and "zehn" makes it fail.
    ConfigFileActions relay(model, messages, [] { return 1; });
    model.setText("edit_relais_verz_ein", "zehn");
    model.setValue("FloatSpinEdit_r_min", 44);
    const QString before = menuState();
    EXPECT_FALSE(relay.SaveConfigFile(path("anlage")));
    EXPECT_EQ(messages.messages,
              QStringList{QString::fromUtf8(
                  "Relais: Einschaltverzögerung: \"zehn\" ist keine gültige ganze Zahl")});
    EXPECT_EQ(menuState(), before);
    EXPECT_TRUE(model.isModified());
    // The bad value must be found before anything is written, so not even an empty file is left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(path("anlage.kez")));

    // With the number corrected the same save succeeds, so the failed attempt has left nothing
    // behind that blocks it.
    model.setText("edit_relais_verz_ein", "10");
    EXPECT_TRUE(relay.SaveConfigFile(path("anlage")));
    EXPECT_EQ(model.fileName(), path("anlage.kez"));
    EXPECT_FALSE(model.isModified());
}

TEST_F(FileActionsTest, FileSystemFaultAtSaveKeepsFileAndWindowState)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("fest"));
    // Opening a FIFO for writing normally blocks until somebody reads from it, so the save has to
    // recognise the kind of file first or the test would hang.
    const UnansweredFifo fifo(path("fifo.kez"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.kez")));
    struct Case
    {
        const char* name;
        QString target;
        // The returned object keeps the fault in force while it lives. `shared_ptr<void>` still
        // runs the destructor of the real type, and null means that the fault could not be set up.
        // The plain `int` is for cases where the target itself is the fault.
        std::function<std::shared_ptr<void>()> fault; ///< held while saving
        QString reason;
    };
    const std::vector<Case> cases = {
        {"full disk", path("voll.kez"), [] { return std::make_shared<FileSizeLimit>(); },
         "File too large"},
        {"read-only folder", path("fest/anlage.kez"),
         [this]() -> std::shared_ptr<void> {
             auto folder = std::make_shared<ReadOnlyFolder>(path("fest"));
             return folder->active() ? folder : nullptr;
         },
         "anderen Ordner"},
        {"FIFO", path("fifo.kez"), [] { return std::make_shared<int>(); },
         QString::fromUtf8("keine gewöhnliche Datei")},
        {"link to /dev/zero", path("zero.kez"), [] { return std::make_shared<int>(); },
         QString::fromUtf8("keine gewöhnliche Datei")},
    };
    for (const Case& c : cases) {
        // The FIFO and the link are not filled beforehand or compared afterwards, since the
        // helpers would block on the one or use the device behind the other.
        const bool special = QFileInfo(c.target).isSymLink() || c.target.contains("fifo");
        if (!special)
            write(c.target, kValidFile);
        model.setValue("FloatSpinEdit_r_min", 44);
        messages.messages.clear();
        const QString before = menuState();
        messages.saveAnswers = {c.target};
        // The ordinary targets already exist, so the overwrite question must be answered with yes
        // for the save to get as far as the fault.
        messages.yesNoAnswer = true;
        {
            // Held in a block of its own so that the fault is lifted before the files are read
            // back and before the next case writes its own.
            const std::shared_ptr<void> fault = c.fault();
            if (!fault) {
                ADD_FAILURE() << c.name << ": cannot be set up here";
                continue;
            }
            actions.Speichernunter1Click();
        }
        ASSERT_EQ(messages.messages.size(), 1) << c.name;
        EXPECT_TRUE(messages.messages.first().contains(c.target)) << c.name;
        EXPECT_TRUE(messages.messages.first().contains(c.reason))
            << c.name << ": " << messages.messages.first().toStdString();
        EXPECT_TRUE(model.isModified()) << c.name;
        EXPECT_EQ(menuState(), before) << c.name;
        if (!special) {
            // The old content must be complete: a save that emptied the target before running into
            // the fault would show here.
            EXPECT_EQ(read(c.target), kValidFile) << c.name;
        }
    }
    // No leftovers either: a temporary file from the failed attempt would appear next to the
    // target.
    EXPECT_EQ(QDir(path("fest")).entryList(QDir::Files), QStringList{"anlage.kez"});
}
KONFIG_POSIX_ONLY(FileActionsTest, FileSystemFaultAtSaveKeepsFileAndWindowState);
KONFIG_FILE_FAULT(FileActionsTest, FileSystemFaultAtSaveKeepsFileAndWindowState);

TEST_F(FileActionsTest, EmptyFileNameIsRefused)
{
    model.setValue("FloatSpinEdit_r_min", 44);
    const QString before = menuState();
    // A path that ends in "/" has no file name any more than an empty one. Adding the extension to
    // it would create a file called ".kez" in that folder.
    for (const QString& name : {QString(), m_dir.path() + "/"}) {
        messages.messages.clear();
        EXPECT_FALSE(actions.SaveConfigFile(name));
        EXPECT_EQ(messages.messages, QStringList{"Kein Dateiname angegeben"});
        EXPECT_EQ(menuState(), before);
        EXPECT_TRUE(model.isModified());
    }
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/.kez"));
}

TEST_F(FileActionsTest, OpeningWhatIsNoConfigurationFileSaysWhy)
{
    // Opening a FIFO nobody writes to normally blocks, and reading /dev/zero never ends, so both
    // must be refused by their kind before any content is read.
    const UnansweredFifo fifo(path("fifo.kez"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.kez")));
    QByteArray huge = kValidFile;
    // Five MiB of padding takes the file over the limit of four, while its beginning is valid:
    // loading just the first part would put 33 into the model.
    huge += QByteArray(5 * 1024 * 1024, ';');
    write(path("riesig.kez"), huge);
    const std::vector<std::pair<QString, QString>> cases = {
        {path("fifo.kez"), QString::fromUtf8("keine gewöhnliche Datei")},
        {path("zero.kez"), QString::fromUtf8("keine gewöhnliche Datei")},
        {path("riesig.kez"), QString::fromUtf8("größer als 4 MiB")},
    };
    const double shown = model.value("FloatSpinEdit_r_min");
    for (const auto& [file, reason] : cases) {
        messages.messages.clear();
        messages.openAnswers = {file};
        actions.ffnen1Click();
        ASSERT_EQ(messages.messages.size(), 1) << file.toStdString();
        EXPECT_TRUE(messages.messages.first().contains(file)) << file.toStdString();
        EXPECT_TRUE(messages.messages.first().contains(reason))
            << messages.messages.first().toStdString();
        EXPECT_EQ(model.value("FloatSpinEdit_r_min"), shown) << "nothing was loaded";
    }
}
KONFIG_POSIX_ONLY(FileActionsTest, OpeningWhatIsNoConfigurationFileSaysWhy);
KONFIG_FILE_FAULT(FileActionsTest, OpeningWhatIsNoConfigurationFileSaysWhy);

} // namespace
