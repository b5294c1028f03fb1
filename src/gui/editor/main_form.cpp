/*
 * Builds the main window of the configuration editor and connects it to the model, the actions and
 * the incoming readings. The constructor creates all controls first, because the binder, the
 * button connections and the live labels find them by object name afterwards. Clicks go to the
 * action objects or leave as signals for the owner; readings arrive through Readings::labelChanged
 * and go straight into their labels. Model changes that affect the charts set dirty flags, and a
 * single-shot timer turns them into one redraw. retranslate() renews the texts at the end of
 * construction and at each language change, and showEvent() fits the window to its screen.
 */
#include "gui/editor/main_form.h"

#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/limited_spin_box.h"
#include "gui/widgets/live_value_label.h"
#include "gui/widgets/log_view.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/window_support.h"

#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "config/config_compare.h"
#include "config/konfig_fields.h"
#include "editor/config_file_actions.h"
#include "editor/editor_actions.h"
#include "editor/recent_files.h"
#include "gui/editor/main_form_binder.h"
#include "gui/editor/main_form_builder.h"
#include "gui/editor/main_form_pages.h"
#include "gui/editor/switch_point_chart_widget.h"
#include "model/app_state.h"
#include "model/editor_model.h"
#include "model/readings.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Prefix of this window's text keys, also handed to the FormBuilder, so keys written out here and
// keys from keyOf() belong to the same window.
const QString kWindow = QStringLiteral("tmainform");

/// The live labels the receive dispatcher fills, with what they show before the first reading.
struct LiveLabel
{
    // One name with three uses: the object name of the label, the key of its reading and the
    // source of its text key.
    const char* name;
    const char* initial;
};
// The position in this table is also the slot in m_liveLabels, so the cache needs at least as many
// slots as there are rows here.
constexpr std::array<LiveLabel, 5> kLiveLabels = {{
    {"TempLabel", "n/a"},
    {"LFLabelUnKomp", "n/a"},
    {"LFLabelKomp", "n/a"},
    {"OhmLabel", "n/a"},
    {"LabelZKrecv", "ZK: ?"},
}};

// Each name both finds the button and is passed to outputTest() to say which test was clicked.
constexpr std::array<const char*, 12> kOutputTestButtons = {
    "Btn0mA",  "Btn4mA",   "Btn10mA",  "Btn20mA",      "BtnMesswert", "Btn0mA2",
    "Btn4mA2", "Btn10mA2", "Btn20mA2", "BtnMesswert4", "BtnSetFrq",   "BtnMesswert2"};

/// The chart of one chart page.
SwitchPointChartWidget* createSwitchPointChart(const QString& name, const Texts& texts,
                                               QWidget* parent)
{
    auto* chart = new SwitchPointChartWidget(parent);
    chart->setObjectName(name);
    chart->setTexts(&texts);
    return chart;
}

// The size is in pixels, so it does not follow the system's point size. The style hint picks
// another sans serif font where the named family is missing.
QFont liveFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(16);
    return font;
}

} // namespace

MainForm::MainForm(EditorModel& model, EditorActions& actions, ConfigFileActions& fileActions,
                   Readings& readings, AppState& state, Logs& logs, const Texts& texts,
                   UserMessages& messages, QWidget* parent)
    : QMainWindow(parent), m_model(model), m_actions(actions), m_fileActions(fileActions),
      m_readings(readings), m_state(state), m_logs(logs), m_texts(texts), m_messages(messages),
      m_builder(std::make_unique<FormBuilder>(texts, kWindow)),
      m_charts(SwitchPointGeometry::initialCharts())
{
    setObjectName(QStringLiteral("MainForm"));
    resize(kInitialWidth, kInitialHeight);

    buildMenu();
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    // Created without a parent; the scroll area takes ownership in setWidget() below.
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("ColorPanelOC1"));
    pages->setUsesScrollButtons(true);
    buildSettingsPages(*m_builder, pages);
    // On a small screen the settings scroll instead of squeezing their controls into each
    // other; the live strip, the charts and the buttons stay in view below them.
    auto* scroll = new QScrollArea(central);
    // fitLiveStripTo() finds the scroll area by this name.
    scroll->setObjectName(QStringLiteral("MainFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(pages);
    layout->addWidget(scroll);
    layout->addWidget(buildLiveStrip());
    // The charts alone have a stretch factor, so extra height goes to them first.
    layout->addWidget(buildCharts(), 1);
    layout->addWidget(buildButtonBar());
    setCentralWidget(central);
    buildStatusBar();

    // Window created: the choice lists in the current language.
    m_model.TranslateChoiceLists();
    // Comes after all controls have been built and the choice lists translated, so binding meets
    // complete controls and lists.
    m_binder = new ModelBinder(m_model, *this, this);
    m_binder->bindAll();

    connectButtons();
    connectColorPanels();
    connectLiveValues();

    // The timer is not restarted while it runs, so a steady stream of changes cannot keep
    // postponing the redraw.
    m_chartTimer.setSingleShot(true);
    m_chartTimer.setInterval(kChartRedrawMs);
    connect(&m_chartTimer, &QTimer::timeout, this, &MainForm::redrawChartsNow);
    connect(&m_model, &EditorModel::switchPointChartsChanged, this,
            [this] { scheduleChartRedraw(true, false, false); });
    connect(&m_model, &EditorModel::positionMarkersChanged, this,
            [this] { scheduleChartRedraw(false, true, false); });
    connect(&m_model, &EditorModel::chartRangeChanged, this,
            [this] { scheduleChartRedraw(false, false, true); });
    // The first drawing needs no range pass: m_charts already starts from initialCharts(), and a
    // later chartRangeChanged asks for one.
    scheduleChartRedraw(true, true, false);

    connect(&m_model, &EditorModel::modifiedChanged, this, &MainForm::updateCaption);
    // Passed as a function, so each question carries the caption valid at that moment. It captures
    // this window, which is why the destructor removes it again.
    m_fileActions.setQuestionTitle([this] { return baseCaption(); });
    connect(&m_texts, &Texts::changed, this, &MainForm::retranslate);
    retranslate();
}

MainForm::~MainForm()
{
    // The owner may already be going away; nothing is announced while the window is torn down.
    blockSignals(true);
    // Drops the function that captures this window; the file actions are held by reference and may
    // be used after the window is gone.
    m_fileActions.setQuestionTitle({});
}

// construction

void MainForm::buildMenu()
{
    // Menus and items are created with empty texts. Each gets a key, its German text and a setter
    // through b.caption(), so a language change reaches them like the other controls.
    FormBuilder& b = *m_builder;
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = bar->addMenu(QString());
    file->setObjectName(QStringLiteral("Datei1"));
    b.caption(b.keyOf(QStringLiteral("Datei1")), "Datei",
              [file](const QString& t) { file->setTitle(t); });

    // The name becomes the object name and, through keyOf(), the text key, so renaming an item
    // also changes which translation it finds. Without a key sequence the item has no shortcut.
    const auto addItem = [&](const char* name, const char* german,
                             const std::function<void()>& handler,
                             const QKeySequence& keys = QKeySequence()) {
        auto* action = new QAction(file);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        file->addAction(action);
        b.caption(b.keyOf(action->objectName()), german,
                  [action](const QString& t) { action->setText(t); });
        connect(action, &QAction::triggered, this, handler);
    };
    addItem(
        "ffnen1", "Öffnen", [this] { m_fileActions.ffnen1Click(); }, Qt::CTRL | Qt::Key_O);
    addItem(
        "Speichern1", "Speichern", [this] { m_fileActions.Speichern1Click(); },
        Qt::CTRL | Qt::Key_S);
    addItem(
        "Speichernunter1", "Speichern unter", [this] { m_fileActions.Speichernunter1Click(); },
        Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    // The menu and its action carry different object names; the caption is asked under the
    // action's name, Recent1.
    m_recentMenu = file->addMenu(QString());
    m_recentMenu->setObjectName(QStringLiteral("RecentMenu"));
    m_recentMenu->menuAction()->setObjectName(QStringLiteral("Recent1"));
    b.caption(b.keyOf(QStringLiteral("Recent1")), "Zuletzt geöffnet",
              [this](const QString& t) { m_recentMenu->setTitle(t); });
    connect(&m_fileActions.recentFiles(), &RecentFiles::changed, this, &MainForm::fillRecentMenu);
    // A file may have gone since the list was filled.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &MainForm::fillRecentMenu);
    // Filled once by hand, as the two connections above act only on a later change or when the
    // menu opens.
    fillRecentMenu();
    m_fileActions.missingFileText(); // asked once, so the translation template lists it
    file->addSeparator();
    // The comparisons and the history are only requested here; whoever owns the window connects to
    // these signals.
    addItem("VergleichenDatei1", "Vergleichen mit Datei…", [this] { emit compareWithFile(); });
    addItem("VergleichenTransmitter1", "Vergleichen mit Transmitter",
            [this] { emit compareWithDevice(); });
    addItem("Verlauf1", "Verlauf…", [this] { emit historyRequested(); });
    file->addSeparator();
    addItem(
        "Beenden1", "Beenden", [this] { close(); }, Qt::CTRL | Qt::Key_Q);

    QMenu* help = bar->addMenu(QString());
    help->setObjectName(QStringLiteral("Hilfe1"));
    b.caption(b.keyOf(QStringLiteral("Hilfe1")), "Hilfe",
              [help](const QString& t) { help->setTitle(t); });
    // The tuples hold pointers to the signals themselves, so each action is connected signal to
    // signal and needs no handler of its own.
    for (const auto& [name, german, keys, request] :
         {std::tuple{"HilfeInhalt1", "Hilfe", QKeySequence(QKeySequence::HelpContents),
                     &MainForm::helpRequested},
          std::tuple{"Ueber1", "Über", QKeySequence(), &MainForm::aboutRequested}}) {
        auto* action = help->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        b.caption(b.keyOf(action->objectName()), german,
                  [action](const QString& t) { action->setText(t); });
        connect(action, &QAction::triggered, this, request);
    }
}

void MainForm::fillRecentMenu()
{
    // clear() deletes the old actions together with their connections, so the menu can be filled
    // any number of times without leaving duplicates.
    m_recentMenu->clear();
    const QStringList files = m_fileActions.recentFiles().files();
    // Set first: enabling the menu enables its items again.
    m_recentMenu->setEnabled(!files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        const QString& path = files.at(i);
        // The first entry reads "&1 path", so key 1 picks it in the open menu. The path is
        // inserted last, so a percent sign followed by a digit in a file name is not taken for a
        // placeholder.
        auto* action = m_recentMenu->addAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(PlainMenuText(QDir::toNativeSeparators(path))));
        action->setObjectName(QStringLiteral("RecentFile%1").arg(i + 1));
        // A file that is gone stays visible, greyed, until it is opened or saved again.
        action->setEnabled(QFileInfo(path).isFile());
        // The path is captured by value, because the list it comes from is gone when the user
        // clicks.
        connect(action, &QAction::triggered, this,
                [this, path] { m_fileActions.openRecent(path); });
    }
}

QWidget* MainForm::buildLiveStrip()
{
    FormBuilder& b = *m_builder;
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    grid->setVerticalSpacing(2);
    const QFont font = liveFont();
    struct Pair
    {
        const char* captionName;
        const char* caption;
        const char* value;
        int row;
        int column;
        const char* widest; ///< the widest value a transmitter reports here
    };
    // Two rows, so the conductivities stand one above the other.
    constexpr std::array<Pair, 4> pairs = {{
        {"LabelTemperatur", "Temperatur:", "TempLabel", 0, 0, "-888,8 °C"},
        {"LabelLFUnKomp", "LF-UnKompensiert:", "LFLabelUnKomp", 0, 2, "8.888.888,888 µS"},
        {"LabelLFKomp", "LF-Kompensiert:", "LFLabelKomp", 1, 2, "8.888.888,888 µS"},
        {"LabelOhm", "Ohm Unkompensiert:", "OhmLabel", 1, 0, "88.888.888,8 Ohm"},
    }};
    for (const Pair& p : pairs) {
        QLabel* caption = b.label(p.captionName, p.caption);
        // Room for the widest reading, so a value never pushes the window wider or is cut.
        QLabel* value = b.label(new LiveValueLabel(QString::fromUtf8(p.widest)), p.value, "n/a");
        caption->setFont(font);
        value->setFont(font);
        m_liveCaptions.push_back(caption);
        grid->addWidget(caption, p.row, p.column);
        // Where the column is wider than this value's room, the value keeps to its left.
        grid->addWidget(value, p.row, p.column + 1, Qt::AlignLeft);
    }
    grid->setHorizontalSpacing(10);
    // The empty column takes up the spare width, which keeps the readings together on the left.
    grid->setColumnStretch(4, 1);
    m_liveGrid = grid;
    m_liveZK = b.label("LabelZKrecv", "ZK: ?");
    m_liveNote = b.label("LabelLFHinweis", "alle Leitwertangaben pro cm");
    // There is no central widget yet at this point, so this call arranges the strip alone and
    // leaves the window's layouts untouched.
    arrangeLiveStrip(false);
    return panel;
}

void MainForm::arrangeLiveStrip(bool narrow)
{
    // Beside the readings where the screen has room, else in a row of their own below them.
    // Long captions (English) take two lines rather than the screen's width.
    for (QLabel* caption : m_liveCaptions)
        caption->setWordWrap(narrow);
    // Both labels leave their old cells first, so neither ends up in two places. On the first call
    // they are in no cell, and removing them does nothing.
    m_liveGrid->removeWidget(m_liveZK);
    m_liveGrid->removeWidget(m_liveNote);
    if (narrow) {
        m_liveGrid->addWidget(m_liveZK, 2, 0);
        // The note spans columns 2 to 4, so its length does not widen the column of the captions
        // above it.
        m_liveGrid->addWidget(m_liveNote, 2, 2, 1, 3);
    } else {
        m_liveGrid->addWidget(m_liveZK, 0, 5);
        m_liveGrid->addWidget(m_liveNote, 1, 5);
    }
    // The window's minimum follows at once, so a fit to the screen can go below the old one.
    m_liveGrid->activate();
    if (QWidget* central = centralWidget()) {
        central->layout()->activate();
        layout()->activate();
    }
}

// Fits the window's minimum size to the given screen area, first the width, then the height.
// showEvent() calls it before it sizes the window, since the size hints depend on the arrangement
// chosen here.
void MainForm::fitLiveStripTo(const QRect& available)
{
    if (!centralWidget())
        return;
    // The wide arrangement is tried first, because its width can be measured only when it is in
    // place. With a minimum of 1000 pixels and a frame of 8, a screen 1024 wide keeps it, while
    // one 1000 wide gets the narrow one.
    arrangeLiveStrip(false);
    const int frame = frameGeometry().width() - width();
    // Before the window has been framed, its frame measures 0; at least 8 pixels are reserved for
    // it.
    const int wide = minimumSizeHint().width() + std::max(frame, 8);
    arrangeLiveStrip(wide > available.width());

    // The settings come before the charts: where the screen is short of the whole window,
    // the charts go down to their minimum before the settings start to scroll.
    auto* scroll = findChild<QScrollArea*>(QStringLiteral("MainFormScroll"));
    if (!scroll || !scroll->widget())
        return;
    // The minimum from an earlier call must go first, or it would count in the window's minimum
    // and distort the height worked out for the other parts.
    scroll->setMinimumHeight(0);
    layout()->activate();
    const int frameHeight = std::max(frameGeometry().height() - height(), 32);
    const int others = minimumSizeHint().height() - scroll->minimumSizeHint().height();
    const int wanted = scroll->widget()->sizeHint().height() + 2 * scroll->frameWidth();
    // Room is what the screen leaves for the settings. With 768 pixels available, 32 for the frame
    // and 300 for the other parts it is 436: settings that want 600 get a minimum of 436 and
    // scroll, settings that want 400 get 400, as long as kMinimumSettingsHeight is not larger.
    const int room = available.height() - frameHeight - others;
    // The inner max() keeps the upper bound from falling below the lower one, which std::clamp()
    // does not allow.
    scroll->setMinimumHeight(
        std::clamp(room, kMinimumSettingsHeight, std::max(wanted, kMinimumSettingsHeight)));
    layout()->activate();
}

QWidget* MainForm::buildCharts()
{
    FormBuilder& b = *m_builder;
    auto* charts = new QTabWidget;
    charts->setObjectName(QStringLiteral("PageControlMessung"));
    // Adds one page whose chart fills it to the edges, and returns the chart, so that
    // redrawChartsNow() can address it directly.
    const auto addChart = [&](const char* pageName, const char* caption, const char* chartName) {
        QWidget* page = b.page(charts, pageName, caption);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        SwitchPointChartWidget* chart = createSwitchPointChart(chartName, m_texts, page);
        chart->setMinimumHeight(120);
        layout->addWidget(chart);
        return chart;
    };
    m_chartLF = addChart("TabSheet1", "Messwert", "ChartLF");
    m_chartTemp = addChart("TabSheet3", "Temperatur", "ChartTemp");
    return charts;
}

QWidget* MainForm::buildButtonBar()
{
    FormBuilder& b = *m_builder;
    QGroupBox* bar = b.group("GroupBox1", "");
    auto* row = new QHBoxLayout(bar);
    // Only the two report buttons are kept as members, because they are enabled and disabled
    // later. connectButtons() finds all of them by name.
    QPushButton* write = b.button("BtnSchreiben", "Schreiben");
    QPushButton* read = b.button("BtnLesen", "Lesen");
    m_printButton = b.button("BtnDrucken", "Drucken");
    // A button's caption resets its shortcut, so Ctrl+P is the window's own action.
    auto* print = new QAction(this);
    print->setObjectName(QStringLiteral("ActionDrucken"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    addAction(print);
    // The shortcut goes through the button, so it follows the same path as a click and does
    // nothing while printing is unavailable.
    connect(print, &QAction::triggered, this, [this] {
        if (m_printButton->isEnabled())
            m_printButton->click();
    });
    m_reportEditButton = b.button("BtnReportEdit", "Report Edit");
    QPushButton* log = b.button("Button1", "USB Log");
    for (QPushButton* button : {write, read, m_printButton, m_reportEditButton, log}) {
        button->setMinimumWidth(96);
        row->addWidget(button);
    }
    row->addStretch(1);
    // Filled by the configuration receiver for diagnosis; never shown.
    m_memo1 = new LogView(m_logs, LogList::Memo1, bar);
    m_memo1->setVisible(false);
    row->addWidget(m_memo1);
    return bar;
}

void MainForm::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto* panel0 = new QLabel(bar);
    panel0->setObjectName(QStringLiteral("StatusPanel0"));
    MakePlainText(*panel0);
    panel0->setMinimumWidth(50);
    auto* panel1 = new QLabel(bar);
    panel1->setObjectName(QStringLiteral("StatusPanel1"));
    MakePlainText(*panel1);
    panel1->setMinimumWidth(50);
    bar->addWidget(panel0);
    bar->addWidget(panel1, 1);
    // Which transmitter the window talks to, or that there is none.
    m_transmitterPanel = new QLabel(bar);
    m_transmitterPanel->setObjectName(QStringLiteral("StatusTransmitter"));
    // Plain text, so a transmitter's name that contains markup is shown literally.
    m_transmitterPanel->setTextFormat(Qt::PlainText);
    // A permanent widget sits at the right end and is not covered by temporary status messages.
    bar->addPermanentWidget(m_transmitterPanel);
}

// The name appears only in the Connected text; for the other two states it has no effect on what
// is shown.
void MainForm::showTransmitter(Transmitter state, const QString& name)
{
    m_transmitter = state;
    m_transmitterName = name;
    QString text;
    switch (state) {
    case Transmitter::None:
        text = m_builder->text(kWindow + QStringLiteral(".statustransmitter.none"),
                               "kein Transmitter");
        break;
    case Transmitter::Connected:
        text =
            m_builder
                ->text(kWindow + QStringLiteral(".statustransmitter.connected"), "Transmitter %1")
                .arg(name);
        break;
    case Transmitter::Disconnected:
        text = m_builder->text(kWindow + QStringLiteral(".statustransmitter.disconnected"),
                               "getrennt");
        break;
    }
    m_transmitterPanel->setText(text);
}

void MainForm::connectButtons()
{
    // A name without a button is skipped silently, so a misspelt name shows up as a button that
    // does nothing.
    const auto clicked = [this](const QString& name, const std::function<void()>& handler) {
        if (auto* button = findChild<QPushButton*>(name))
            connect(button, &QPushButton::clicked, this, handler);
    };
    clicked(QStringLiteral("BtnLesen"), [this] { m_actions.BtnLesenClick(); });
    // The device type is read at the click, not when connecting, so a selection made later counts.
    clicked(QStringLiteral("BtnSchreiben"),
            [this] { m_actions.BtnSchreibenClick(m_state.selectedDeviceType()); });
    for (const char* name : kOutputTestButtons) {
        const QString button = QString::fromLatin1(name);
        clicked(button, [this, button] { m_actions.outputTest(button); });
    }
    for (const char* name : {"Button5", "Button8"})
        clicked(QString::fromLatin1(name), [this] { emit showCellTrimRequested(); });
    clicked(QStringLiteral("Button7"), [this] { emit showTempTrimRequested(); });
    for (const char* name : {"BtnKalibrierenZK", "BtnKalibrierenZK1S"})
        clicked(QString::fromLatin1(name), [this] { emit showCellCalibrationRequested(); });
    clicked(QStringLiteral("BtnKalibrierenTemp"), [this] { emit showTempCalibrationRequested(); });
    clicked(QStringLiteral("Button1"), [this] { emit logWindowRequested(); });
    // The handler is looked up at the click. That lets setPrintHandler() supply or replace it
    // after the window has been built.
    clicked(QStringLiteral("BtnDrucken"), [this] {
        if (m_print)
            m_print();
    });
    clicked(QStringLiteral("BtnReportEdit"), [this] {
        if (m_reportEdit)
            m_reportEdit();
    });
}

// Colour panels are plain frames without a click signal, so this window filters their events. The
// map leads from the widget back to the model's name for it, which eventFilter() passes to
// pickColor().
void MainForm::connectColorPanels()
{
    for (const QString& name : m_model.names()) {
        if (m_model.control(name).kind != ControlKind::ColorPanel)
            continue;
        if (QWidget* panel = findChild<QWidget*>(name)) {
            panel->installEventFilter(this);
            m_colorPanels.insert(panel, name);
        }
    }
}

void MainForm::connectLiveValues()
{
    // A reading comes with its text: no search of the readings for it.
    connect(&m_readings, &Readings::labelChanged, this,
            [this](const QString& key, const QString& text) {
                // Readings may announce keys that have no label in this window; the index is -1
                // for those and they are ignored.
                const int i = liveLabelIndex(key);
                if (i < 0)
                    return;
                if (QLabel* label = liveLabel(i))
                    showLiveText(label, text);
            });
}

// texts and caption

void MainForm::retranslate()
{
    m_builder->retranslate();
    // Asked here too, so the translation template lists the question and the file filter.
    m_fileActions.unsavedQuestion();
    m_fileActions.fileFilter();
    NumberBoxNotes::askTexts(m_texts);
    m_actions.writeVerifiedText();
    // Comes after the builder's own pass, so a label that already has a reading ends up showing it
    // and not a placeholder.
    for (const LiveLabel& live : kLiveLabels)
        refreshLiveLabel(QString::fromLatin1(live.name));
    updateReportButtons();
    updateCaption();
    nameInputs();
    // Shortcut letters are assigned after the captions above have been renewed, because they are
    // chosen from those captions.
    AssignMnemonics(*this, menuBar());
    // Each is asked once, so the translation template lists all three.
    for (const Transmitter state :
         {Transmitter::Disconnected, Transmitter::Connected, Transmitter::None})
        if (state != m_transmitter)
            showTransmitter(state, QString());
    showTransmitter(m_transmitter, m_transmitterName);
}

void MainForm::nameInputs()
{
    // Each configuration field's control is named as the comparison names the field
    // ("LEDs: rot von"); the 1000 mS page's controls as that page's.
    for (const KonfigField& f : TKonfig::all()) {
        // A field can have a control on either page, or on both. The number beside it is the
        // device type under which its caption is asked: 1 for the usual control, 7 for the one on
        // the 1000 mS page. Null or empty names mean that there is no such control.
        for (const auto& [control, code] : {std::pair{f.control, 1}, std::pair{f.control1S, 7}}) {
            if (!control || !*control)
                continue;
            if (QWidget* w = findChild<QWidget*>(QString::fromLatin1(control)))
                NameInput(w, ConfigCompare::caption(f, code, m_texts));
        }
    }
    NameInput(
        findChild<QWidget*>(QStringLiteral("SpinEditFreq")),
        m_builder->text(m_builder->keyOf(QStringLiteral("GroupBoxFrequenz")), "Frequenz Test") +
            QStringLiteral(" (Hz)"));
    NameInput(m_memo1, m_builder->text(kWindow + QStringLiteral(".memo1.accessible"),
                                       "Empfangene Konfiguration"));
}

int MainForm::liveLabelIndex(const QString& name)
{
    // Built at the first call and shared from then on, so a reading costs one hash lookup.
    static const QHash<QString, int> indices = [] {
        QHash<QString, int> byName;
        for (std::size_t i = 0; i < kLiveLabels.size(); ++i)
            byName.insert(QString::fromLatin1(kLiveLabels[i].name), static_cast<int>(i));
        return byName;
    }();
    return indices.value(name, -1);
}

QLabel* MainForm::liveLabel(int index)
{
    // Found once: a search of the whole window per reading costs more than the reading.
    QLabel*& label = m_liveLabels[static_cast<std::size_t>(index)];
    if (!label)
        label = findChild<QLabel*>(
            QString::fromLatin1(kLiveLabels[static_cast<std::size_t>(index)].name));
    return label;
}

void MainForm::showLiveText(QLabel* label, const QString& text)
{
    // Four of the live labels are LiveValueLabel objects with reserved room; LabelZKrecv is built
    // as an ordinary label and takes the other branch.
    if (auto* live = qobject_cast<LiveValueLabel*>(label))
        live->showValue(text);
    else
        ShowPlainText(*label, text);
}

void MainForm::refreshLiveLabel(const QString& name)
{
    const int i = liveLabelIndex(name);
    QLabel* label = i < 0 ? nullptr : liveLabel(i);
    if (!label)
        return;
    // Until the first reading the label shows its placeholder in the current language.
    showLiveText(label, m_readings.hasReading(name)
                            ? m_readings.label(name)
                            : m_builder->text(m_builder->keyOf(name),
                                              kLiveLabels[static_cast<std::size_t>(i)].initial));
}

// A caption set here takes precedence over the translated default and stays through language
// changes.
void MainForm::setBaseCaption(const QString& caption)
{
    m_baseCaption = caption;
    updateCaption();
}

QString MainForm::baseCaption() const
{
    // value_or() evaluates its argument even when a caption is set, so the default text is asked
    // for in either case.
    return m_baseCaption.value_or(
        m_builder->text(kWindow + QStringLiteral(".caption"), "Konfiguration"));
}

// Called for a new base caption, a language change and a change of the modified state. An edited
// "Konfiguration" becomes "Konfiguration *".
void MainForm::updateCaption()
{
    SetPlainWindowTitle(*this,
                        baseCaption() + (m_model.isModified() ? QStringLiteral(" *") : QString()));
}

void MainForm::setPrintHandler(std::function<void()> handler)
{
    m_print = std::move(handler);
    updateReportButtons();
}

void MainForm::setReportEditHandler(std::function<void()> handler)
{
    m_reportEdit = std::move(handler);
    updateReportButtons();
}

// A report button is usable exactly when its handler is set. Both setters call this, and so does
// retranslate(), because the hint on a disabled button has to change language too.
void MainForm::updateReportButtons()
{
    const QString unavailable =
        m_builder->text(kWindow + QStringLiteral(".reportsunavailable.hint"),
                        "Berichte sind in diesem Programm nicht verfügbar");
    const std::array<std::pair<QPushButton*, bool>, 2> buttons = {
        {{m_printButton, bool(m_print)}, {m_reportEditButton, bool(m_reportEdit)}}};
    for (const auto& [button, available] : buttons) {
        button->setEnabled(available);
        button->setToolTip(available ? QString() : PlainToolTip(unavailable));
    }
}

bool MainForm::confirmDiscardChanges()
{
    return m_fileActions.mayReplaceWorkingCopy();
}

QStringList MainForm::unboundControls() const
{
    return m_binder->unbound();
}

// events

void MainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They must not move or resize the window.
    if (!event->spontaneous())
        if (const QScreen* s = screen())
            fitLiveStripTo(s->availableGeometry());
    // Centred on the desktop the first time; later shows keep where the user put it.
    if (!m_placed && !event->spontaneous()) {
        // Set once and not reset, so hiding and showing the window again goes to the other branch,
        // which does not centre it.
        m_placed = true;
        // As large as the controls want where the screen has room; centreOnScreen cuts it to
        // the screen, and the settings' scroll area gives up what is missing.
        resize(size().expandedTo(sizeHint()));
        centreOnScreen(*this);
    } else if (!event->spontaneous()) {
        fitOnScreen(*this);
    }
    if (!event->spontaneous())
        refitWhenFramed(*this);
    // A window restored from the task bar was never hidden for the program.
    if (!event->spontaneous())
        emit shown();
}

void MainForm::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!event->spontaneous())
        emit hidden();
}

bool MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (m_colorPanels.contains(watched)) {
        auto* panel = static_cast<QFrame*>(watched);
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            // Left releases and the keys below return true, so the panel does not handle them a
            // second time. Other buttons and keys, as well as focus changes, go on to the base
            // class.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pickColor(m_colorPanels.value(watched));
                return true;
            }
            break;
        case QEvent::KeyPress: {
            // A panel with the focus opens the colour dialog from the keyboard, as a button.
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                pickColor(m_colorPanels.value(watched));
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // The focus shows as a heavier frame.
            panel->setLineWidth(event->type() == QEvent::FocusIn ? 3 : 1);
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::pickColor(const QString& panel)
{
    // A cancelled dialog returns no value; the colour then stays as it is and the model is just
    // asked to draw its charts.
    if (const std::optional<int> color = m_messages.chooseColor())
        m_model.userSetColor(panel, *color);
    else
        m_model.DrawSwitchPointCharts();
}

// charts

LiveValues MainForm::liveValues() const
{
    // The values are read at the moment of drawing, so markers delayed by the timer still show the
    // latest reading.
    return {m_readings.LatestConductivityNs, m_readings.LatestTemperature,
            m_readings.ReportedDeviceType, m_state.selectedDeviceType()};
}

// Requests add up until the next redraw: a marker request followed by a polygon request leaves
// both flags set, and one redraw serves both. A flag passed as false does not cancel an earlier
// request.
void MainForm::scheduleChartRedraw(bool polygons, bool markers, bool range)
{
    m_polygonsDirty = m_polygonsDirty || polygons;
    m_markersDirty = m_markersDirty || markers;
    m_rangeDirty = m_rangeDirty || range;
    if (!m_chartTimer.isActive())
        m_chartTimer.start();
}

void MainForm::redrawChartsNow()
{
    // Needed when the redraw is called directly while the timer is still waiting; otherwise the
    // timer would trigger a second pass with nothing to do.
    m_chartTimer.stop();
    const bool whole = m_polygonsDirty || m_rangeDirty;
    // The steps build on each other in m_charts, which persists between redraws: first the axis
    // range, then the polygons, then the markers. A pass whose flag is not set keeps its earlier
    // result.
    if (m_rangeDirty)
        SwitchPointGeometry::RescaleConductivityChart(m_model.RangeFullScale, m_charts);
    if (m_polygonsDirty)
        SwitchPointGeometry::DrawSwitchPointCharts(m_model, m_charts);
    // The markers reach up to the charts' vertical maxima, which the polygons set.
    if (whole || m_markersDirty)
        SwitchPointGeometry::DrawPositionMarkers(m_model, liveValues(), m_charts);
    // After a new range or new polygons the widgets get the complete geometry, markers included.
    // If only a marker moved, as with a new reading, they get just that and keep their polygons.
    if (whole) {
        m_chartLF->setChartGeometry(m_charts.ChartLF);
        m_chartTemp->setChartGeometry(m_charts.ChartTemp);
    } else if (m_markersDirty) {
        m_chartLF->setMarker(m_charts.ChartLF.marker());
        m_chartTemp->setMarker(m_charts.ChartTemp.marker());
    }
    m_polygonsDirty = m_markersDirty = m_rangeDirty = false;
}
