// Texts that are asked once and kept (messages, filters, legend titles, placeholders) follow
// a change of language made after their window was built.

#include "gui/test_program_support.h"

#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/qt_user_messages.h"

#include "base/texts.h"
#include "editor/config_file_actions.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "gui/editor/switch_point_chart_widget.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_engine.h"
#include "gui/report/report_insert_dialog.h"
#include "gui/report/report_preview_window.h"
#include "model/device_catalog.h"
#include "model/readings.h"

#include <QAbstractButton>
#include <QLabel>

using namespace programtest;

namespace {

// Opens a configuration in the started program before the test body runs, so the windows already
// exist when a test changes the language. The helpers switch the language the way a user does and
// read back what a window or file dialog shows.
class TranslatedWindowTexts : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start();
        // openConfiguration() takes the position in the device list, not the type code, hence the
        // lookup.
        openConfiguration(DeviceCatalog::byCode(1)->listIndex);
        // Draws the charts now, in the starting language, so that the legend has a text that must
        // change later.
        gui->mainForm().redrawChartsNow();
    }

    void choose(const char* language)
    {
        auto* languages = find<QComboBox>(gui->intro(), "Sprachwahl");
        const int index = languages->findText(QString::fromLatin1(language));
        // An ASSERT in a helper leaves the helper only; the calling test goes on in the language
        // it had.
        ASSERT_GE(index, 0) << language;
        languages->setCurrentIndex(index);
    }

    QString labelText(QWidget& window, const char* name)
    {
        auto* label = find<QLabel>(window, name);
        // A missing label yields an empty text, which fails the caller's comparison instead of
        // crashing.
        return label != nullptr ? label->text() : QString();
    }

    /// The filter a file dialog opened by `open` was given.
    QString filterOf(const std::function<void()>& open)
    {
        // Cleared first, so that entry 0 belongs to this call. If no dialog was asked for,
        // value(0) gives an empty string and the comparison fails.
        messages.filters.clear();
        open();
        return messages.filters.value(0);
    }
};

TEST_F(TranslatedWindowTexts, FollowTheLanguageChosenAfterTheWindowsWereBuilt)
{
    auto* chartLF = gui->mainForm().findChild<SwitchPointChartWidget*>(QStringLiteral("ChartLF"));
    ASSERT_NE(chartLF, nullptr);
    ReportPreviewWindow preview(std::make_unique<PreparedReport>(), bench->texts(), messages);
    const std::optional<ReportTemplate> blank =
        ReportTemplate::parse(QByteArrayLiteral("<html><body></body></html>"), nullptr);
    ASSERT_TRUE(blank.has_value());
    ReportDesignerWindow designer(QStringLiteral("x.lrf"), *blank, bench->texts(), messages);
    ReportInsertDialog insertTable(ReportInsertDialog::Kind::Table, bench->texts());
    // An empty folder as program directory holds no template, so the print button has to end in
    // the load error that the last case reads.
    QTemporaryDir noTemplates;
    ReportActions reports(bench->editor(), bench->texts(), bench->logs(), messages);
    reports.setProgramDir(noTemplates.path());

    // The text is fetched by a function and not stored, because the same window is asked again
    // after each change of language.
    struct Case
    {
        const char* what;
        std::function<QString()> shown;
        const char* german;
        const char* english;
    };
    // This is the real message box class, unlike the recording one the windows were given; its
    // title alone is read and no box is opened.
    QtUserMessages boxes;
    boxes.setTexts(&bench->texts());
    const std::vector<Case> cases = {
        // The strip's cell constant and the buttons to choose it speak alike.
        {"cell constant button",
         [&] {
             return WithoutMnemonic(
                 gui->mainForm().findChild<QAbstractButton*>(QStringLiteral("RB_ZK_01"))->text());
         },
         "ZK 01", "CC 01"},
        {"message box title", [&] { return boxes.title(); }, "Konfigurationssoftware",
         "Configuration software"},
        {"cell constant placeholder, configuration window",
         [&] { return labelText(gui->mainForm(), "LabelZKrecv"); }, "ZK: ?", "CC: ?"},
        {"cell constant placeholder, log window",
         [&] { return labelText(gui->logForm(), "LabelZKLive"); }, "ZK: ?", "CC: ?"},
        {"configuration file filter",
         [&] { return filterOf([&] { bench->fileActions().ffnen1Click(); }); },
         "Konfigurationsdatei|*.kez", "Configuration file|*.kez"},
        {"legend of ChartLF", [&] { return chartLF->legendEntries().join(QLatin1Char(',')); },
         "LED1,LED2,Relais,Piezo", "LED1,LED2,Relay,Buzzer"},
        {"preview PDF filter", [&] { return filterOf([&] { preview.exportPdfClicked(); }); },
         "PDF-Datei|*.pdf", "PDF file|*.pdf"},
        {"designer filter", [&] { return filterOf([&] { designer.saveAs(); }); },
         "Berichtsvorlage|*.lrf", "Report template|*.lrf"},
        {"insert table caption", [&] { return insertTable.windowTitle(); }, "Tabelle einfügen",
         "Insert table"},
        {"template load error",
         [&] {
             messages.messages.clear();
             reports.BtnDruckenClick();
             // Takes fields 0 to 1, that is the first two words, so the check does not depend on
             // the path or reason that may follow.
             return messages.messages.value(0).section(QLatin1Char(' '), 0, 1);
         },
         "Die Berichtsvorlage", "The report"},
    };

    // German comes a second time because a text could follow the first change and then stay
    // English.
    for (const char* language : {"de - German", "en - English", "de - German"}) {
        choose(language);
        const bool english = QString::fromLatin1(language).startsWith(QLatin1String("en"));
        for (const Case& c : cases)
            EXPECT_EQ(c.shown(), QString::fromUtf8(english ? c.english : c.german))
                << c.what << " in " << language;
    }
}

// Counterpart to the placeholder cases above: once a reading has set the label, a change of
// language must leave it as it is. The value is set while English is active and keeps its "ZK"
// there and in German alike.
TEST_F(TranslatedWindowTexts, AReadingReplacesThePlaceholderInEveryLanguage)
{
    choose("en - English");
    bench->readings().setLabel(QStringLiteral("LabelZKrecv"), QStringLiteral("ZK: 1"));
    bench->readings().setLabel(QStringLiteral("LabelZKLive"), QStringLiteral("ZK: 1"));
    for (const char* language : {"en - English", "de - German"}) {
        choose(language);
        EXPECT_EQ(labelText(gui->mainForm(), "LabelZKrecv"), QStringLiteral("ZK: 1")) << language;
        EXPECT_EQ(labelText(gui->logForm(), "LabelZKLive"), QStringLiteral("ZK: 1")) << language;
    }
}

} // namespace
