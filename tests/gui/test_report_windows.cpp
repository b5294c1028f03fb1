/*
 * Drives the preview window, which zooms, searches and exports a prepared report, and the designer
 * window, which edits a template and saves it. Actions and widgets are found by object name and
 * triggered as a user would. RecordingUserMessages answers the save dialogs from saveAnswers and
 * collects filters and messages, so a test sets the answers first and reads the messages
 * afterwards. Designer tests share a fixture and mostly check an edit by parsing templateText()
 * again. Texts supplies the captions, and changing its catalogue must reach windows that are
 * already open.
 */
#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_engine.h"
#include "gui/report/report_preview_window.h"
#include "report/report_values.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

ReportTemplate templateOf(const QByteArray& data)
{
    QString error;
    std::optional<ReportTemplate> t = ReportTemplate::parse(data, &error);
    EXPECT_TRUE(t) << error.toStdString();
    return t ? *t : ReportTemplate();
}

// The forced break gives two pages whatever the fonts, and the prefixed value shows in exports
// that the variable was replaced. A window takes the report over, so a new one is built for each.
std::unique_ptr<PreparedReport> twoPages()
{
    ReportCallbacks callbacks;
    callbacks.value = [](const QString& name) { return QStringLiteral("Wert von ") + name; };
    return PreparedReport::prepare(
        templateOf("<html><body><p>[Gereat]</p><p style=\"page-break-before:always\">zwei</p>"
                   "</body></html>"),
        callbacks);
}

QString readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty string, so comparisons with expected text
    // fail. PDF bytes do not survive the UTF-8 conversion as a whole; it is enough for the ASCII
    // header.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ReportPreviewWindow, ZoomsWithinItsLimits)
{
    Texts texts;
    RecordingUserMessages messages;
    ReportPreviewWindow preview(twoPages(), texts, messages);
    EXPECT_EQ(preview.objectName(), QStringLiteral("Report1"));
    const double start = preview.zoom();
    preview.zoomIn();
    // Zoom steps multiply, so one step in and one out cancel; the comparison tolerates the
    // rounding of the two operations.
    EXPECT_DOUBLE_EQ(preview.zoom(), start * ReportPreviewWindow::kZoomStep);
    preview.zoomOut();
    EXPECT_DOUBLE_EQ(preview.zoom(), start);
    // Thirty steps must span the whole range between kMinZoom and kMaxZoom. A step of 1.1 would
    // cover a factor of about 17; a smaller kZoomStep may need more rounds here.
    for (int i = 0; i < 30; ++i)
        preview.zoomIn();
    EXPECT_DOUBLE_EQ(preview.zoom(), ReportPreviewWindow::kMaxZoom);
    for (int i = 0; i < 30; ++i)
        preview.zoomOut();
    EXPECT_DOUBLE_EQ(preview.zoom(), ReportPreviewWindow::kMinZoom);

    // The window gets its size and is shown before fitting, because the fit depends on the width
    // of the laid-out view. The tolerance leaves 120 pixels for margins and the scroll bar.
    preview.resize(700, 800);
    preview.show();
    preview.zoomToFit();
    auto* pages = preview.findChild<QWidget*>(QStringLiteral("PreviewPages"));
    ASSERT_NE(pages, nullptr);
    // One page fills the view's width, and both pages are there to scroll through.
    EXPECT_NEAR(preview.zoom() * preview.report().pageSize().width(), 700.0, 120.0);
}

TEST(ReportPreviewWindow, ExportsUnderTheChosenName)
{
    QTemporaryDir dir;
    Texts texts;
    RecordingUserMessages messages;
    ReportPreviewWindow preview(twoPages(), texts, messages);

    // Answers are used up in order, so the text export has to be triggered first. The first name
    // has no suffix and gets .txt; the second keeps its upper-case .PDF and gets no second suffix.
    messages.saveAnswers = {dir.filePath(QStringLiteral("bericht")),
                            dir.filePath(QStringLiteral("bericht.PDF"))};
    preview.findChild<QAction*>(QStringLiteral("BtnText"))->trigger();
    preview.findChild<QAction*>(QStringLiteral("BtnPdf"))->trigger();
    EXPECT_EQ(messages.filters, (QStringList{"Textdatei|*.txt", "PDF-Datei|*.pdf"}));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("bericht.txt"))),
              QStringLiteral("Wert von Gereat\n\nzwei\n"));
    EXPECT_TRUE(
        readFile(dir.filePath(QStringLiteral("bericht.PDF"))).startsWith(QStringLiteral("%PDF")));
    // Successful exports stay silent. Both answers are used up by now, so the next save dialog
    // counts as cancelled.
    EXPECT_TRUE(messages.messages.isEmpty());

    // Cancelled: nothing written, nothing said; a folder that is not there: said.
    preview.exportTextClicked();
    // One sentence: the file and the reason, each said once.
    for (const char* missing : {"fehlt/bericht.txt", "fehlt/bericht.pdf"}) {
        SCOPED_TRACE(missing);
        messages.messages.clear();
        const QString target = dir.filePath(QString::fromLatin1(missing));
        messages.saveAnswers = {target};
        if (target.endsWith(QLatin1String(".pdf")))
            preview.exportPdfClicked();
        else
            preview.exportTextClicked();
        ASSERT_EQ(messages.messages.size(), 1);
        const QString& said = messages.messages[0];
        EXPECT_EQ(said, QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: den "
                                       "Ordner \"%2\" gibt es nicht")
                            .arg(QDir::toNativeSeparators(target),
                                 QDir::toNativeSeparators(dir.filePath("fehlt"))));
        // The folder's path is the start of the target's but does not contain it, so naming the
        // folder does not count as a second mention.
        EXPECT_EQ(said.count(QDir::toNativeSeparators(target)), 1);
    }
}

TEST(ReportPreviewWindow, FindMarksEachOccurrenceInTurnAndScrollsToIt)
{
    Texts texts;
    RecordingUserMessages messages;
    ReportCallbacks callbacks;
    callbacks.value = [](const QString&) { return QString(); };
    ReportPreviewWindow preview(
        PreparedReport::prepare(
            templateOf("<html><body><p>Relais eins</p>"
                       "<p style=\"page-break-before:always\">Das relais zwei</p></body></html>"),
            callbacks),
        texts, messages);
    ASSERT_EQ(preview.report().pageCount(), 2);
    preview.resize(700, 500);
    preview.show();
    auto* field = preview.findChild<QLineEdit*>(QStringLiteral("EditFind"));
    auto* find = preview.findChild<QAction*>(QStringLiteral("BtnFind"));
    auto* scroll = preview.findChild<QScrollArea*>(QStringLiteral("PreviewPages"));
    ASSERT_TRUE(field && find && scroll);

    field->setText(QStringLiteral("relais"));
    // indexOf respects case, so the capital tells the two hits apart. With one separator between
    // the paragraphs they are at 0 and 16: 11 characters, the separator and "Das ".
    const QString document = preview.report().document().toPlainText();
    const int first = int(document.indexOf(QStringLiteral("Relais")));
    const int second = int(document.indexOf(QStringLiteral("relais")));
    struct Step
    {
        int position;
        const char* text;
        bool scrolledDown;
    };
    // Case is ignored, and after the last one the search starts again at the top.
    const Step steps[] = {
        {first, "Relais", false}, {second, "relais", true}, {first, "Relais", false}};
    // The third step also shows that wrapping round scrolls back up: the bar must be at 0 again
    // after the second hit moved it.
    for (const Step& step : steps) {
        find->trigger();
        EXPECT_EQ(preview.foundPosition(), step.position);
        EXPECT_EQ(preview.foundText(), QString::fromLatin1(step.text));
        EXPECT_EQ(scroll->verticalScrollBar()->value() > 0, step.scrolledDown) << step.position;
    }

    // A word that is not in the report resets the position to -1 and is named in the status label.
    field->setText(QStringLiteral("Optokoppler"));
    find->trigger();
    EXPECT_EQ(preview.foundPosition(), -1);
    auto* status = preview.findChild<QLabel*>(QStringLiteral("PreviewPageCount"));
    EXPECT_TRUE(status->text().contains(QStringLiteral("Optokoppler")))
        << status->text().toStdString();
}

TEST(ReportPreviewWindow, HelpExplainsThePreviewAndTheDesigner)
{
    Texts texts;
    RecordingUserMessages messages;
    ReportPreviewWindow preview(twoPages(), texts, messages);
    preview.findChild<QAction*>(QStringLiteral("BtnHelp"))->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    for (const char* word : {"Suchen", "Drucken", "Designer", "Chart1"})
        EXPECT_TRUE(messages.messages[0].contains(QString::fromLatin1(word))) << word;
    // The text is looked up when help is opened, so the new catalogue takes effect in the open
    // window.
    texts.setCatalog({{QStringLiteral("treportpreview.help"), QStringLiteral("Preview help")}}, {});
    preview.showHelp();
    EXPECT_EQ(messages.messages.value(1), QStringLiteral("Preview help"));
}

TEST(ReportPreviewWindow, TextsComeFromTheCatalogue)
{
    Texts texts;
    RecordingUserMessages messages;
    ReportPreviewWindow preview(twoPages(), texts, messages);
    // The same action is kept across the change: new texts must reach widgets that already exist.
    // Without a catalogue the German caption applies.
    auto* print = preview.findChild<QAction*>(QStringLiteral("BtnPrint"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), QStringLiteral("Drucken"));
    texts.setCatalog({{QStringLiteral("treportpreview.btnprint.caption"), QStringLiteral("Print")},
                      {QStringLiteral("treportpreview.caption"), QStringLiteral("Preview")}},
                     {});
    EXPECT_EQ(print->text(), QStringLiteral("Print"));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Preview"));
}

// The designer is declared last because its initialiser uses the four members above it, and it is
// destroyed first, while texts and messages still exist. GoogleTest builds a new fixture for every
// test, so edits do not carry over.
class DesignerTest : public ::testing::Test
{
  protected:
    // Holds one case of what editing must keep: a leading comment, a variable, an escaped bracket,
    // a picture box and a frame with two lines.
    const QByteArray m_source =
        "<!-- Bildboxen in Millimetern -->\n"
        "<html><body><p>Gerät [Gereat], [[Datum]</p>"
        "<p><img src=\"box:Chart1\" width=\"170\" height=\"65\" /></p>"
        "<p><img src=\"frame:Hinweis%0Azwei\" width=\"40\" height=\"20\" /></p></body></html>";
    QTemporaryDir m_dir;
    Texts texts;
    RecordingUserMessages messages;
    ReportDesignerWindow designer{m_dir.filePath(QStringLiteral("vorlage.lrf")),
                                  templateOf(m_source), texts, messages};

    // Parses the text the editor would write now, not a file on disk.
    ReportTemplate saved() const { return templateOf(designer.templateText().toUtf8()); }
};

TEST_F(DesignerTest, KeepsTheTemplateAsItWas)
{
    EXPECT_EQ(designer.objectName(), QStringLiteral("ReportDesigner1"));
    // Boxes show at their size in millimetres.
    const std::optional<QSizeF> size =
        designer.boxSize(ReportBoxKind::Picture, QStringLiteral("Chart1"));
    ASSERT_TRUE(size);
    // 170 mm is 6.69 inches, or about 642.5 pixels at 96 dpi.
    EXPECT_NEAR(size->width(), 170.0 / 25.4 * PreparedReport::screenDpi(), 0.01);

    const ReportTemplate t = saved();
    EXPECT_TRUE(
        designer.templateText().startsWith(QStringLiteral("<!-- Bildboxen in Millimetern -->")));
    // [[Datum] is literal text and must not be counted as a variable.
    ASSERT_EQ(t.variables().size(), 1);
    EXPECT_EQ(t.variables()[0].name, QStringLiteral("Gereat"));
    EXPECT_TRUE(t.html().contains(QStringLiteral("[[Datum]")));
    ASSERT_EQ(t.boxes().size(), 2);
    EXPECT_EQ(t.boxes()[0].kind, ReportBoxKind::Picture);
    EXPECT_EQ(t.boxes()[0].text, QStringLiteral("Chart1"));
    EXPECT_NEAR(t.boxes()[0].widthMm, 170.0, 0.05);
    EXPECT_NEAR(t.boxes()[0].heightMm, 65.0, 0.05);
    EXPECT_EQ(t.boxes()[1].kind, ReportBoxKind::Frame);
    EXPECT_EQ(t.boxes()[1].text, QStringLiteral("Hinweis\nzwei"));
    EXPECT_NEAR(t.boxes()[1].widthMm, 40.0, 0.05);
}

TEST_F(DesignerTest, InsertsVariablesBoxesAndTables)
{
    // Insertions go to the cursor; at the end, the new variable and box follow the existing ones
    // and come last in document order.
    designer.editor()->moveCursor(QTextCursor::End);
    designer.insertVariable(QStringLiteral("MBAW"));
    designer.insertPictureBox(QStringLiteral("Chart2"), 100, 40.5);
    designer.insertTable(3, 2);
    const ReportTemplate t = saved();
    QStringList names;
    for (const ReportVariableUse& v : t.variables())
        names << v.name;
    EXPECT_EQ(names, (QStringList{"Gereat", "MBAW"}));
    ASSERT_EQ(t.boxes().size(), 3);
    EXPECT_EQ(t.boxes()[2].text, QStringLiteral("Chart2"));
    EXPECT_NEAR(t.boxes()[2].widthMm, 100.0, 0.05);
    EXPECT_NEAR(t.boxes()[2].heightMm, 40.5, 0.05);
    // 3 rows by 2 columns give 6 cells. The tag is left open in the search because attributes may
    // follow it.
    EXPECT_EQ(t.html().count(QStringLiteral("<td")), 6);
    EXPECT_TRUE(designer.editor()->document()->isModified());
    EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral(" *")));
}

TEST_F(DesignerTest, FormatsTheSelection)
{
    QTextCursor cursor = designer.editor()->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection has no effect on the editor until it is set
    // back.
    designer.editor()->setTextCursor(cursor);
    designer.findChild<QAction*>(QStringLiteral("BtnBold"))->trigger();
    designer.findChild<QAction*>(QStringLiteral("BtnAlignCenter"))->trigger();
    const QTextCursor after = designer.editor()->textCursor();
    EXPECT_EQ(after.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(after.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(designer.templateText().contains(QStringLiteral("font-weight")));
    EXPECT_TRUE(designer.templateText().contains(QStringLiteral("align=\"center\"")));
}

TEST_F(DesignerTest, ListsEveryVariableToInsert)
{
    auto* button = designer.findChild<QToolButton*>(QStringLiteral("BtnInsertVariable"));
    ASSERT_NE(button, nullptr);
    const QList<QAction*> entries = button->menu()->actions();
    // The menu follows the order of ReportVariables(), so one index serves both lists, and equal
    // sizes keep it in range.
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(ReportVariables().size()));
    for (int i = 0; i < entries.size(); ++i) {
        const QString name =
            QString::fromLatin1(ReportVariables()[static_cast<std::size_t>(i)].name);
        EXPECT_EQ(entries[i]->data().toString(), name);
        EXPECT_TRUE(entries[i]->text().startsWith(name + QStringLiteral(" \u2013 ")));
    }
    designer.editor()->moveCursor(QTextCursor::End);
    entries.last()->trigger();
    EXPECT_TRUE(designer.templateText().contains(
        QLatin1Char('[') + QString::fromLatin1(ReportVariables().back().name) + QLatin1Char(']')));
}

TEST_F(DesignerTest, SavesWhereItWasOpenedOrWhereTheUserSays)
{
    designer.insertVariable(QStringLiteral("ZK"));
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(readFile(designer.filePath()), designer.templateText());
    EXPECT_FALSE(designer.editor()->document()->isModified());

    // One answer is given for two calls: the first saves under the name with .lrf added and makes
    // it the current file, the second finds no answer and counts as cancelled.
    messages.saveAnswers = {m_dir.filePath(QStringLiteral("kopie"))};
    ASSERT_TRUE(designer.saveAs());
    EXPECT_EQ(messages.filters.last(), QStringLiteral("Berichtsvorlage|*.lrf"));
    EXPECT_EQ(designer.filePath(), m_dir.filePath(QStringLiteral("kopie.lrf")));
    EXPECT_TRUE(designer.windowTitle().endsWith(QStringLiteral("kopie.lrf")));
    EXPECT_FALSE(designer.saveAs()); // cancelled

    // A failed save must leave the current path alone, or the next save would go to a folder that
    // does not exist.
    EXPECT_FALSE(designer.saveTo(m_dir.filePath(QStringLiteral("fehlt/x.lrf"))));
    ASSERT_EQ(messages.messages.size(), 1);
    // One sentence: the file and the reason, each said once.
    EXPECT_EQ(messages.messages[0],
              QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: den Ordner \"%2\" "
                             "gibt es nicht")
                  .arg(QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("fehlt/x.lrf"))),
                       QDir::toNativeSeparators(m_dir.filePath(QStringLiteral("fehlt")))));
    EXPECT_EQ(designer.filePath(), m_dir.filePath(QStringLiteral("kopie.lrf")));
}

TEST_F(DesignerTest, ReadOnlyTemplateIsSavedIntoTheOwnFolderAndTheTitleSaysWhere)
{
    const QString shipped = m_dir.filePath(QStringLiteral("vorlage.lrf"));
    const QString own = m_dir.filePath(QStringLiteral("user/reports"));
    // The shipped folder as after a system install: not writable for the technician.
    designer.setOwnTemplateFolder(own, [shipped](const QString& folder) {
        return folder != QFileInfo(shipped).absolutePath();
    });
    EXPECT_EQ(designer.windowTitle(),
              QStringLiteral("Berichtsvorlage (mitgelieferte Vorlage, Speichern legt eine eigene "
                             "an) - ") +
                  shipped);

    designer.insertVariable(QStringLiteral("ZK"));
    // The first save has to create user/reports along with its parent, and it keeps the file name
    // of the shipped template.
    ASSERT_TRUE(designer.save());
    const QString copy = QDir(own).filePath(QStringLiteral("vorlage.lrf"));
    EXPECT_EQ(designer.filePath(), copy);
    EXPECT_EQ(readFile(copy), designer.templateText());
    // The fixture never wrote this file, so its existence would mean that the save touched the
    // shipped folder.
    EXPECT_FALSE(QFileInfo::exists(shipped));
    EXPECT_EQ(designer.windowTitle(), QStringLiteral("Berichtsvorlage (eigene Vorlage) - ") + copy);

    // Once in the own folder, it is saved there again.
    designer.insertVariable(QStringLiteral("MBAW"));
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(designer.filePath(), copy);
    EXPECT_EQ(readFile(copy), designer.templateText());
}

TEST_F(DesignerTest, WritableTemplateFolderKeepsItsFileAndPlainTitle)
{
    const QString path = m_dir.filePath(QStringLiteral("vorlage.lrf"));
    designer.setOwnTemplateFolder(m_dir.filePath(QStringLiteral("user/reports")),
                                  [](const QString&) { return true; });
    EXPECT_EQ(designer.windowTitle(), QStringLiteral("Berichtsvorlage - ") + path);
    ASSERT_TRUE(designer.save());
    EXPECT_EQ(designer.filePath(), path);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("user"))));
}

TEST_F(DesignerTest, PreviewAsksWithTheEditedTemplate)
{
    std::optional<ReportTemplate> asked;
    // The template is copied out because the signal's argument is a reference; the slot runs
    // inside trigger(), before asked is checked.
    QObject::connect(&designer, &ReportDesignerWindow::previewRequested,
                     [&](const ReportTemplate& t) { asked = t; });
    designer.insertVariable(QStringLiteral("Version"));
    designer.findChild<QAction*>(QStringLiteral("BtnPreview"))->trigger();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->variables().size(), 2);
    EXPECT_EQ(asked->boxes().size(), 2);
    EXPECT_NEAR(asked->boxes()[0].widthMm, 170.0, 0.05);
}

TEST_F(DesignerTest, TextsComeFromTheCatalogue)
{
    auto* save = designer.findChild<QAction*>(QStringLiteral("BtnSave"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("Speichern"));
    texts.setCatalog({{QStringLiteral("treportdesigner.btnsave.caption"), QStringLiteral("Save")},
                      {QStringLiteral("treportdesigner.variable.mbaw"), QStringLiteral("range")}},
                     {});
    EXPECT_EQ(save->text(), QStringLiteral("Save"));
    // The entries are fetched after the catalogue change, so the check also holds if the menu is
    // rebuilt by it.
    const QList<QAction*> entries =
        designer.findChild<QToolButton*>(QStringLiteral("BtnInsertVariable"))->menu()->actions();
    bool found = false;
    for (QAction* a : entries)
        found = found || a->text() == QStringLiteral("MBAW \u2013 range");
    EXPECT_TRUE(found);
}

} // namespace
