/*
 * Builds the program's windows over one Workbench, joins them by signals and callbacks, and
 * carries out the actions that involve several of them: opening a file, comparing, and ending. The
 * order of construction matters: settings are read first, then the windows are made, then wired,
 * and only then is the link switched on. A path handed over by another start of the program passes
 * through the same opening steps as a direct call, including the question about unsaved changes.
 * The translation template is written by building these same windows on a simulated transmitter
 * and collecting the texts they ask for.
 */
#include "gui/shell/program.h"
#include "history/audit_report.h"

#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "base/user_settings.h"
#include "calibration/calibration_settings.h"
#include "calibration/reference_data.h"
#include "config/config_compare.h"
#include "editor/config_file_actions.h"
#include "editor/separate_config_read.h"
#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/calibration_assistant_form.h"
#include "gui/dialogs/diagnose_save.h"
#include "gui/dialogs/history_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/compare_form.h"
#include "gui/editor/main_form.h"
#include "gui/editor/switch_point_chart_widget.h"
#include "gui/report/certificate_actions.h"
#include "gui/report/report_actions.h"
#include "gui/shell/single_instance.h"
#include "gui/widgets/color_scheme.h"
#include "gui/widgets/help_window.h"
#include "gui/widgets/reason_dialog.h"
#include "history/history_recorder.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "model/readings.h"
#include "report/report_values.h"
#include "shell/about_info.h"
#include "shell/program_arguments.h"
#include "shell/program_settings.h"
#include "shell/workbench.h"
#include "translation/pot_writer.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

// The bench is held by reference and captured by several callbacks below, so it must outlive this
// object.
ProgramGui::ProgramGui(Workbench& bench, const ProgramGuiOptions& options, QObject* parent)
    : QObject(parent), m_bench(bench)
{
    // Works on a copy of the caller's options. The remembered choice, the colour scheme and the
    // transmitter are overwritten from the settings, so values the caller put there have no
    // effect; the other fields pass through.
    IntroFormOptions introOptions = options.intro;
    introOptions.remembered = ProgramSettings::read();
    introOptions.colorScheme = ProgramSettings::colorScheme();
    introOptions.rememberedTransmitter = ProgramSettings::rememberedTransmitter();
    m_intro = std::make_unique<IntroForm>(bench, introOptions);
    m_mainForm = std::make_unique<MainForm>(bench.editor(), bench.editorActions(),
                                            bench.fileActions(), bench.readings(), bench.state(),
                                            bench.logs(), bench.texts(), bench.messages());
    m_logForm = std::make_unique<LogForm>(bench.logs(), bench.readings(), bench.dialogActions(),
                                          bench.texts());
    m_kommunikationForm = std::make_unique<KommunikationForm>(bench.supervisor(), bench.texts());
    m_abgleichZKForm =
        std::make_unique<AbgleichZKForm>(bench.calibration(), bench.dialogActions(), bench.texts());
    m_abgleichTempForm = std::make_unique<AbgleichTempForm>(bench.calibration(),
                                                            bench.dialogActions(), bench.texts());
    m_alteHWForm = std::make_unique<AlteHwForm>(bench.messages(), bench.texts());
    // Made only when a change is asked about; its texts are asked for now.
    ReasonDialog::askEveryText(bench.texts());
    // Every printout's foot and the audit report.
    AuditReport::AskEveryText(bench.texts());

    m_reports = std::make_unique<ReportActions>(bench.editor(), bench.texts(), bench.logs(),
                                                bench.messages());
    // Without a program folder nothing is set here, and the same test guards the certificate
    // templates and the reference data further down.
    if (!options.programDir.isEmpty())
        m_reports->setProgramDir(options.programDir);
    // The window's file menu keeps its recent files; the command-line tool does not.
    bench.fileActions().setRememberFiles(true);
    m_compareForm = std::make_unique<CompareForm>(bench.editor(), bench.texts(), bench.messages());
    // Reads a transmitter's configuration into the compare window's second model;
    // compareWithDevice starts it and wire connects its result.
    m_deviceRead = std::make_unique<SeparateConfigRead>(bench.receiver(), bench.editorActions(),
                                                        bench.supervisor());
    // The history is optional: without one the window is still made, but gets a null store.
    m_historyForm = std::make_unique<HistoryForm>(
        bench.history() ? &bench.history()->store() : nullptr, bench.receiver(), bench.editor(),
        bench.texts(), bench.messages());
    m_helpWindow = std::make_unique<HelpWindow>(bench.texts());
    m_certificates = std::make_unique<CertificateActions>(bench.texts(), bench.messages());
    // Every printout carries the history's head, where a later rewrite of it would show.
    m_reports->setHeadLine([&bench] { return bench.historyHeadLine(); });
    // Passed as a function, so the head line is fetched whenever it is asked for and not fixed at
    // program start.
    m_certificates->setHeadLine([&bench] { return bench.historyHeadLine(); });
    if (!options.programDir.isEmpty())
        m_certificates->setTemplateFolders(
            {QDir(options.programDir).filePath(QStringLiteral("reports"))}, QString());
    // The hooks below keep this plain pointer, so the certificate actions have to exist before the
    // calibration window is made.
    CertificateActions* certificates = m_certificates.get();
    m_calibrationForm = std::make_unique<CalibrationAssistantForm>(
        bench.calibrationRun(), bench.texts(), bench.messages(),
        CalibrationAssistantHooks{
            [&bench] { return bench.state().selectedDeviceType(); },
            [&bench] { return bench.link().GetProductString(); },
            [this, certificates](const CalibrationRecord& record) {
                // The parent window is looked up when the hook runs. While make_unique is still
                // building the window the member is null, so capturing its value here would hand
                // on a null parent.
                certificates->showCertificate(record, m_calibrationForm.get());
            },
            [this, certificates] { certificates->editTemplate(m_calibrationForm.get()); },
            options.programDir.isEmpty()
                ? QString()
                : QDir(options.programDir).filePath(QLatin1String(ReferenceData::kFolderName)),
            CalibrationSettings::read(),
            [](const CalibrationSettings& settings) { settings.write(); }});
    // Needs the help window made above, because the menu keeps a pointer to it.
    buildStartHelpMenu();
    // Wiring comes before the link is switched on, so that the first replies and connection
    // changes already find their receivers.
    wire();

    // When init fails the program carries on without a link: the windows stay usable, the link is
    // never switched on here, and the start window's log says why.
    if (bench.init()) {
        // The transmitter the start window chooses is the one the link opens first.
        m_intro->refreshTransmitters();
        bench.setLinkActive(true);
    } else
        bench.logs().append(LogList::IntroMemoLog,
                            QStringLiteral("USB HID konnte nicht gestartet werden."));
}

// Defaulted here, where the window classes are fully included, since deleting an object through a
// unique_ptr needs its complete type.
ProgramGui::~ProgramGui() = default;

// Runs once, after every window exists, because the lambdas capture plain window pointers. Most
// connections name the receiving window as context, so Qt drops them when that window is
// destroyed.
void ProgramGui::wire()
{
    MainForm* mainForm = m_mainForm.get();
    m_intro->setConfigurationWindow(
        mainForm, {[mainForm](const QString& caption) { mainForm->setBaseCaption(caption); },
                   [mainForm] { return mainForm->confirmDiscardChanges(); }});
    // Whatever replaces the working copy's values asks about unsaved changes first.
    ConfigFileActions* files = &m_bench.fileActions();
    const auto mayReplace = [files] { return files->mayReplaceWorkingCopy(); };
    m_historyForm->setReplaceGuard(mayReplace);
    m_historyForm->setRestore(
        [this](qint64 entry, QString* error) { return m_bench.restoreFromHistory(entry, error); });
    m_compareForm->setReplaceGuard(mayReplace);
    connect(m_intro.get(), &IntroForm::programEnding, this, &ProgramGui::endProgram);
    connect(m_intro.get(), &IntroForm::transmitterChosen, this,
            [](const QString& serial) { ProgramSettings::rememberTransmitter(serial); });
    // The choice is stored and also applied at once; the constructor reads the stored value back
    // at the next start.
    connect(m_intro.get(), &IntroForm::colorSchemeChosen, this,
            [](ProgramSettings::ColorScheme scheme) {
                ProgramSettings::setColorScheme(scheme);
                ApplyColorScheme(scheme);
            });

    LogForm* logForm = m_logForm.get();
    connect(m_intro.get(), &IntroForm::logWindowRequested, logForm,
            [logForm] { ShowWindow(*logForm); });
    connect(mainForm, &MainForm::logWindowRequested, logForm, [logForm] { ShowWindow(*logForm); });
    AbgleichZKForm* cellTrim = m_abgleichZKForm.get();
    connect(mainForm, &MainForm::showCellTrimRequested, cellTrim,
            [cellTrim] { ShowWindow(*cellTrim); });
    AbgleichTempForm* tempTrim = m_abgleichTempForm.get();
    connect(mainForm, &MainForm::showTempTrimRequested, tempTrim,
            [tempTrim] { ShowWindow(*tempTrim); });
    CalibrationAssistantForm* calibration = m_calibrationForm.get();
    // One window serves both kinds of calibration, so the kind is set before the window is shown.
    // The temperature request below does the same with its own kind.
    connect(mainForm, &MainForm::showCellCalibrationRequested, calibration, [calibration] {
        calibration->openFor(CalibrationKind::CellConstant);
        ShowWindow(*calibration);
    });
    connect(mainForm, &MainForm::showTempCalibrationRequested, calibration, [calibration] {
        calibration->openFor(CalibrationKind::Temperature);
        ShowWindow(*calibration);
    });
    connect(&m_bench.dispatcher(), &ReplyDispatcher::oldHardwareIdentified, m_alteHWForm.get(),
            &AlteHwForm::showNotice);

    // Templates are chosen by the language the technician picked in the start window.
    IntroForm* intro = m_intro.get();
    // Both providers ask the start window at the time of use, so a language picked later counts
    // without connecting anything again. The certificates get a code made from the caption, the
    // reports the caption itself.
    m_reports->setLanguageCaptionProvider([intro] { return intro->languageCaption(); });
    m_certificates->setLanguageCodeProvider(
        [intro] { return ReportLanguageCode(intro->languageCaption()); });
    // The charts belong to the configuration window; the reports only borrow the pointers.
    m_reports->setCharts(&mainForm->conductivityChart(), &mainForm->temperatureChart());
    HelpWindow* helpWindow = m_helpWindow.get();
    connect(mainForm, &MainForm::helpRequested, helpWindow,
            [helpWindow] { ShowWindow(*helpWindow); });
    connect(mainForm, &MainForm::aboutRequested, this,
            [this] { m_bench.messages().showMessage(AboutText(m_bench.texts())); });
    HistoryForm* history = m_historyForm.get();
    connect(mainForm, &MainForm::historyRequested, history, [history] { ShowWindow(*history); });
    connect(logForm, &LogForm::historyRequested, history, [history] { ShowWindow(*history); });
    connect(logForm, &LogForm::diagnoseRequested, this,
            [this, logForm] { SaveDiagnosisInteractively(m_bench, logForm); });
    AskDiagnoseTexts(m_bench.texts()); // asked once, so the translation template lists them
    // Without a history there is no recorder and nothing to connect.
    if (HistoryRecorder* recorder = m_bench.history())
        connect(recorder, &HistoryRecorder::added, history, [history] {
            // New entries refresh the list only while the window is visible, so recording does no
            // display work for a hidden window.
            if (history->isVisible())
                history->refresh();
        });
    connect(mainForm, &MainForm::compareWithFile, this, &ProgramGui::compareWithFile);
    connect(mainForm, &MainForm::compareWithDevice, this, &ProgramGui::compareWithDevice);
    // A read that ends unverified opens no comparison, so values that were not confirmed are not
    // set beside the working copy.
    connect(m_deviceRead.get(), &SeparateConfigRead::finished, this, [this](bool verified) {
        if (verified)
            m_compareForm->showComparison(m_compareForm->windowTexts().caption(
                QStringLiteral("Transmitter"), QStringLiteral("Transmitter")));
    });

    // The configuration window says which transmitter it talks to, or that there is none.
    const auto showTransmitter = [this, mainForm] {
        using T = MainForm::Transmitter;
        const HidDeviceInfo& device = m_bench.link().ConnectedDevice();
        switch (m_bench.transmitterState()) {
        case Workbench::TransmitterState::None:
            mainForm->showTransmitter(T::None, QString());
            break;
        case Workbench::TransmitterState::Connected:
            // A transmitter that reports no serial number is named by its device path, so the
            // window still shows which one is connected.
            mainForm->showTransmitter(
                T::Connected, device.serialNumber.isEmpty() ? device.path : device.serialNumber);
            break;
        case Workbench::TransmitterState::Disconnected:
            mainForm->showTransmitter(T::Disconnected, QString());
            break;
        }
    };
    connect(&m_bench, &Workbench::transmitterChanged, mainForm, showTransmitter);
    // The signal only tells of later changes, so the present state is shown once by hand.
    showTransmitter();

    ReportActions* reports = m_reports.get();
    mainForm->setPrintHandler([reports, mainForm] { reports->BtnDruckenClick(mainForm); });
    mainForm->setReportEditHandler([reports, mainForm] { reports->BtnReportEditClick(mainForm); });
}

void ProgramGui::buildStartHelpMenu()
{
    // The start window's "?" offers the same two items as the configuration window's "Hilfe".
    QMenu* menu = m_intro->menuBar()->addMenu(QStringLiteral("?"));
    menu->setObjectName(QStringLiteral("HelpMenu"));
    // Both actions start without a text; retranslate fills them in, once directly and again on
    // each change of the texts.
    QAction* help = menu->addAction(QString());
    help->setObjectName(QStringLiteral("IntroHilfe"));
    QAction* about = menu->addAction(QString());
    about->setObjectName(QStringLiteral("IntroUeber"));
    // The keys are those of the configuration window's menu, so one catalogue entry translates
    // both places.
    const auto retranslate = [this, help, about] {
        help->setText(m_bench.texts().window(QStringLiteral("tmainform.hilfeinhalt1.caption"),
                                             QStringLiteral("Hilfe")));
        about->setText(m_bench.texts().window(QStringLiteral("tmainform.ueber1.caption"),
                                              QString::fromUtf8("Über")));
    };
    retranslate();
    // The menu is the context object: the lambda holds the menu's two actions and must not run
    // after they are gone.
    connect(&m_bench.texts(), &Texts::changed, menu, retranslate);
    HelpWindow* window = m_helpWindow.get();
    connect(help, &QAction::triggered, window, [window] { ShowWindow(*window); });
    connect(about, &QAction::triggered, this,
            [this] { m_bench.messages().showMessage(AboutText(m_bench.texts())); });
    AboutText(m_bench.texts()); // asked once, so the translation template lists its lines
}

// Loads the chosen file into the compare window's second model, using the editor's device type,
// and leaves the working copy alone. There are three outcomes: a loaded file opens the comparison,
// a path that is no regular file gets the message below, and a file the loader rejected gets no
// second message.
void ProgramGui::compareWithFile()
{
    const QString path = m_bench.messages().chooseOpenFile(m_bench.fileActions().fileFilter());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    QString error;
    // A rejected file has been named to the technician by the loader already.
    if (ConfigCompare::loadFile(m_compareForm->otherModel(), path, m_bench.editor().deviceType(),
                                m_bench.messages(), &error))
        m_compareForm->showComparison(path);
    else if (!QFileInfo(path).isFile())
        m_bench.messages().showMessage(
            m_compareForm->windowTexts()
                .caption(QStringLiteral("Unreadable"),
                         QStringLiteral("Die Datei kann nicht gelesen werden: %1"))
                .arg(QDir::toNativeSeparators(path)));
}

void ProgramGui::compareWithDevice()
{
    // The model is set up for the editor's device type before the read starts, because the read
    // fills it. The comparison opens later, from the finished signal.
    ConfigCompare::prepareModel(m_compareForm->otherModel(), m_bench.editor().deviceType());
    m_deviceRead->start(m_compareForm->otherModel());
}

void ProgramGui::show()
{
    m_intro->show();
}

void ProgramGui::openConfigFile(const QString& path)
{
    // The window comes first, so the values a question is about are in view.
    if (!m_mainForm->isVisible()) {
        // Goes through the start window's own Start action, so the configuration window is laid
        // out for the selected type just as if the technician had pressed the button.
        m_intro->BitBtn1Click();
        // If Start did not bring the window up, the request ends here and the file is not opened.
        if (!m_mainForm->isVisible())
            return;
    }
    bringForward(*m_mainForm);
    // Opening replaces the working copy, so a refusal leaves both the values and the open file as
    // they are.
    if (m_mainForm->confirmDiscardChanges())
        m_bench.fileActions().openFile(path);
}

void ProgramGui::raiseWithFile(const QString& path)
{
    // The window that shows the file comes forward; without a file, the start window.
    if (path.isEmpty())
        bringForward(*m_intro);
    else
        openConfigFile(path);
}

void ProgramGui::takeHandOvers(SingleInstance& instance)
{
    connect(&instance, &SingleInstance::commandLineReceived, this, [this](const QStringList& line) {
        // The first entry is the program's own name and is dropped: from "program", "a.cfg" only
        // "a.cfg" is parsed. A line without a file gives an empty path, which raises the start
        // window.
        raiseWithFile(ParseProgramArguments(line.mid(1)).file);
    });
}

void ProgramGui::bringForward(QWidget& window)
{
    // Showing a minimized window leaves it minimized, so it is restored first.
    if (window.isMinimized())
        window.showNormal();
    ShowWindow(window);
}

QList<QWidget*> ProgramGui::windows() const
{
    // The start window must stay first, because endProgram skips the first entry. The compare,
    // history, calibration and help windows are not in this list and are hidden there one by one;
    // a new window has to be added in one of the two places.
    return {m_intro.get(),          m_mainForm.get(),
            m_logForm.get(),        m_kommunikationForm.get(),
            m_abgleichZKForm.get(), m_abgleichTempForm.get(),
            m_alteHWForm.get()};
}

void ProgramGui::endProgram()
{
    // The link goes off before anything is hidden. The choice is then read from the start window,
    // which still exists, and ended is emitted last, so its receivers find the settings written
    // and the windows hidden.
    m_bench.setLinkActive(false);
    ProgramSettings::write(m_intro->chosen());
    const QList<QWidget*> all = windows();
    // Leaves out the start window, whose own close led here.
    for (QWidget* window : all.mid(1))
        window->hide();
    m_compareForm->hide();
    m_historyForm->hide();
    m_calibrationForm->hide();
    m_helpWindow->hide();
    emit ended();
}

// A window that is already open does not come to the front through show alone; raise puts it on
// top and activateWindow asks for the keyboard focus.
void ShowWindow(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    // An icon of this name in the desktop's theme wins; the built-in sizes are the fallback.
    return QIcon::fromTheme(QString::fromLatin1(kApplicationId), icon);
}

QString ProgramInstanceKey()
{
    // The settings file's path is the key, so runs that share their settings also share the key,
    // and runs with different settings files do not.
    return UserSettings().fileName();
}

// No window is shown: building them makes them ask for their texts, and those requests become the
// template's entries. The list of catalogues is optional; when given, the paths are appended to
// what it already holds.
QString WriteTranslationTemplate(const QString& path, QStringList* catalogues)
{
    // The simulated transmitter keeps the template run away from any real device.
    WorkbenchOptions options;
    options.simulate = true;
    // Declared before the bench, which uses it, and the windows come after both. Destruction runs
    // in reverse, so each object is gone before the ones it refers to.
    RecordingUserMessages quiet;
    Workbench bench(options, quiet);
    ProgramGui gui(bench);
    // The report windows are made on demand; one of each is built here and closed again.
    AskEveryReportText(bench.texts(), quiet);
    // Every window retranslates on this, so each asks for all of its texts once more.
    emit bench.texts().changed();
    if (catalogues) {
        for (const LanguageEntry& entry : gui.intro().languages())
            catalogues->append(entry.catalogPath);
    }
    // Has to come last, since a text first asked for after this point would be left out of the
    // template.
    return WritePot(path, PotEntriesOf(bench.texts()));
}
