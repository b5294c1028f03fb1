/*
 * Runs the start window, where the user picks a device type and a transmitter, watches the live
 * values and opens the configuration window. The constructor builds the widgets, then sets their
 * texts, then connects the signals, and only then restores the remembered choices; the later steps
 * use the widgets without null checks. User input goes to AppState, the transmitter choice and the
 * texts, whose change signals update the widgets again, with signal blocks or m_syncing stopping
 * the echo. The selection lock ties the two windows together: starting a configuration sets it,
 * hiding the configuration window lifts it, and the device list and Start button follow.
 */
#include "gui/shell/intro_form.h"

#include "base/display_text.h"
#include "base/logs.h"
#include "base/texts.h"
#include "base/ticker.h"
#include "base/user_messages.h"
#include "base/version.h"
#include "calibration/reference_data.h"
#include "editor/begin_configuration.h"
#include "gui/shell/live_chart_widget.h"
#include "gui/shell/pure_water_panel.h"
#include "gui/shell/trend_controls.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/log_view.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/window_support.h"
#include "link/access_obstacle.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "live/readings_presenter.h"
#include "model/app_state.h"
#include "model/control_states.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "shell/transmitter_note.h"
#include "shell/workbench.h"
#include "translation/qt_translations.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <qcustomplot.h>

namespace {

// Pixel widths by panel index, 550 together; the stretching labels added after them share what the
// window's width leaves over.
constexpr int kPanelWidths[IntroForm::kStatusPanelCount] = {100, 100, 150, 150, 50};
// Serves both as the size flags are scaled to and as the language list's icon size, so the two
// stay equal.
constexpr int kFlagSize = 16;
/// How often the attached transmitters are listed again, for one plugged in or pulled out.
constexpr int kTransmitterListMs = 2000;

// Holds umlauts in UTF-8, so it has to be converted with fromUtf8(), as retranslate() does, not as
// Latin-1.
const char* const kNoAccessText = "USB Gerät gefunden, kein Zugriff";
const char* const kUdevHint =
    "Der Messumformer ist angeschlossen, aber dieses Benutzerkonto darf ihn nicht öffnen.\n\n"
    "Installieren Sie einmal die udev-Regel (README, Abschnitt \"Using a real transmitter on "
    "Linux\"; \"konfig-cli udev-rule\" gibt sie aus) und stecken Sie den Messumformer danach "
    "neu an.";

QIcon flagIcon(const QString& path)
{
    const QPixmap flag(path);
    // A missing or unreadable picture gives a null pixmap; the language entry then shows its text
    // alone.
    if (flag.isNull())
        return QIcon();
    // The ratio is given up so that each flag fills the same square: 60 x 40 becomes 16 x 16,
    // where keeping it would leave a strip about 11 high.
    return QIcon(
        flag.scaled(kFlagSize, kFlagSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

// Restores the remembered state through AppState or with signals held back, so none of it passes
// for user input. The device type is selected here but not marked as chosen; that is left to
// CB_GereateauswahlChange().
IntroForm::IntroForm(Workbench& bench, const IntroFormOptions& options, QWidget* parent)
    : QMainWindow(parent), m_bench(bench), m_options(options)
{
    setObjectName(QStringLiteral("IntroForm"));
    buildWidgets();
    retranslate();
    // Filling the device and scheme lists has already moved their index from -1 to 0. Connecting
    // only now keeps that from counting as a choice.
    wireModels();

    Texts& texts = m_bench.texts();
    AppState& state = m_bench.state();

    ShowPlainText(*m_versionLabel,
                  texts.rs(u"rsversion") + QStringLiteral(": ") + GetFileVersion());
    SetPlainWindowTitle(*this, texts.rs(u"rsname") + QLatin1Char(' ') + GetFileVersion());
    // The number format itself is the program-wide default locale, fixed before any window.

    const ProgramSettings::Remembered& remembered = m_options.remembered;
    // Kept even when it lies outside the list. With 7 remembered and five languages found, nothing
    // is selected, applyLanguage() leaves this member alone, and chosen() hands the 7 back.
    m_languageIndex = remembered.languageIndex;
    {
        // Unblocked, restoring the scheme would emit colorSchemeChosen as if the user had just
        // picked it.
        const QSignalBlocker block(m_schemeList);
        m_schemeList->setCurrentIndex(static_cast<int>(m_options.colorScheme));
    }

    // Has to come before the range check below, which needs the number of entries.
    fillLanguageList();
    {
        const QSignalBlocker block(m_languageList);
        m_languageList->setCurrentIndex(
            m_languageIndex >= 0 && m_languageIndex < m_languageList->count() ? m_languageIndex
                                                                              : -1);
    }
    // Called directly, because the blocked index change above did not reach SprachwahlChange().
    applyLanguage(true);

    state.setDeviceListIndex(remembered.deviceIndex);
    // Set from what AppState now holds, and explicitly, so the list is right even if no change
    // signal came.
    syncDeviceList(state.deviceListIndex());
    state.SelectDeviceTypeFromList();

    // The transmitter chosen last time, when it is attached, before the link opens one.
    m_choice = TransmitterChoice(m_options.rememberedTransmitter);

    state.setPolling(true);
    state.setTransferPause(false);
    // The device list and the Start button were built disabled; they wait for AppState to report
    // the selection as enabled.
    m_poller->startUnlockCount();

    resize(849, 450);
    placeWhenShown(*this);
    // The pages hold the focus while the device list is locked; the selectionEnabledChanged
    // handler moves it on once the list is unlocked.
    m_pages->setFocus(Qt::OtherFocusReason);
    // Comes after resize(), since rect() must have the new size. On a free area of 1920 x 1040 at
    // the origin the centres are (959, 519) and (424, 224), so the window goes to (535, 295).
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

IntroForm::~IntroForm() = default;

QString DefaultStandardsFolder()
{
    return ReferenceData::ShippedFolder();
}

// Creates most widgets without texts; retranslate() fills them in and does so again at each
// language change. Object names are more than labels: retranslate() finds two of the chart's
// labels by theirs.
void IntroForm::buildWidgets()
{
    m_poller = new StartPoller(m_bench.state(), m_bench.sender(), m_bench.presenter(),
                               TickSource::qtTimers(), this);
    // Unlocking must not enable the list while the configuration window is open.
    m_poller->setUnlockAllowed(
        [this] { return !m_configurationWindow || !m_configurationWindow->isVisible(); });

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* panel4 = new QFrame(central);
    m_panel4 = panel4;
    panel4->setObjectName(QStringLiteral("Panel4"));
    panel4->setFrameShape(QFrame::StyledPanel);
    // Less 12 at each side this leaves 240 minus the frame, enough for the fixed 174 of the device
    // list and 152 of the Start button. Further window width goes to the pages.
    panel4->setFixedWidth(264);
    auto* left = new QVBoxLayout(panel4);
    left->setContentsMargins(12, 12, 12, 12);
    // Close enough that the transmitter list fits beside the chart at the window's height.
    left->setSpacing(5);

    m_label1 = new QLabel(panel4);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = m_label1->font();
    heading.setBold(true);
    m_label1->setFont(heading);
    left->addWidget(m_label1);

    m_deviceList = new QComboBox(panel4);
    m_deviceList->setObjectName(QStringLiteral("CB_Gereateauswahl"));
    m_deviceList->setFixedWidth(174);
    // The position in this list is the number that goes to AppState and into the remembered
    // settings, so reordering the catalogue changes what a stored index selects.
    for (const DeviceType& type : DeviceCatalog::all())
        m_deviceList->addItem(QString::fromUtf8(type.listEntry));
    m_deviceList->setEnabled(false);
    left->addWidget(m_deviceList);

    m_transmitterLabel = new QLabel(panel4);
    m_transmitterLabel->setObjectName(QStringLiteral("LabelTransmitter"));
    left->addWidget(m_transmitterLabel);
    m_transmitterList = new QComboBox(panel4);
    m_transmitterList->setObjectName(QStringLiteral("CB_Transmitter"));
    // Sized for 12 characters, not for the longest entry: serial number, path and product string
    // together would outgrow the fixed panel.
    m_transmitterList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_transmitterList->setMinimumContentsLength(12);
    left->addWidget(m_transmitterList);
    auto* transmitterTimer = new QTimer(this);
    transmitterTimer->setObjectName(QStringLiteral("TransmitterTimer"));
    transmitterTimer->setInterval(kTransmitterListMs);
    // Runs for the life of the window. A tick without a change ends early in refreshTransmitters()
    // and leaves the list untouched.
    connect(transmitterTimer, &QTimer::timeout, this, &IntroForm::refreshTransmitters);
    transmitterTimer->start();

    m_startButton = new QPushButton(panel4);
    m_startButton->setObjectName(QStringLiteral("BitBtn1"));
    m_startButton->setFixedSize(152, 48);
    m_startButton->setEnabled(false);
    left->addWidget(m_startButton);

    m_versionLabel = new QLabel(panel4);
    m_versionLabel->setObjectName(QStringLiteral("VersionLabel"));
    left->addWidget(m_versionLabel);

    m_pauseBox = new QCheckBox(panel4);
    m_pauseBox->setObjectName(QStringLiteral("CBSendepause"));
    // Hidden, yet still tied to AppState in both directions. It also marks the place where the
    // trend controls are inserted below.
    m_pauseBox->setVisible(false);
    left->addWidget(m_pauseBox);

    // Takes the spare height, so the language and scheme groups stay at the bottom edge.
    left->addStretch(1);

    m_languageGroup = new QGroupBox(panel4);
    m_languageGroup->setObjectName(QStringLiteral("GroupBox7"));
    auto* groupLayout = new QVBoxLayout(m_languageGroup);
    m_languageList = new QComboBox(m_languageGroup);
    m_languageList->setObjectName(QStringLiteral("Sprachwahl"));
    m_languageList->setIconSize(QSize(kFlagSize, kFlagSize));
    groupLayout->addWidget(m_languageList);
    left->addWidget(m_languageGroup);

    m_schemeGroup = new QGroupBox(panel4);
    m_schemeGroup->setObjectName(QStringLiteral("GroupBoxDarstellung"));
    auto* schemeLayout = new QVBoxLayout(m_schemeGroup);
    // Index and enum value are the same number in both directions: the constructor casts the
    // scheme to an index, and wireModels() casts the index back.
    m_schemeList = new QComboBox(m_schemeGroup);
    m_schemeList->setObjectName(QStringLiteral("CB_Darstellung"));
    // In the order of ProgramSettings::ColorScheme: System, Hell, Dunkel.
    for (int i = 0; i < 3; ++i)
        m_schemeList->addItem(QString());
    schemeLayout->addWidget(m_schemeList);
    left->addWidget(m_schemeGroup);

    layout->addWidget(panel4);

    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_chart = new LiveChartWidget(m_bench.messages(), m_pages);
    m_chart->setObjectName(QStringLiteral("TabSheetChart"));
    // retranslate() sets the tab texts by position: 0 chart, 1 log, 2 pure water. A page inserted
    // between them needs those numbers changed too.
    m_pages->addTab(m_chart, QString());

    auto* logPage = new QWidget(m_pages);
    logPage->setObjectName(QStringLiteral("TabSheetLog"));
    auto* logLayout = new QVBoxLayout(logPage);
    m_memoLog = new LogView(m_bench.logs(), LogList::IntroMemoLog, logPage);
    m_memoLog->setObjectName(QStringLiteral("MemoLog"));
    logLayout->addWidget(m_memoLog, 1);
    auto* buttons = new QHBoxLayout;
    m_clearButton = new QPushButton(logPage);
    m_clearButton->setObjectName(QStringLiteral("BtnClear"));
    m_logButton = new QPushButton(logPage);
    m_logButton->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_logButton);
    buttons->addStretch(1);
    logLayout->addLayout(buttons);
    m_pages->addTab(logPage, QString());
    // Scrolled, so that the page never makes the window larger than it is.
    auto* pureWaterPage = new QScrollArea(m_pages);
    pureWaterPage->setObjectName(QStringLiteral("TabSheetPureWater"));
    // Lets the panel follow the width of the visible area; otherwise it would keep a width of its
    // own and its texts would not wrap to the page.
    pureWaterPage->setWidgetResizable(true);
    // Its texts wrap to the width there is.
    pureWaterPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pureWaterPage->setFrameShape(QFrame::NoFrame);
    auto* pureWater = new PureWaterPanel(m_bench, m_options.standardsFolder, pureWaterPage);
    pureWater->setObjectName(QStringLiteral("PureWaterPanel"));
    pureWaterPage->setWidget(pureWater);
    m_pages->addTab(pureWaterPage, QString());
    layout->addWidget(m_pages, 1);

    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < kStatusPanelCount; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // A QLabel guesses by default whether a text is rich text. A product string that happens
        // to contain tags must appear as it is.
        MakePlainText(*panel);
        panel->setFixedWidth(kPanelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(panel);
        m_statusPanels[i] = panel;
    }
    // Beside the five panels, in the room left, and only while several transmitters are there.
    m_transmittersNote = new QLabel(bar);
    m_transmittersNote->setObjectName(QStringLiteral("StatusTransmitters"));
    MakePlainText(*m_transmittersNote);
    m_transmittersNote->setFrameShape(QFrame::StyledPanel);
    // Ignored lets the label shrink below the length of its text. Otherwise a long note would
    // raise the minimum width of the bar, and with it that of the window.
    m_transmittersNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_transmittersNote->setVisible(false);
    // This label's width is not fixed, so its ellipsis has to be cut anew on each resize; the five
    // fixed panels need no filter.
    m_transmittersNote->installEventFilter(this);
    bar->addWidget(m_transmittersNote, 1);
    auto* recording = new QLabel(bar);
    recording->setObjectName(QStringLiteral("StatusRecording"));
    MakePlainText(*recording);
    // Has the same stretch as the note: the two share the leftover room while both are visible,
    // and this one has it alone while the note is hidden.
    bar->addWidget(recording, 1);
    // Made last, because it takes the chart and the recording label by reference.
    m_trend = new TrendControls(m_bench, *m_chart, *recording, panel4);
    // Inserted by index, since the column is already filled: one place after the pause box and so
    // above the stretch.
    left->insertWidget(left->indexOf(m_pauseBox) + 1, m_trend);
}

// The lambdas are connected with a context object, mostly this window, so Qt drops a connection
// once that object is gone.
void IntroForm::wireModels()
{
    AppState& state = m_bench.state();
    Logs& logs = m_bench.logs();
    Readings& readings = m_bench.readings();

    connect(&state, &AppState::selectionEnabledChanged, this, [this](bool enabled) {
        // Enabled before the focus is set below, because a disabled widget does not take the
        // focus.
        m_deviceList->setEnabled(enabled);
        updateStartButton();
        // The device list is where the technician begins; while it is locked the focus waits
        // on the pages, never on the language list, where ↓ would switch the language.
        QWidget* focused = focusWidget();
        // The focus is moved only from the pages or from nowhere, so a user already working in
        // another control is not interrupted.
        if (enabled && (!focused || focused == m_pages || focused == m_pages->tabBar()))
            m_deviceList->setFocus(Qt::OtherFocusReason);
    });
    connect(&state, &AppState::deviceListIndexChanged, this, &IntroForm::syncDeviceList);
    connect(&state, &AppState::transferPauseChanged, this, [this](bool on) {
        // toggled is connected to setTransferPause(), so without the block the value would be sent
        // straight back to AppState.
        const QSignalBlocker block(m_pauseBox);
        m_pauseBox->setChecked(on);
    });
    connect(m_pauseBox, &QCheckBox::toggled, &state, &AppState::setTransferPause);

    connect(m_deviceList, &QComboBox::currentIndexChanged, this, [this] {
        // Also runs during syncDeviceList(), because an index set by the program decides about the
        // button just as one set by the user does.
        updateStartButton();
        if (!m_syncing)
            CB_GereateauswahlChange();
    });
    connect(m_languageList, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_syncing)
            SprachwahlChange();
    });
    connect(m_schemeList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no selection and has no colour scheme to stand for it.
        if (index >= 0)
            emit colorSchemeChosen(static_cast<ProgramSettings::ColorScheme>(index));
    });
    connect(m_startButton, &QPushButton::clicked, this, &IntroForm::BitBtn1Click);
    connect(m_clearButton, &QPushButton::clicked, &logs,
            [&logs] { logs.clear(LogList::IntroMemoLog); });
    connect(m_logButton, &QPushButton::clicked, this, &IntroForm::logWindowRequested);

    connect(&readings, &Readings::temperaturePointAdded, m_chart,
            &LiveChartWidget::addTemperaturePoint);
    connect(&readings, &Readings::conductivityPointAdded, m_chart,
            &LiveChartWidget::addConductivityPoint);
    connect(&readings, &Readings::labelChanged, this,
            [this](const QString& key, const QString& text) {
                // Only panel 2 is fed from the readings here; panels 0 and 1 are written by
                // showConnection(). Other keys are ignored.
                if (key == QLatin1String("StatusPanel2"))
                    setStatusText(2, text);
            });

    THidLink& link = m_bench.link();
    connect(&link, &THidLink::OnConnectionEvent, this, [this](bool connected) {
        m_connection = connected ? Connection::Connected : Connection::Disconnected;
        m_productString = connected ? m_bench.link().GetProductString() : QString();
        // The status bar note is built from this copy, taken at the connection and emptied when it
        // ends. The transmitter list is filled from m_choice instead, which refreshTransmitters()
        // updates.
        m_attached = connected ? m_bench.link().ListDevices() : std::vector<HidDeviceInfo>();
        showConnection();
    });
    connect(&link, &THidLink::deviceNotAccessible, this, &IntroForm::onDeviceNotAccessible);
    // Updates the list at once instead of waiting up to two seconds for the timer.
    connect(&link, &THidLink::OnConnectionEvent, this, &IntroForm::refreshTransmitters);
    // activated comes only from the user, unlike currentIndexChanged, so refilling the list in
    // showTransmitters() is not taken for a choice.
    connect(m_transmitterList, &QComboBox::activated, this, &IntroForm::chooseTransmitter);

    connect(&m_bench.texts(), &Texts::changed, this, &IntroForm::retranslate);
}

// Builds the key from the control's name: "bitbtn1" becomes "tintroform.bitbtn1.caption". The name
// is read as Latin-1, the German wording as UTF-8.
QString IntroForm::windowText(const char* control, const char* german) const
{
    return m_bench.texts().window(QStringLiteral("tintroform.") + QLatin1String(control) +
                                      QStringLiteral(".caption"),
                                  QString::fromUtf8(german));
}

// Runs at the start and at each Texts::changed, so it must bear repetition: it overwrites texts
// and rebuilds the transmitter list, but leaves the device, language and scheme selections alone.
void IntroForm::retranslate()
{
    const Texts& texts = m_bench.texts();
    ShowPlainText(*m_label1, windowText("label1", "Geräteauswahl"));
    ShowPlainText(*m_transmitterLabel, windowText("labeltransmitter", "Messumformer"));
    m_startButton->setText(windowText("bitbtn1", "Start"));
    ShowPlainText(*m_versionLabel,
                  texts.rs(u"rsversion") + QStringLiteral(": ") + GetFileVersion());
    m_languageGroup->setTitle(windowText("groupbox7", "Sprachauswahl"));
    m_schemeGroup->setTitle(windowText("groupboxdarstellung", "Darstellung"));
    // Renaming entries in place keeps the current index, so no colour scheme is reported.
    m_schemeList->setItemText(0, windowText("cb_darstellung.system", "System"));
    m_schemeList->setItemText(1, windowText("cb_darstellung.hell", "Hell"));
    m_schemeList->setItemText(2, windowText("cb_darstellung.dunkel", "Dunkel"));
    m_pauseBox->setText(windowText("cbsendepause", "Sendepause"));
    m_pages->setTabText(0, windowText("tabsheetchart", "Chart"));
    m_pages->setTabText(1, windowText("tabsheetlog", "Log"));
    m_pages->setTabText(2, windowText("tabsheetpurewater", "Reinwasser"));
    m_clearButton->setText(windowText("btnclear", "Clear"));
    m_logButton->setText(windowText("button1", "USB Log"));

    const QString measured = windowText("panel2", "Messwert");
    const QString temperature = windowText("panel3", "Temperatur");
    // Looked up by object name; if the label is renamed, it is skipped without notice and keeps
    // its old text.
    if (auto* panel = m_chart->findChild<QLabel*>(QStringLiteral("Panel2")))
        ShowPlainText(*panel, measured);
    if (auto* panel = m_chart->findChild<QLabel*>(QStringLiteral("Panel3")))
        ShowPlainText(*panel, temperature);
    m_chart->chart()->yAxis->setLabel(measured);
    m_chart->chart()->yAxis2->setLabel(temperature);
    // Queued, so that several changes in one pass of the event loop cost a single replot.
    m_chart->chart()->replot(QCustomPlot::rpQueuedReplot);

    // This text, the pattern and the hint are kept in members, because they are needed later at
    // connection events. The first two must be set before showConnection() below reads them.
    m_noAccessText = texts.window(QStringLiteral("tintroform.statusbar1.noaccess"),
                                  QString::fromUtf8(kNoAccessText));
    m_severalPattern = texts.window(QStringLiteral("tintroform.statusbar1.several"),
                                    QString::fromUtf8(kSeveralTransmittersText));
    m_udevHint =
        texts.window(QStringLiteral("tintroform.udevhint.caption"), QString::fromUtf8(kUdevHint));

    SetPlainWindowTitle(*this, LanguageWindowTitle(texts));
    // Rewrites the panels in the new language, which works because m_connection stores the state
    // and not its wording.
    showConnection();
    // The names are taken from the labels and group titles, so these calls have to follow the
    // lines that set those texts.
    NameAfterLabel(m_deviceList, m_label1);
    NameAfterLabel(m_transmitterList, m_transmitterLabel);
    NameInput(m_schemeList, m_schemeGroup->title());
    showTransmitters();
    // Asked once, so the translation template lists them.
    transmitterEntry({});
    NameInput(m_languageList, m_languageGroup->title());
    NameInput(m_memoLog, m_pages->tabText(1));
    // Comes last, since a setText() after it would wipe out the mnemonics.
    AssignMnemonics(*this, menuBar());
}

void IntroForm::fillLanguageList()
{
    m_languages = BuildLanguageList(m_options.languagesFolders, m_options.programName);
    // clear() and the first addItem() can both change the current index, which would otherwise
    // arrive as a language choice. The first entry ends up selected, so the constructor sets the
    // index afterwards, even to -1.
    const QSignalBlocker block(m_languageList);
    m_languageList->clear();
    for (const LanguageEntry& entry : std::as_const(m_languages))
        m_languageList->addItem(flagIcon(entry.flagPath), EscapeControlCharacters(entry.text));
}

// With no entry selected it skips the switch and only refreshes the title, the choice lists and
// the device list. atStart affects nothing but the restart message.
void IntroForm::applyLanguage(bool atStart)
{
    // Noted before the switch and put back after it, because the switch runs other code in
    // between, such as the slots of Texts::changed.
    const int selectedDevice = m_deviceList->currentIndex();
    const int entry = m_languageList->currentIndex();
    if (entry >= 0) {
        // The language is read from the text shown in the list, so the way fillLanguageList()
        // writes an entry matters here.
        const LanguageChoice choice = ApplyLanguageEntry(m_languageList->itemText(entry));
        if (!choice.ok()) {
            // Returns before m_languageIndex is set, so chosen() goes on reporting the previous
            // entry.
            m_bench.messages().showMessage(choice.error);
            return;
        }
        QString error;
        // There are three outcomes: on success Qt's own translations follow to the same code, a
        // failure with a text is shown, and a failure without one passes silently.
        if (SwitchLanguage(choice.code, m_languages, m_bench.texts(), m_bench.logs(), &error))
            m_bench.qtTranslations().switchTo(choice.code);
        else if (!error.isEmpty())
            m_bench.messages().showMessage(error);
        m_languageIndex = entry;
    }

    SetPlainWindowTitle(*this, LanguageWindowTitle(m_bench.texts()));
    if (m_configurationWindow)
        m_bench.editor().TranslateChoiceLists();
    syncDeviceList(selectedDevice);
    // During creation the selected type is not yet in force, so no restart message then.
    if (ShowsRestartMessage(atStart ? 0 : m_bench.state().selectedDeviceType()))
        m_bench.messages().showMessage(m_bench.texts().rs(u"rsneustart"));
}

void IntroForm::SprachwahlChange()
{
    applyLanguage(false);
}

// A flag is used instead of a QSignalBlocker, because the index change must still reach
// updateStartButton(); only the report of a user's choice is held back.
void IntroForm::syncDeviceList(int index)
{
    m_syncing = true;
    m_deviceList->setCurrentIndex(index);
    m_syncing = false;
}

void IntroForm::CB_GereateauswahlChange()
{
    AppState& state = m_bench.state();
    // The index goes in first, because the type is selected from it. If AppState answers with
    // deviceListIndexChanged, syncDeviceList() sets the index the list already has and nothing
    // further happens.
    state.setDeviceListIndex(m_deviceList->currentIndex());
    state.SelectDeviceTypeFromList();
    state.setDeviceTypeChosen(true);
}

void IntroForm::StartTimerTimer()
{
    m_poller->StartTimerTimer();
}

void IntroForm::TimerAutogetTimer()
{
    m_poller->TimerAutogetTimer();
}

// Depends on two values that change separately, so both the selectionEnabledChanged and the
// currentIndexChanged handler call it.
void IntroForm::updateStartButton()
{
    // With no type selected (a remembered index beyond the list) there is nothing to start.
    m_startButton->setEnabled(m_bench.state().selectionEnabled() &&
                              m_deviceList->currentIndex() >= 0);
}

void IntroForm::BitBtn1Click()
{
    // updateStartButton() disables the button in this case; the check also covers a direct call.
    if (m_deviceList->currentIndex() < 0)
        return;
    AppState& state = m_bench.state();
    // m_startedType is 0 until the first start. With type 3 started and edited, starting type 5
    // asks first, while starting type 3 again does not ask.
    EditorModel& editor = m_bench.editor();
    // Another type lays the working copy out anew; its unsaved changes are asked about first.
    if (editor.isModified() && m_startedType != 0 && m_startedType != state.selectedDeviceType()) {
        // A refusal leaves before anything has changed. Without a hook there is nobody to ask, and
        // the start goes on.
        if (m_hooks.mayDropValues && !m_hooks.mayDropValues())
            return;
        editor.markUnmodified();
    }
    // Recorded only after the question, so a refused start still counts as the old type.
    m_startedType = state.selectedDeviceType();
    const QString caption = m_bench.texts().rs(u"rskonfiguration") + QStringLiteral(" - ") +
                            m_deviceList->currentText();
    // The hook has precedence; the title is set directly only when no hook was given.
    if (m_hooks.setCaption)
        m_hooks.setCaption(caption);
    else if (m_configurationWindow)
        SetPlainWindowTitle(*m_configurationWindow, caption);
    editor.setColor(QStringLiteral("GroupBox1"), kDefaultColor);
    BeginConfiguration(editor, state);
    // Locks here as well as in eventFilter(), because a configuration window that is already
    // visible, or none at all, sends no Show event.
    state.setSelectionEnabled(false);
    if (m_configurationWindow) {
        // show() does nothing for a window that is already visible; raising and activating it
        // bring it to the front in that case too.
        m_configurationWindow->show();
        m_configurationWindow->raise();
        m_configurationWindow->activateWindow();
    }
}

// Accepts null to detach the window. The old window loses the filter first, so that hiding it
// later no longer unlocks the device selection.
void IntroForm::setConfigurationWindow(QWidget* window, ConfigurationWindowHooks hooks)
{
    if (m_configurationWindow)
        m_configurationWindow->removeEventFilter(this);
    m_configurationWindow = window;
    m_hooks = std::move(hooks);
    if (window)
        window->installEventFilter(this);
}

// Only watches: each event goes on to the base class and from there to its receiver.
bool IntroForm::eventFilter(QObject* watched, QEvent* event)
{
    // The note's room changes with the window's width.
    if (watched == m_transmittersNote && event->type() == QEvent::Resize)
        showElided(m_transmittersNote, fullText(m_transmittersNote), m_transmittersNoteRoom);
    // Minimising and restoring are spontaneous; only showing and hiding the window count.
    if (watched == m_configurationWindow && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            m_bench.state().setSelectionEnabled(false);
        else if (event->type() == QEvent::Hide)
            m_bench.state().setSelectionEnabled(true);
    }
    return QMainWindow::eventFilter(watched, event);
}

// The language index is the one last applied, not the list's current row, while the device index
// comes straight from the list and is -1 when nothing is selected.
ProgramSettings::Remembered IntroForm::chosen() const
{
    return {m_languageIndex, m_deviceList->currentIndex()};
}

QString IntroForm::languageCaption() const
{
    return m_languageList->currentText();
}

// Gives the whole text even where the panel shows it cut, and an empty string for a panel number
// out of range.
QString IntroForm::statusText(int panel) const
{
    if (panel < 0 || panel >= kStatusPanelCount)
        return QString();
    return fullText(m_statusPanels[panel]);
}

// Reads the property that showElided() stores; before its first call for a label the result is
// empty.
QString IntroForm::fullText(const QLabel* label)
{
    return label->property(kFullTextProperty).toString();
}

void IntroForm::showConnection()
{
    const Texts& texts = m_bench.texts();
    switch (m_connection) {
    case Connection::Unknown:
        // No event has come yet, so panel 0 stays as it is instead of claiming a disconnection.
        break;
    case Connection::Connected:
        setStatusText(0, texts.rs(u"rsusb_verbunden"));
        break;
    case Connection::Disconnected:
        setStatusText(0, texts.rs(u"rsusb_getrennt"));
        break;
    case Connection::NotAccessible:
        setStatusText(0, m_noAccessText);
        break;
    }
    setStatusText(1, m_productString);
    const QString note =
        SeveralTransmittersNote(m_attached, m_bench.link().DeviceSelector(), m_severalPattern);
    // Made visible before the text is set. Once the layout gives the label its width, the Resize
    // event has the text cut again to fit.
    m_transmittersNote->setVisible(!note.isEmpty());
    showElided(m_transmittersNote, note, m_transmittersNoteRoom);
}

void IntroForm::setStatusText(int panel, const QString& text)
{
    // The panels keep their fixed widths; a long text is cut with an ellipsis and shown
    // whole as the tool tip.
    showElided(m_statusPanels[panel], text, m_statusRooms[panel]);
}

void IntroForm::showElided(QLabel* label, const QString& text, int& lastRoom)
{
    // A panel 100 wide with a one-pixel frame and no margin has 98 inside, which leaves 94 for the
    // text.
    const int room = label->contentsRect().width() - 2 * label->margin() - 4;
    // A product string or a device path is the transmitter's and the system's text.
    const QString shown = EscapeControlCharacters(text);
    // Setting a text can cause a new layout and another Resize, which leads back here through
    // eventFilter(); stopping when nothing has changed ends that chain. Both sides of the
    // comparison are escaped texts.
    if (room == lastRoom && shown == fullText(label))
        return;
    lastRoom = room;
    label->setProperty(kFullTextProperty, shown);
    MakePlainText(*label);
    label->setText(label->fontMetrics().elidedText(shown, Qt::ElideRight, room));
    label->setToolTip(PlainToolTip(shown));
}

void IntroForm::refreshTransmitters()
{
    // Goes on only when the set of transmitters has changed. Rebuilding the list every two seconds
    // would disturb a user who has it open.
    if (!m_choice.update(m_bench.link().ListDevices()))
        return;
    // A transmitter plugged in or pulled out may change which one is used.
    if (m_bench.link().DeviceSelector() != m_choice.selector())
        m_bench.link().setDeviceSelector(m_choice.selector());
    showTransmitters();
}

void IntroForm::chooseTransmitter(int index)
{
    m_choice.choose(index);
    // Also emitted when the entry already in use is picked again, since activated does not need a
    // change.
    emit transmitterChosen(m_choice.rememberedSerial());
    // Set only when it differs, so picking the transmitter in use leaves the link alone.
    if (m_bench.link().DeviceSelector() != m_choice.selector())
        m_bench.link().setDeviceSelector(m_choice.selector());
    showTransmitters();
}

// Gives, for example, "4711 · /dev/hidraw0 · Name", or "ohne Seriennummer · /dev/hidraw1 · kein
// Zugriff" for a device without serial number and product string that may not be opened.
QString IntroForm::transmitterEntry(const HidDeviceInfo& device) const
{
    // The serial number first: it is what the technician reads off the transmitter; then what
    // tells two apart, the path; the product string, often long, last.
    QStringList parts = {device.serialNumber.isEmpty()
                             ? windowText("cbtransmitter.noserial", "ohne Seriennummer")
                             : device.serialNumber,
                         device.path};
    if (!device.product.isEmpty())
        parts << device.product;
    if (!device.accessible)
        parts << windowText("cbtransmitter.noaccess", "kein Zugriff");
    return parts.join(QStringLiteral(" · "));
}

void IntroForm::showTransmitters()
{
    const QSignalBlocker block(m_transmitterList);
    m_transmitterList->clear();
    for (const HidDeviceInfo& device : m_choice.attached()) {
        m_transmitterList->addItem(transmitterEntry(device));
        // The whole entry, also where the list is too narrow for it.
        m_transmitterList->setItemData(m_transmitterList->count() - 1, transmitterEntry(device),
                                       Qt::ToolTipRole);
    }
    if (m_choice.attached().empty())
        m_transmitterList->addItem(windowText("cbtransmitter.none", "kein Transmitter"));
    // A negative index becomes 0, so the placeholder or the first transmitter is shown instead of
    // a blank box.
    m_transmitterList->setCurrentIndex(std::max(m_choice.currentIndex(), 0));
    // The open list shows every entry whole, wider than the closed one where it must be.
    m_transmitterList->view()->setMinimumWidth(m_transmitterList->view()->sizeHintForColumn(0) +
                                               m_transmitterList->view()->frameWidth() * 2);
    m_transmitterList->setToolTip(m_transmitterList->currentText());
    // With one transmitter or none there is nothing to choose; the list then only displays.
    m_transmitterList->setEnabled(m_choice.attached().size() > 1);
}

// May be called repeatedly: the status panel is updated each time, the message box is considered
// only the first time.
void IntroForm::onDeviceNotAccessible()
{
    m_connection = Connection::NotAccessible;
    m_productString.clear();
    showConnection();
    if (m_accessMessageShown)
        return;
    // Set before the box opens, because another signal may arrive while it is showing and must not
    // open a second one.
    m_accessMessageShown = true;
    // The status panel says it; the box only where a one-time step (the udev rule) fixes it.
    if (LikelyAccessObstacle() == AccessObstacle::UdevRule)
        m_bench.messages().showMessage(m_udevHint);
}

void IntroForm::closeEvent(QCloseEvent* event)
{
    // Asked at every close, whether or not there are edits, so that decision lies with the hook;
    // BitBtn1Click() checks isModified() itself. A refusal keeps the window open and polling
    // running.
    if (m_hooks.mayDropValues && !m_hooks.mayDropValues()) {
        event->ignore();
        return;
    }
    // Stopped only once the close is certain, and before programEnding tells others to finish.
    m_bench.state().setPolling(false);
    event->accept();
    emit programEnding();
}
