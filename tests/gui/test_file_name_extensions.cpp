// Every dialog that adds an extension to the name chosen in its file dialog, with the names a
// technician types: the file that appears is the one the extension's rule names.

#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_engine.h"
#include "gui/report/report_preview_window.h"
#include "gui/shell/intro_form.h"
#include "report/report_template.h"
#include "test_program_support.h"

#include <QAction>
#include <QPushButton>

#include <functional>

using namespace programtest;

namespace {

/// Where a name is chosen and what is added to it.
struct Dialog
{
    const char* name;
    const char* extension; ///< lower case, dot included
    bool caseCounts;       ///< the .kez rule: only ".kez" itself is taken as the extension
    std::function<void()> choose;
};

/// A name typed, and what is saved for it by a rule that ignores case and by one where case
/// counts; %1 is the dialog's extension, %2 the same in capitals, %3 with a capital first
/// letter.
struct Typed
{
    const char* typed;
    const char* ignoringCase;
    const char* caseCounting;
};

const Typed kTyped[] = {
    {"name", "name%1", "name%1"},
    {"name%1", "name%1", "name%1"},
    {"name%2", "name%2", "name%2%1"},
    {"name%3", "name%3", "name%3%1"},
    {"name.alt", "name.alt%1", "name.alt%1"},
    {"name%1.alt", "name%1.alt%1", "name%1.alt%1"},
};

QString withExtension(const char* pattern, const QString& extension)
{
    const QString capital = QLatin1Char('.') + extension.mid(1, 1).toUpper() + extension.mid(2);
    return QString::fromLatin1(pattern)
        .replace(QLatin1String("%1"), extension)
        .replace(QLatin1String("%2"), extension.toUpper())
        .replace(QLatin1String("%3"), capital);
}

std::unique_ptr<PreparedReport> oneLineReport()
{
    QString error;
    const std::optional<ReportTemplate> page =
        ReportTemplate::parse("<html><body><p>[Gereat]</p></body></html>", &error);
    EXPECT_TRUE(page) << error.toStdString();
    ReportCallbacks callbacks;
    callbacks.value = [](const QString& name) { return name; };
    return PreparedReport::prepare(page ? *page : ReportTemplate(), callbacks);
}

class FileNameExtensionTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start(9);
        ASSERT_TRUE(waitConnected(*bench));
    }

    QAction* action(QWidget& window, const char* name)
    {
        QAction* found = window.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FileNameExtensionTest, EachDialogSavesUnderTheNameItsRuleGives)
{
    ShowWindow(gui->logForm());
    ReportPreviewWindow preview(oneLineReport(), bench->texts(), messages);
    ReportDesignerWindow designer(
        dir.filePath(QStringLiteral("vorlage.lrf")),
        ReportTemplate::parse("<html><body><p>[Gereat]</p></body></html>", nullptr).value(),
        bench->texts(), messages);
    QPushButton* record = find<QPushButton>(gui->intro(), "BtnAufzeichnen");
    const Dialog dialogs[] = {
        {"Konfiguration: Speichern unter", ".kez", true,
         [&] { action(gui->mainForm(), "Speichernunter1")->trigger(); }},
        {"Diagnose speichern", ".zip", false,
         [&] {
             QTest::mouseClick(find<QPushButton>(gui->logForm(), "BtnDiagnose"), Qt::LeftButton);
         }},
        {"Verlauf speichern: CSV", ".csv", false,
         [&] { action(gui->intro(), "ActionSaveCsv")->trigger(); }},
        {"Verlauf speichern: PNG", ".png", false,
         [&] { action(gui->intro(), "ActionSavePng")->trigger(); }},
        {"Verlauf speichern: PDF", ".pdf", false,
         [&] { action(gui->intro(), "ActionSavePdf")->trigger(); }},
        {"Aufzeichnen", ".csv", false,
         [&] {
             QTest::mouseClick(record, Qt::LeftButton);
             EXPECT_TRUE(record->isChecked());
             QTest::mouseClick(record, Qt::LeftButton);
         }},
        {"Vorschau: PDF", ".pdf", false, [&] { action(preview, "BtnPdf")->trigger(); }},
        {"Vorschau: Text", ".txt", false, [&] { action(preview, "BtnText")->trigger(); }},
        {"Berichtsvorlage: Speichern unter", ".lrf", false,
         [&] { action(designer, "BtnSaveAs")->trigger(); }},
    };
    int row = 0;
    for (const Dialog& d : dialogs) {
        for (const Typed& t : kTyped) {
            const QString extension = QLatin1String(d.extension);
            const QString typed = withExtension(t.typed, extension);
            const QString saved =
                withExtension(d.caseCounts ? t.caseCounting : t.ignoringCase, extension);
            SCOPED_TRACE(std::string(d.name) + ": " + typed.toStdString());
            // A folder of its own for each name, so no file is there before.
            const QString folder = dir.filePath(QString::number(++row));
            ASSERT_TRUE(QDir().mkpath(folder));
            messages.saveAnswers = {QDir(folder).filePath(typed)};
            messages.messages.clear();
            d.choose();
            EXPECT_TRUE(messages.saveAnswers.isEmpty()) << "no file dialog";
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).join(QLatin1Char('|')).toStdString(),
                      saved.toStdString())
                << messages.messages.join(QLatin1Char('\n')).toStdString();
        }
    }
}
