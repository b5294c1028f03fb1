// The configuration window's file menu driven through its menu items, with the file dialogs
// answered by the test.

#include "gui/test_main_form_fixture.h"

#include "config/ini_document.h"
#include "support/file_faults.h"
#include "support/test_marks.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include <optional>

using namespace mainformtest;

namespace {

// Triggers the window's open, save and save-as actions by object name and checks what follows in
// three places: the bytes on disk, the controls' values, and one string that sums up the menu's
// visible state. Answers for file dialogs and questions are queued in `messages` before an action
// is triggered, so a test has to set them first. The fixture gives each test a fresh temporary
// folder and a fixed caption, so expected states can be written out in full. The content below
// sets the red LED value to 33, which shows that a load reached its spin box.
const QByteArray kValidFile =
    "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n\r\n[LED]\r\nrot_von=33\r\n";

class FileMenuTest : public MainFormTest
{
  protected:
    void SetUp() override
    {
        // A failed assertion here ends the setup and keeps the test body from running, so no test
        // writes to a folder that does not exist.
        ASSERT_TRUE(m_dir.isValid());
        layOut(8);
        // The caption is the last part of every expected menu state; while there are unsaved
        // changes, " *" follows it.
        form.setBaseCaption(QStringLiteral("Konfiguration - VKT-2x Analog"));
    }

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void trigger(const char* action) { widget<QAction>(action)->trigger(); }
    QString panel(const char* name) const { return widget<QLabel>(name)->text(); }
    // A file that can't be opened gives empty bytes, just as an empty file does. The tests compare
    // with content that isn't empty, so either case fails them.
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        // A failure here only leaves this helper; the calling test goes on and fails at its later
        // checks.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    /// The menu's visible state: panel 0, panel 1 (a native path, compared in Qt's form),
    /// "Speichern" and the caption.
    QString menuState() const
    {
        // After saving as "anlage" this gives "|<folder>/anlage.kez|on|Konfiguration - VKT-2x
        // Analog": panel 0 is empty, so the string starts with the separator.
        return panel("StatusPanel0") + '|' + QDir::fromNativeSeparators(panel("StatusPanel1")) +
               '|' + (widget<QAction>("Speichern1")->isEnabled() ? "on" : "off") + '|' +
               form.windowTitle();
    }

    // The folder and all files in it are deleted with the fixture, after each test.
    QTemporaryDir m_dir;
};

TEST_F(FileMenuTest, SaveAsThenOpenBringsTheWindowBack)
{
    auto* redFrom = widget<QDoubleSpinBox>("FloatSpinEdit_r_min");
    auto* greenTo = widget<QDoubleSpinBox>("FloatSpinEdit_gr_max");
    auto* scale = widget<QComboBox>("CB_Analog1Out");
    auto* source = widget<QComboBox>("CB_analog2_quelle");
    auto* linear = widget<QRadioButton>("RB_TK_LIN");
    redFrom->setValue(12.5);
    greenTo->setValue(44);
    scale->setCurrentIndex(1);
    source->setCurrentIndex(1);
    linear->click();
    ASSERT_TRUE(form.windowTitle().endsWith(" *"));

    messages.saveAnswers = {path("anlage")};
    trigger("Speichernunter1");
    const QString file = path("anlage.kez");
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(menuState(), "|" + file + "|on|Konfiguration - VKT-2x Analog");

    // Every control gets a value other than the saved one. Without this the checks after opening
    // would pass even if the file were never read.
    redFrom->setValue(3);
    greenTo->setValue(70);
    scale->setCurrentIndex(0);
    source->setCurrentIndex(0);
    widget<QRadioButton>("RB_TK_NAT")->click();
    ASSERT_TRUE(form.windowTitle().endsWith(" *"));

    messages.openAnswers = {file};
    // The changes since the save are asked about; discarded, the file comes back.
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    trigger("ffnen1");
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(redFrom->value(), 12.5);
    EXPECT_EQ(greenTo->value(), 44);
    EXPECT_EQ(scale->currentIndex(), 1);
    EXPECT_EQ(source->currentIndex(), 1);
    EXPECT_TRUE(linear->isChecked());
    EXPECT_EQ(menuState(), "|" + file + "|on|Konfiguration - VKT-2x Analog");
    // Two entries, one from the save dialog and one from the open dialog, both with the same
    // filter.
    EXPECT_EQ(messages.filters, QStringList(2, "Konfigurationsdatei|*.kez"));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();
}

TEST_F(FileMenuTest, SaveAsAppendsTheExtensionUnlessTheNameEndsInIt)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"anlage", "anlage.kez"},
        {"anlage.kez", "anlage.kez"},
        {"anlage.txt", "anlage.txt.kez"},
        {"anlage.KEZ", "anlage.KEZ.kez"},
    };
    // Raised before each save, so the four passes write 11, 12, 13 and 14. A file left over from
    // the pass before can't pass for the new one: the second pass has to turn the 11 in
    // "anlage.kez" into 12.
    double point = 10;
    for (const auto& [chosen, written] : cases) {
        SCOPED_TRACE(chosen);
        widget<QDoubleSpinBox>("FloatSpinEdit_r_min")->setValue(++point);
        messages.saveAnswers = {path(chosen)};
        messages.yesNoAnswer = true; // "anlage.kez" exists the second time
        trigger("Speichernunter1");
        const QString file = path(written);
        EXPECT_EQ(IniDocument::fromBytes(bytesOf(file)).value("LED", "rot_von"),
                  QString::number(point));
        EXPECT_EQ(panel("StatusPanel1"), QDir::toNativeSeparators(file));
    }
    // The extension was added to the typed names, so no file appears under the names as typed.
    EXPECT_FALSE(QFileInfo::exists(path("anlage.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("anlage.KEZ")));
}

TEST_F(FileMenuTest, AnOpenedFileWithAnotherEndingIsSavedBesideIt)
{
    const QString ini = path("messung.ini");
    write(ini, kValidFile);
    messages.openAnswers = {ini};
    trigger("ffnen1");
    EXPECT_EQ(widget<QDoubleSpinBox>("FloatSpinEdit_r_min")->value(), 33);
    EXPECT_EQ(menuState(), "|" + ini + "|on|Konfiguration - VKT-2x Analog");

    widget<QDoubleSpinBox>("FloatSpinEdit_r_min")->setValue(21);
    trigger("Speichern1");
    // The whole name is kept and the extension added: "messung.ini" becomes "messung.ini.kez". The
    // opened file must stay the same byte for byte, and since the new name is still free, there is
    // no overwriting to ask about.
    const QString kez = ini + ".kez";
    EXPECT_EQ(IniDocument::fromBytes(bytesOf(kez)).value("LED", "rot_von"), "21");
    EXPECT_EQ(bytesOf(ini), kValidFile);
    EXPECT_EQ(menuState(), "|" + kez + "|on|Konfiguration - VKT-2x Analog");
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(FileMenuTest, OverwriteAnsweredNoLeavesTheFileAndTheMenuAsTheyWere)
{
    const QString file = path("anlage.kez");
    // Holds a section the window has no control for, to show below that a confirmed overwrite
    // keeps foreign entries instead of replacing the whole file.
    const QByteArray old = "[Extra]\r\nfoo=bar\r\n";
    write(file, old);
    widget<QDoubleSpinBox>("FloatSpinEdit_r_min")->setValue(15);
    // Taken after the value was changed, so the comparison also covers the mark for unsaved
    // changes.
    const QString before = menuState();

    messages.saveAnswers = {path("anlage")};
    messages.yesNoAnswer = false;
    trigger("Speichernunter1");
    EXPECT_EQ(messages.questions,
              QStringList{QString::fromUtf8("Überschreiben|Die Datei existiert schon, soll sie "
                                            "überschrieben werden?")});
    EXPECT_EQ(bytesOf(file), old);
    EXPECT_EQ(menuState(), before);

    messages.saveAnswers = {path("anlage")};
    messages.yesNoAnswer = true;
    trigger("Speichernunter1");
    const IniDocument saved = IniDocument::fromBytes(bytesOf(file));
    EXPECT_EQ(saved.value("LED", "rot_von"), "15");
    // The saved value and the foreign entry now stand side by side in one file.
    EXPECT_EQ(saved.value("Extra", "foo"), "bar");
    EXPECT_EQ(menuState(), "|" + file + "|on|Konfiguration - VKT-2x Analog");
}

TEST_F(FileMenuTest, AFailedSaveAsSaysWhyAndTheWindowStaysModified)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("fest"));
    // Both targets exist with known content before the save, so a save that fails halfway would
    // show up as changed bytes.
    write(path("fest/anlage.kez"), kValidFile);
    write(path("voll.kez"), kValidFile);
    widget<QDoubleSpinBox>("FloatSpinEdit_r_min")->setValue(12.5);
    const QString before = menuState();
    ASSERT_TRUE(before.endsWith(" *"));
    const struct
    {
        const char* file;
        // A part of the message the user must see. The first is the system's own error text, the
        // second a piece of the program's German advice.
        const char* reason;
        bool fullDisk;
    } cases[] = {{"voll.kez", "File too large", true},
                 {"fest/anlage.kez", "anderen Ordner", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        messages.messages.clear();
        messages.saveAnswers = {path(c.file)};
        // Both files exist, so the question about overwriting has to be answered yes before the
        // write is tried at all.
        messages.yesNoAnswer = true;
        {
            // At most one of these is filled in each pass. Both are destroyed at the end of this
            // block, right after the save, so the fault is not held while the checks below read
            // the files.
            std::optional<FileSizeLimit> full;
            std::optional<ReadOnlyFolder> readOnly;
            if (c.fullDisk)
                full.emplace();
            else if (!readOnly.emplace(path("fest")).active())
                GTEST_SKIP() << "no way to make a folder read-only here";
            trigger("Speichernunter1");
        }
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].contains(path(c.file)));
        EXPECT_TRUE(messages.messages[0].contains(QString::fromUtf8(c.reason)))
            << messages.messages[0].toStdString();
        // The state before the save ended in " *", so equality proves that the changes still count
        // as unsaved and no new file name was taken on.
        EXPECT_EQ(menuState(), before);
        EXPECT_EQ(bytesOf(path(c.file)), kValidFile);
    }
}
KONFIG_POSIX_ONLY(FileMenuTest, AFailedSaveAsSaysWhyAndTheWindowStaysModified);
KONFIG_FILE_FAULT(FileMenuTest, AFailedSaveAsSaysWhyAndTheWindowStaysModified);

} // namespace
