#include "gui/test_program_support.h"
#include "gui/widgets/keyboard_access.h"

#include "base/texts.h"
#include "gui/dialogs/calibration_assistant_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/certificate_actions.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_insert_dialog.h"
#include "gui/report/report_preview_window.h"
#include "model/editor_model.h"
#include "translation/po_catalog.h"
#include "translation/pot_writer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

using namespace programtest;

namespace {

QString catalogueFile(const QString& name)
{
    return QDir(shippedLanguages()).filePath(name);
}

QString sourceDir()
{
    return QStringLiteral(KONFIG_SOURCE_DIR);
}

/// The whole program over a simulated transmitter with a private settings store and the
/// shipped catalogues and report templates; the poll is off so nothing changes underneath.
struct Program
{
    static ProgramGuiOptions options()
    {
        ProgramGuiOptions o;
        o.intro = {QStringList{shippedLanguages()}, QStringLiteral("konfigsoftware")};
        o.programDir = sourceDir();
        return o;
    }

    Program() { bench.state().setPolling(false); }

    TemporarySettings settings;
    RecordingUserMessages messages;
    Workbench bench{simulated(), messages};
    ProgramGui gui{bench, options()};
};

/// Loads the shipped catalogue of `code` into `texts`; "" or the reader's error.
QString installCatalogue(Texts& texts, const char* code)
{
    PoCatalog catalog;
    const QString error = catalog.load(
        catalogueFile(QStringLiteral("konfigsoftware.%1.po").arg(QLatin1String(code))));
    if (error.isEmpty())
        catalog.installInto(texts);
    return error;
}

/// Rejects the modal dialog that is about to run, so a function that asks through one returns.
void rejectNextDialog()
{
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

/// Builds the whole program over a simulated transmitter, shows the configuration window for
/// every device type, opens both report windows and walks the paths that ask for message texts,
/// then has every window retranslate. Returns every text the program asked for on the way:
/// the named texts, then the window texts in the order first asked.
QList<PotEntry> RecordEveryText()
{
    Program program;
    Workbench& bench = program.bench;
    ProgramGui& gui = program.gui;
    RecordingUserMessages& messages = program.messages;
    gui.show();

    // Pages and captions follow the device type, so each type is laid out once.
    auto* devices = gui.intro().findChild<QComboBox*>(QStringLiteral("CB_Gereateauswahl"));
    auto* start = gui.intro().findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    gui.intro().StartTimerTimer();
    for (int index = 0; index < devices->count(); ++index) {
        devices->setCurrentIndex(index);
        start->click();
        gui.mainForm().hide();
    }

    // Files in a missing folder cannot be written: the error texts are asked for.
    QTemporaryDir scratch;
    const QString missing = QDir(scratch.path()).filePath(QStringLiteral("missing"));
    if (ReportPreviewWindow* preview = gui.reports().BtnDruckenClick(&gui.mainForm())) {
        messages.saveAnswers = {missing + QStringLiteral("/x.pdf"),
                                missing + QStringLiteral("/x.txt")};
        preview->exportPdfClicked();
        preview->exportTextClicked();
    }
    if (ReportDesignerWindow* designer = gui.reports().BtnReportEditClick(&gui.mainForm())) {
        messages.saveAnswers.clear();
        designer->saveAs();
        designer->saveTo(missing + QStringLiteral("/x.lrf"));
        rejectNextDialog();
        AskPictureBox(designer, bench.texts());
        rejectNextDialog();
        AskTableSize(designer, bench.texts());
        designer->editor()->insertPlainText(QStringLiteral("x"));
        // Answering No leaves the shipped template as it is.
        messages.yesNoAnswer = false;
        designer->close();
    }
    // Both calibration assistants, the certificate and its designer.
    gui.calibrationForm().openFor(CalibrationKind::CellConstant);
    gui.calibrationForm().openFor(CalibrationKind::Temperature);
    if (ReportPreviewWindow* certificate =
            gui.certificates().showCertificate(CertificateActions::exampleRecord()))
        certificate->close();
    if (ReportDesignerWindow* designer = gui.certificates().editTemplate()) {
        messages.yesNoAnswer = false;
        designer->close();
    }
    // A program folder without templates: the load error.
    ReportActions noTemplates(bench.editor(), bench.texts(), bench.logs(), messages);
    noTemplates.setProgramDir(scratch.path());
    noTemplates.BtnDruckenClick();

    emit bench.texts().changed();
    return PotEntriesOf(bench.texts());
}

const QList<PotEntry>& everyText()
{
    static const QList<PotEntry> entries = RecordEveryText();
    return entries;
}

QSet<QString> placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%[0-9]+"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text))
        found.insert(m.captured());
    return found;
}

/// One block of a PO file as written: its flags and its msgid / msgstr with continuations.
struct RawEntry
{
    int line = 0;
    bool fuzzy = false;
    bool obsolete = false;
    QString msgid;
    QString msgstr;
};

/// Splits a PO file into its entries without the library, so an entry the reader drops
/// (untranslated, fuzzy) is still seen. Only plain strings are unquoted; that is enough to tell
/// an empty msgstr.
QList<RawEntry> readRawEntries(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QList<RawEntry> entries;
    RawEntry current;
    QString* field = nullptr;
    bool open = false;
    const auto flush = [&] {
        if (open)
            entries.append(current);
        current = {};
        field = nullptr;
        open = false;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            flush();
            continue;
        }
        if (!open) {
            current.line = static_cast<int>(i + 1);
            open = true;
        }
        if (line.startsWith(QLatin1String("#,")) && line.contains(QLatin1String("fuzzy"))) {
            current.fuzzy = true;
        } else if (line.startsWith(QLatin1String("#~"))) {
            current.obsolete = true;
        } else if (line.startsWith(QLatin1String("msgid "))) {
            field = &current.msgid;
            *field = line.mid(7).chopped(1);
        } else if (line.startsWith(QLatin1String("msgstr "))) {
            field = &current.msgstr;
            *field = line.mid(8).chopped(1);
        } else if (line.startsWith(QLatin1String("msgstr["))) {
            // A counted text: every form must be translated, so the emptiest one counts.
            const QString form = line.mid(line.indexOf(QLatin1Char(']')) + 3).chopped(1);
            if (line.startsWith(QLatin1String("msgstr[0]")) || form.isEmpty())
                current.msgstr = form;
            field = nullptr;
        } else if (line.startsWith(QLatin1String("msgid_plural "))) {
            field = nullptr;
        } else if (line.startsWith(QLatin1Char('"')) && field != nullptr) {
            *field += line.mid(1).chopped(1);
        } else if (!line.startsWith(QLatin1Char('#'))) {
            field = nullptr;
        }
    }
    flush();
    return entries;
}

class CatalogueCoverage : public ::testing::TestWithParam<const char*>
{
  protected:
    QString path() const
    {
        return catalogueFile(QStringLiteral("konfigsoftware.%1.po").arg(GetParam()));
    }
    bool german() const { return QString::fromLatin1(GetParam()) == QLatin1String("de"); }
};

TEST(CatalogueRecording, EveryWindowAskedForItsTexts)
{
    // Guards the recording itself: a window that was never built would pass every check below.
    QSet<QString> windows;
    for (const PotEntry& entry : everyText())
        windows.insert(entry.key.section(QLatin1Char('.'), 0, 0));
    for (const char* window :
         {"tintroform", "tmainform", "tlogform", "tkommunikationform", "tabgleichzkform",
          "tabgleichtempform", "taltehwform", "treportpreview", "treportdesigner", "treportinsert",
          "treport", "unit_js_helper", "kommunikation", "tcalibrationassistant", "tpurewater",
          "tcertificate", "calibration"})
        EXPECT_TRUE(windows.contains(QString::fromLatin1(window))) << window;
}

TEST_P(CatalogueCoverage, HasAnEntryForEveryTextTheProgramAsksFor)
{
    PoCatalog catalog;
    ASSERT_EQ(catalog.load(path()), QString());
    QHash<QString, QString> msgidOfKey;
    for (const PoEntry& entry : catalog.entries()) {
        for (const QString& reference : entry.references)
            msgidOfKey.insert(reference, entry.msgid);
        if (!entry.context.isEmpty())
            msgidOfKey.insert(entry.context, entry.msgid);
    }

    QStringList missing;
    for (const PotEntry& entry : everyText()) {
        if (entry.german.isEmpty())
            continue;
        const std::string key = entry.key.toStdString();
        const QString translation = catalog.translate(entry.key, entry.german);
        if (translation.isEmpty()) {
            missing << entry.key + QStringLiteral(" \"") + entry.german + QLatin1Char('"');
            continue;
        }
        // A German text changed in the window but not in the catalogue keeps a stale translation.
        if (msgidOfKey.contains(entry.key)) {
            EXPECT_EQ(msgidOfKey.value(entry.key), entry.german) << key;
        }
        if (german()) {
            EXPECT_EQ(translation, entry.german) << key;
        }
        // Texts are joined to others and filled in with arg(): blanks and placeholders stay.
        EXPECT_EQ(translation.startsWith(QLatin1Char(' ')),
                  entry.german.startsWith(QLatin1Char(' ')))
            << key;
        EXPECT_EQ(translation.endsWith(QLatin1Char(' ')), entry.german.endsWith(QLatin1Char(' ')))
            << key;
        EXPECT_EQ(placeholders(translation), placeholders(entry.german)) << key;
    }
    EXPECT_TRUE(missing.isEmpty())
        << "not in " << path().toStdString() << " (regenerate the template and add them):\n"
        << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_P(CatalogueCoverage, EveryEntryIsTranslatedAndCurrent)
{
    const QList<RawEntry> entries = readRawEntries(path());
    ASSERT_GT(entries.size(), 1);
    for (const RawEntry& entry : entries) {
        if (entry.msgid.isEmpty())
            continue; // the header
        EXPECT_FALSE(entry.msgstr.isEmpty()) << "line " << entry.line;
        EXPECT_FALSE(entry.fuzzy) << "line " << entry.line;
        EXPECT_FALSE(entry.obsolete) << "line " << entry.line;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CatalogueCoverage, ::testing::Values("de", "en"));

TEST(CatalogueTemplate, ListsEveryTextTheProgramAsksFor)
{
    // The template as the program would write it now, to copy over the checked-in one.
    const QString fresh =
        QDir(QStringLiteral(KONFIG_BUILD_DIR)).filePath(QStringLiteral("konfigsoftware.pot"));
    ASSERT_EQ(WritePot(fresh, everyText()), QString());

    // The checked-in template is what translators start from; a text missing there is never
    // translated into a new language.
    QFile file(catalogueFile(QStringLiteral("konfigsoftware.pot")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a fresh template is " << fresh.toStdString();
    QSet<QString> references;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("#: ")))
            for (const QString& reference : line.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                references.insert(reference);

    QStringList missing;
    for (const PotEntry& entry : everyText())
        if (!entry.german.isEmpty() && !references.contains(entry.key))
            missing << entry.key;
    EXPECT_TRUE(missing.isEmpty()) << "not in languages/konfigsoftware.pot; a fresh template is "
                                   << fresh.toStdString() << ":\n"
                                   << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(EnglishCatalogue, ChangesTheWindowsTexts)
{
    Program program;
    ASSERT_TRUE(program.settings.valid());
    Workbench& bench = program.bench;
    ProgramGui& gui = program.gui;

    struct Case
    {
        QWidget* window;
        const char* button;
        const char* german;
        const char* english;
    };
    const std::vector<Case> cases = {
        {&gui.mainForm(), "BtnLesen", "Lesen", "Read"},
        {&gui.mainForm(), "BtnSchreiben", "Schreiben", "Write"},
        {&gui.mainForm(), "BtnDrucken", "Drucken", "Print"},
    };
    const auto buttonText = [](const Case& c) {
        auto* button = c.window->findChild<QPushButton*>(QString::fromLatin1(c.button));
        EXPECT_NE(button, nullptr) << c.button;
        return button != nullptr ? button->text() : QString();
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutMnemonic(buttonText(c)), QString::fromUtf8(c.german)) << c.button;
    const QString germanTitle = gui.intro().windowTitle();
    const QString germanCaption = gui.mainForm().windowTitle();

    ASSERT_EQ(installCatalogue(bench.texts(), "en"), QString());
    for (const Case& c : cases)
        EXPECT_EQ(WithoutMnemonic(buttonText(c)), QString::fromUtf8(c.english)) << c.button;
    EXPECT_NE(gui.intro().windowTitle(), germanTitle);
    EXPECT_TRUE(gui.intro().windowTitle().startsWith(QStringLiteral("Configuration software")))
        << gui.intro().windowTitle().toStdString();
    EXPECT_NE(gui.mainForm().windowTitle(), germanCaption);

    ASSERT_EQ(installCatalogue(bench.texts(), "de"), QString());
    for (const Case& c : cases)
        EXPECT_EQ(WithoutMnemonic(buttonText(c)), QString::fromUtf8(c.german)) << c.button;
    EXPECT_EQ(gui.intro().windowTitle(), germanTitle);
}

/// Labels, buttons and group boxes of `window` whose text is cut or that stick out of it.
/// Status bar panels are left out: they have fixed widths and show their full text as a tip;
/// so are the scroll buttons of tab bars, which Qt sizes itself.
QStringList clippedControls(QWidget& window)
{
    QStringList clipped;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->objectName().isEmpty())
            continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
            !qobject_cast<QGroupBox*>(w))
            continue;
        if (qobject_cast<QTabBar*>(w->parentWidget()) != nullptr)
            continue;
        bool inStatusBar = false;
        for (QWidget* p = w->parentWidget(); p != nullptr && !inStatusBar; p = p->parentWidget())
            inStatusBar = qobject_cast<QStatusBar*>(p) != nullptr;
        if (inStatusBar)
            continue;
        const auto* label = qobject_cast<QLabel*>(w);
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        bool fits = window.rect().contains(inWindow);
        if (label != nullptr && label->wordWrap())
            fits = fits && w->height() >= w->heightForWidth(w->width());
        else
            fits = fits && w->width() >= w->minimumSizeHint().width() &&
                   w->height() >= w->minimumSizeHint().height();
        if (!fits)
            clipped << w->objectName();
    }
    return clipped;
}

/// Checks one window in its current state and keeps a picture of it for a human eye.
void expectFitsAndShoot(QWidget& window, const QString& name)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << name.toStdString();
    const QStringList clipped = clippedControls(window);
    EXPECT_TRUE(clipped.isEmpty())
        << name.toStdString() << ": " << clipped.join(QStringLiteral(", ")).toStdString();
    const QString folder =
        QDir(QStringLiteral(KONFIG_BUILD_DIR)).filePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(
        window.grab().save(QDir(folder).filePath(name + QStringLiteral("_catalogue_en.png"))));
}

TEST(EnglishCatalogue, EveryWindowFitsItsTexts)
{
    Program program;
    ASSERT_TRUE(program.settings.valid());
    Workbench& bench = program.bench;
    ProgramGui& gui = program.gui;
    // Chosen as the technician does, so the choice lists are refilled in English as well.
    auto* languages = gui.intro().findChild<QComboBox*>(QStringLiteral("Sprachwahl"));
    const int english = languages->findText(QStringLiteral("en - English"));
    ASSERT_GE(english, 0);
    languages->setCurrentIndex(english);
    ASSERT_EQ(bench.texts().languageCode(), QStringLiteral("en"));

    for (QWidget* window : gui.windows()) {
        auto* pages = window->findChild<QTabWidget*>();
        if (pages == nullptr || window == &gui.mainForm()) {
            expectFitsAndShoot(*window, window->objectName());
            continue;
        }
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            expectFitsAndShoot(*window, window->objectName() + QLatin1Char('-') +
                                            pages->widget(page)->objectName());
        }
        window->hide();
    }

    // Every page of the configuration window as each device type shows it.
    auto* devices = gui.intro().findChild<QComboBox*>(QStringLiteral("CB_Gereateauswahl"));
    auto* start = gui.intro().findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    auto* pages = gui.mainForm().findChild<QTabWidget*>(QStringLiteral("ColorPanelOC1"));
    ASSERT_NE(pages, nullptr);
    gui.intro().StartTimerTimer();
    for (int index = 0; index < devices->count(); ++index) {
        devices->setCurrentIndex(index);
        start->click();
        for (int page = 0; page < pages->count(); ++page) {
            if (!pages->isTabVisible(page))
                continue;
            pages->setCurrentIndex(page);
            expectFitsAndShoot(gui.mainForm(), QStringLiteral("MainForm-%1-%2")
                                                   .arg(bench.editor().deviceType())
                                                   .arg(pages->widget(page)->objectName()));
        }
        gui.mainForm().hide();
    }

    ReportPreviewWindow* preview = gui.reports().BtnDruckenClick(&gui.mainForm());
    ASSERT_NE(preview, nullptr);
    expectFitsAndShoot(*preview, preview->objectName());
    ReportDesignerWindow* designer = gui.reports().BtnReportEditClick(&gui.mainForm());
    ASSERT_NE(designer, nullptr);
    expectFitsAndShoot(*designer, designer->objectName());
}

} // namespace
