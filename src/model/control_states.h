#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

/// The reserved colour value that stands for a control's default colour.
inline constexpr int kDefaultColor = 0x20000000;

enum class ControlKind {
    Spin,       ///< number box: value, minimum, maximum, decimals
    Combo,      ///< fixed drop-down list: items, index (-1: none)
    Radio,      ///< radio button in a group: checked
    Check,      ///< check box: checked
    Edit,       ///< text field: text
    Label,      ///< label: text
    ColorPanel, ///< coloured panel: color
    Page,       ///< tab page: visible
    Pages,      ///< page control: index = active page
    Widget,     ///< any other control whose visibility, enabled state or colour matters
};

/// State of one control that the behaviour depends on.
struct ControlState
{
    QString name;
    ControlKind kind = ControlKind::Widget;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    int decimals = 1;
    QStringList items;
    int index = -1;
    QString group; ///< radio group name
    bool checked = false;
    QString text;
    int color = kDefaultColor;     ///< fill colour (0x00BBGGRR) or kDefaultColor
    int textColor = kDefaultColor; ///< text colour or kDefaultColor
    bool visible = true;
    bool enabled = true;
};

/// A set of named control states with the rules the controls themselves enforce: a number box
/// clamps on set and cuts its value when its maximum drops; a list ignores an index outside
/// -1..count-1; checking a radio button clears the others of its group.
///
/// Setters change state only; they do not run change handlers. `stateChanged` tells a view
/// which control to refresh.
///
/// A name that is not in the table is a defined error: it is logged as a warning of category
/// "konfig.controls", getters read the defaults of an empty control (value 0, index -1, empty
/// text, visible and enabled) and setters change nothing.
class ControlStates : public QObject
{
    Q_OBJECT
  public:
    explicit ControlStates(QObject* parent = nullptr);

    bool has(const QString& name) const { return m_index.contains(name); }
    const ControlState& control(const QString& name) const;
    QStringList names() const;

    double value(const QString& name) const { return control(name).value; }
    void setValue(const QString& name, double value);
    void setMaximum(const QString& name, double maximum);
    /// The text the number box shows: the value with its decimals and the program's separator.
    QString valueText(const QString& name) const;

    int index(const QString& name) const { return control(name).index; }
    /// False (and nothing changes) when the index is outside -1..count-1 or the name unknown.
    bool setIndex(const QString& name, int index);
    int itemCount(const QString& name) const
    {
        return static_cast<int>(control(name).items.size());
    }
    /// Text of the selected item, empty for none.
    QString currentText(const QString& name) const;
    /// Replaces the items; the index is kept when still valid, else -1.
    void setItems(const QString& name, const QStringList& items);

    bool checked(const QString& name) const { return control(name).checked; }
    void setChecked(const QString& name, bool checked);
    /// The checked button of a radio group, empty when none.
    QString checkedInGroup(const QString& group) const;

    QString text(const QString& name) const { return control(name).text; }
    void setText(const QString& name, const QString& text);

    bool visible(const QString& name) const { return control(name).visible; }
    void setVisible(const QString& name, bool visible);
    bool enabled(const QString& name) const { return control(name).enabled; }
    void setEnabled(const QString& name, bool enabled);
    int color(const QString& name) const { return control(name).color; }
    void setColor(const QString& name, int color);
    int textColor(const QString& name) const { return control(name).textColor; }
    void setTextColor(const QString& name, int color);

  signals:
    /// Some property of the control changed; the view refreshes that widget.
    void stateChanged(const QString& name);

  protected:
    void add(ControlState state);
    /// nullptr (and the warning) for an unknown name.
    ControlState* mutableControl(const QString& name);
    /// Every control in the order added, and a control's place in it (beyond the end for an
    /// unknown name).
    const std::vector<ControlState>& states() const { return m_controls; }
    std::size_t indexOf(const QString& name) const
    {
        return m_index.value(name, std::numeric_limits<std::size_t>::max());
    }

  private:
    const ControlState* find(const QString& name) const;
    template <typename T> void assign(const QString& name, T ControlState::*field, const T& value);

    std::vector<ControlState> m_controls;
    QHash<QString, std::size_t> m_index;
};

/// The name of a control from one of the control tables (a string with static storage). Made
/// once per table entry and shared after that: the range passes name dozens of controls each
/// time they run.
QString controlName(const char* name);

/// Number-box construction helpers for the control tables.
ControlState spinState(const char* name, double value, double minimum, double maximum,
                       int decimals = 1);
ControlState comboState(const char* name, QStringList items, int index);
ControlState radioState(const char* name, const char* group, bool checked);
ControlState checkState(const char* name, bool checked);
ControlState editState(const char* name, const QString& text);
ControlState labelState(const char* name, const QString& text);
ControlState colorPanelState(const char* name, int color);
ControlState pageState(const char* name);
ControlState widgetState(const char* name, bool visible = true);
