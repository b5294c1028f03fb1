#pragma once

#include "link/hid_backend.h"
#include "live/start_poller.h"
#include "shell/program_settings.h"
#include "shell/transmitter_choice.h"
#include "translation/language_list.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class LiveChartWidget;
class LogView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TrendControls;
class Workbench;

/// The shipped "standards" folder the program finds.
QString DefaultStandardsFolder();

/// Where the start window finds its language catalogues, and the language, device entry and
/// colours it opens with (the program's root reads them from the settings).
struct IntroFormOptions
{
    QStringList languagesFolders = DefaultLanguagesFolders();
    QString programName = DefaultProgramName();
    ProgramSettings::Remembered remembered{};
    ProgramSettings::ColorScheme colorScheme = ProgramSettings::ColorScheme::System;
    /// The serial number of the transmitter chosen in an earlier run; empty for none.
    QString rememberedTransmitter{};
    /// The standards' data files (the pure-water page's USP limits).
    QString standardsFolder = DefaultStandardsFolder();
};

/// How the start window drives the configuration window beyond showing it.
struct ConfigurationWindowHooks
{
    /// Sets the window's caption (Start: "Konfiguration - <device>"); empty: the window title.
    std::function<void(const QString&)> setCaption;
    /// Asked before the program ends, and before Start lays the window out for another type,
    /// while it has unsaved changes: true when they may go; empty: yes.
    std::function<bool()> mayDropValues;
};

/// The start window IntroForm: device-type selection, Start, language choice, the live chart and
/// its own log, the status bar with the connection, and the two timers (StartTimer unlocks the
/// selection, TimerAutoget polls the measured values). Closing it ends the program.
class IntroForm : public QMainWindow
{
    Q_OBJECT
  public:
    static constexpr int kStatusPanelCount = 5;

    /// Runs the window's part of the creation sequence: the remembered language applied and
    /// device entry selected, the poll started. The program's root switches the link on.
    IntroForm(Workbench& bench, const IntroFormOptions& options = {}, QWidget* parent = nullptr);
    ~IntroForm() override;

    /// The configuration window: Start shows it, and while it is shown the device list and Start
    /// are disabled.
    void setConfigurationWindow(QWidget* window, ConfigurationWindowHooks hooks = {});

    /// The language and device entry chosen now, which the program remembers at its end.
    ProgramSettings::Remembered chosen() const;
    /// The chosen language's entry as the list shows it ("de - German").
    QString languageCaption() const;

    /// The language list as found at creation.
    const QList<LanguageEntry>& languages() const { return m_languages; }
    /// The position written to "lang" at close.
    int languageIndex() const { return m_languageIndex; }
    /// Full text of a status bar panel (0..4); the panel may show it shortened.
    QString statusText(int panel) const;

    /// Every text of the window in the current language.
    void retranslate();

  public slots:
    /// StartTimer fired: the device list and Start unlock.
    void StartTimerTimer();
    /// One poll: ReadMeasurement.
    void TimerAutogetTimer();
    /// The device list was changed by the technician.
    void CB_GereateauswahlChange();
    /// Start: lays out the configuration window for the selected type and shows it.
    void BitBtn1Click();
    /// The language list was changed by the technician.
    void SprachwahlChange();
    /// Lists the attached transmitters again (plug and unplug); run by a timer and on every
    /// connection change.
    void refreshTransmitters();
    /// The technician chose entry `index` of the transmitter list.
    void chooseTransmitter(int index);

  signals:
    /// The technician chose a transmitter; `serial` is what to remember (empty: nothing).
    void transmitterChosen(const QString& serial);
    /// "USB Log": the log window should be shown.
    void logWindowRequested();
    /// The window accepted its close: the program ends.
    void programEnding();
    /// The technician chose the program's colours ("Darstellung").
    void colorSchemeChosen(ProgramSettings::ColorScheme scheme);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Connection { Unknown, Connected, Disconnected, NotAccessible };

    void buildWidgets();
    void wireModels();
    void fillLanguageList();
    /// The language list's change handler; `atStart` suppresses the restart message.
    void applyLanguage(bool atStart);
    void showConnection();
    void setStatusText(int panel, const QString& text);
    /// Shows `text` cut to the label's width with an ellipsis, and whole as its tool tip;
    /// skipped when neither the text nor the room (kept in `lastRoom`) changed, since the
    /// panels are set with every reading.
    static void showElided(QLabel* label, const QString& text, int& lastRoom);
    /// The whole text showElided last gave `label`, control characters escaped.
    static QString fullText(const QLabel* label);
    static constexpr char kFullTextProperty[] = "konfigFullText";
    void onDeviceNotAccessible();
    void showTransmitters();
    QString transmitterEntry(const HidDeviceInfo& device) const;
    void syncDeviceList(int index);
    void updateStartButton();
    QString windowText(const char* control, const char* german) const;

    Workbench& m_bench;
    const IntroFormOptions m_options;
    QList<LanguageEntry> m_languages;
    int m_languageIndex = 0;
    Connection m_connection = Connection::Unknown;
    QString m_productString;
    /// The transmitters attached when the link connected (hid_enumerate).
    std::vector<HidDeviceInfo> m_attached;
    QString m_noAccessText;
    QString m_severalPattern;
    QString m_udevHint;
    bool m_accessMessageShown = false;
    // True while the window itself sets a list, so only the technician's changes run handlers.
    bool m_syncing = false;

    QPointer<QWidget> m_configurationWindow;
    /// The type the configuration window was last started for; 0 before the first Start.
    int m_startedType = 0;
    ConfigurationWindowHooks m_hooks;

    // The timers are its children, found as "StartTimer" and "TimerAutoget".
    StartPoller* m_poller = nullptr;

    QWidget* m_panel4 = nullptr;
    QLabel* m_label1 = nullptr;
    QComboBox* m_deviceList = nullptr;
    QLabel* m_transmitterLabel = nullptr;
    QComboBox* m_transmitterList = nullptr;
    TransmitterChoice m_choice;
    QPushButton* m_startButton = nullptr;
    QLabel* m_versionLabel = nullptr;
    QGroupBox* m_languageGroup = nullptr;
    QComboBox* m_languageList = nullptr;
    QGroupBox* m_schemeGroup = nullptr;
    QComboBox* m_schemeList = nullptr;
    QCheckBox* m_pauseBox = nullptr;
    QTabWidget* m_pages = nullptr;
    LiveChartWidget* m_chart = nullptr;
    TrendControls* m_trend = nullptr;
    LogView* m_memoLog = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_logButton = nullptr;
    QLabel* m_statusPanels[kStatusPanelCount] = {};
    /// How many transmitters were found and which one is used; shown only with several.
    QLabel* m_transmittersNote = nullptr;
    int m_transmittersNoteRoom = -1;
    // The room each panel's text was cut to: a panel is set with every reading, mostly the same.
    std::array<int, kStatusPanelCount> m_statusRooms = [] {
        std::array<int, kStatusPanelCount> rooms{};
        rooms.fill(-1);
        return rooms;
    }();
};
