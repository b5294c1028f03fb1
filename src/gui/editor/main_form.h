#pragma once

#include "editor/switch_point_geometry.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class ConfigFileActions;
class EditorActions;
class EditorModel;
class FormBuilder;
class LogView;
class QGridLayout;
class Logs;
class ModelBinder;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class Readings;
class SwitchPointChartWidget;
class Texts;
class UserMessages;

/// The configuration window TMainForm: a view of the EditorModel. It shows the settings pages
/// of the device type, the live readings, the two switch-point charts, the command buttons and
/// the file menu; every edit goes to the model, every state comes from it. Closing only hides
/// the window.
class MainForm : public QMainWindow
{
    Q_OBJECT
  public:
    static constexpr int kInitialWidth = 933;
    static constexpr int kInitialHeight = 663;
    /// Chart redraws are coalesced to at most 25 per second.
    static constexpr int kChartRedrawMs = 40;
    /// The settings' least height on a small screen, before they scroll.
    static constexpr int kMinimumSettingsHeight = 80;

    MainForm(EditorModel& model, EditorActions& actions, ConfigFileActions& fileActions,
             Readings& readings, AppState& state, Logs& logs, const Texts& texts,
             UserMessages& messages, QWidget* parent = nullptr);
    ~MainForm() override;

    /// The caption without the modified mark (Start sets "Konfiguration - <device>").
    void setBaseCaption(const QString& caption);
    QString baseCaption() const;

    /// What "Drucken" and "Report Edit" do; while unset the button is disabled.
    void setPrintHandler(std::function<void()> handler);
    void setReportEditHandler(std::function<void()> handler);

    /// Asked before the program ends or the values are replaced: true when they may go (no
    /// changes, saved or discarded).
    bool confirmDiscardChanges();

    /// Sets every text of the window from the current language.
    void retranslate();

    /// What the charts show (and what was last handed to the chart widgets).
    const SwitchPointCharts& charts() const { return m_charts; }
    /// Whether a coalesced chart redraw is waiting for its timer.
    bool chartRedrawPending() const { return m_chartTimer.isActive(); }
    /// Runs the waiting chart redraw at once.
    void redrawChartsNow();
    /// The two switch-point charts, which the report draws too.
    SwitchPointChartWidget& conductivityChart() { return *m_chartLF; }
    SwitchPointChartWidget& temperatureChart() { return *m_chartTemp; }

    /// What the status bar says of the transmitter: none since the start, the one connected
    /// (named by `name`, its serial number or else its path), or that it is gone.
    enum class Transmitter { None, Connected, Disconnected };
    void showTransmitter(Transmitter state, const QString& name);

    /// Model controls without a widget of their name (empty when the window is complete).
    QStringList unboundControls() const;

  signals:
    /// The window was shown / hidden (the start window locks and unlocks its device list).
    void shown();
    void hidden();
    /// "Feintuning" of the cell constant (Button5, Button8) and of the cable (Button7).
    void showCellTrimRequested();
    void showTempTrimRequested();
    /// "Kalibrieren" beside them: the calibration assistant for the cell constant
    /// (BtnKalibrierenZK, BtnKalibrierenZK1S) and for the cable (BtnKalibrierenTemp).
    void showCellCalibrationRequested();
    void showTempCalibrationRequested();
    /// "USB Log".
    void logWindowRequested();
    /// "Vergleichen mit Datei…" and "Vergleichen mit Transmitter".
    void compareWithFile();
    void compareWithDevice();
    /// "Verlauf…".
    void historyRequested();
    /// "Hilfe" and "Über" of the menu "Hilfe".
    void helpRequested();
    void aboutRequested();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildMenu();
    void fillRecentMenu();
    QWidget* buildLiveStrip();
    /// The ZK reading and the note beside the readings, or below them on a narrow screen.
    void arrangeLiveStrip(bool narrow);
    void fitLiveStripTo(const QRect& available);
    QWidget* buildCharts();
    QWidget* buildButtonBar();
    void buildStatusBar();
    void connectButtons();
    void connectColorPanels();
    void connectLiveValues();

    void updateCaption();
    /// Names every input for screen readers in the current language.
    void nameInputs();
    void updateReportButtons();
    void refreshLiveLabel(const QString& name);
    /// Index of a live label in the window's list, or -1.
    static int liveLabelIndex(const QString& name);
    QLabel* liveLabel(int index);
    static void showLiveText(QLabel* label, const QString& text);
    void pickColor(const QString& panel);
    void scheduleChartRedraw(bool polygons, bool markers, bool range);
    LiveValues liveValues() const;

    EditorModel& m_model;
    EditorActions& m_actions;
    ConfigFileActions& m_fileActions;
    Readings& m_readings;
    AppState& m_state;
    Logs& m_logs;
    const Texts& m_texts;
    UserMessages& m_messages;

    std::unique_ptr<FormBuilder> m_builder;
    ModelBinder* m_binder = nullptr;
    std::optional<QString> m_baseCaption;
    std::function<void()> m_print;
    std::function<void()> m_reportEdit;
    QPushButton* m_printButton = nullptr;
    QMenu* m_recentMenu = nullptr;
    QPushButton* m_reportEditButton = nullptr;
    LogView* m_memo1 = nullptr;
    std::array<QLabel*, 5> m_liveLabels{};
    QGridLayout* m_liveGrid = nullptr;
    std::vector<QLabel*> m_liveCaptions;
    QLabel* m_liveZK = nullptr;
    QLabel* m_liveNote = nullptr;
    QLabel* m_transmitterPanel = nullptr;
    Transmitter m_transmitter = Transmitter::None;
    QString m_transmitterName;
    QHash<QObject*, QString> m_colorPanels;

    SwitchPointCharts m_charts;
    SwitchPointChartWidget* m_chartLF = nullptr;
    SwitchPointChartWidget* m_chartTemp = nullptr;
    QTimer m_chartTimer;
    bool m_placed = false;
    bool m_polygonsDirty = false;
    bool m_markersDirty = false;
    bool m_rangeDirty = false;
};
