#pragma once

#include "model/control_states.h"

#include <QByteArray>

#include <vector>

struct SwitchOutputControls;
class Texts;

/// The configuration window's working copy: the state of every control the behaviour depends
/// on, named by the controls' object names, plus the measuring-range state. The file loader and
/// saver, the block builder, the receiver, the charts and the report all read and write this
/// model; the window only mirrors it and forwards user edits to `userSet...`.
class EditorModel : public ControlStates
{
    Q_OBJECT
  public:
    explicit EditorModel(const Texts& texts, QObject* parent = nullptr);

    const Texts& texts() const { return m_texts; }

    /// The device type the window is laid out for (the start window's SelectedDeviceType).
    int deviceType() const { return m_deviceType; }
    void setDeviceType(int code) { m_deviceType = code; }

    /// Range state, written only by ApplyMeasuringRange.
    int RangeFullScale = 0;
    int RangeFactor = 0;
    QString RangeUnit;

    /// Current configuration file name (empty at start).
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& name);

    /// Serial number of the transmitter the window talks to; empty while none is connected
    /// (or it has none). The report prints it.
    QString transmitterSerial() const { return m_transmitterSerial; }
    void setTransmitterSerial(const QString& serial) { m_transmitterSerial = serial; }

    /// True while the standard settings page is visible (else the 1000 mS page is in force).
    bool standardPageVisible() const { return visible(QStringLiteral("TabSheetConfig")); }
    /// 1, 10 or 100 after the selected cell-constant button (1 when none is selected).
    int cellConstantMultiplier() const;

    /// Lays out the pages for deviceType().
    void ShowDeviceTabs();
    /// Turns the selected range into the range state and applies it to the controls.
    void ApplyMeasuringRange();
    /// Rewrites LabelAnalogScale and LabelAnalogScale2.
    void UpdateAnalogScaleLabels();
    /// Refills the source and function lists in the current language, keeping selections.
    void TranslateChoiceLists();
    /// The charts rebuild their output polygons from this model.
    void DrawSwitchPointCharts();
    /// The charts redraw their live-value markers; then the analog scale labels.
    void DrawPositionMarkers();

    /// User edits: set the state, then run the control's change handler. A handler runs only
    /// when the edit changed the state, except for colours: a chosen colour always redraws.
    /// Unchecking a radio button is ignored (its partner is checked instead). When the colour
    /// dialog is cancelled the window calls DrawSwitchPointCharts itself.
    void userSetIndex(const QString& name, int index);
    void userSetValue(const QString& name, double value);
    void userSetChecked(const QString& name, bool checked);
    void userSetText(const QString& name, const QString& text);
    void userSetColor(const QString& name, int color);

    /// Payload of an output-test button (Btn0mA ... BtnMesswert4, BtnSetFrq, BtnMesswert2);
    /// empty for another name.
    QByteArray outputTestPayload(const QString& button) const;
    /// Name of the progress text shown after a command button ("rsleseconfig" for BtnLesen,
    /// "rsschreibetestparam" for the output tests); empty for another name.
    static QString commandProgressTextName(const QString& button);

    /// Takes the current configuration values as the unmodified state (after load, save,
    /// receive, and once the window is first laid out).
    void markUnmodified();
    /// True while some configuration value differs from the last markUnmodified().
    bool isModified() const;

  signals:
    void switchPointChartsChanged();
    void positionMarkersChanged();
    /// The conductivity chart's horizontal range follows RangeFullScale.
    void chartRangeChanged();
    /// isModified() flipped.
    void modifiedChanged(bool modified);

  private:
    struct FieldValue
    {
        double value;
        int index;
        bool checked;
        QString text;
        int color;
        bool operator==(const FieldValue&) const = default;
    };
    using FieldSnapshot = std::vector<FieldValue>;

    void onChanged(const QString& name);
    void runChangeHandler(const QString& name);
    QString rangeTextInForce() const;
    void applyCellConstantRule(int rule);
    void applySwitchPointLimits(const SwitchOutputControls& output);
    static bool carriesField(const ControlState& c);
    FieldSnapshot takeSnapshot() const;
    void setModified(bool modified);
    static FieldValue fieldValue(const ControlState& c);

    const Texts& m_texts;
    int m_deviceType = 0;
    QString m_fileName;
    QString m_transmitterSerial;
    /// Every control's value at the last markUnmodified(), by place; which of the fields differ
    /// now, so a change costs one comparison instead of a new snapshot.
    FieldSnapshot m_snapshot;
    std::vector<bool> m_differs;
    std::size_t m_differing = 0;
    bool m_modified = false;
};

/// Page object names in page order (page index 0..9).
const QStringList& EditorPages();
