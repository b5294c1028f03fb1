/*
 * Stores control states in a vector, in the order added, with a hash from name to position.
 * Getters and setters go through find, which warns about an unknown name; getters then fall back
 * to a shared default state and setters do nothing. Setters enforce the control's own limits,
 * write the new state and then emit stateChanged, so a receiver reads the finished value. The free
 * functions at the end build entries for the control tables.
 */
#include "model/control_states.h"

#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

Q_LOGGING_CATEGORY(lcControls, "konfig.controls")

/// What a lookup by an unknown name reads: a visible, enabled widget with no value.
const ControlState kNoControl;

} // namespace

ControlStates::ControlStates(QObject* parent) : QObject(parent) {}

void ControlStates::add(ControlState state)
{
    // Names must be unique: a second insert would redirect the name to the new entry and leave the
    // older one reachable only by iteration.
    Q_ASSERT(!m_index.contains(state.name));
    // The size before push_back is the position the new entry will get, so the index must be
    // recorded first. Adding may also move the vector's storage, so pointers from find don't
    // survive it.
    m_index.insert(state.name, m_controls.size());
    m_controls.push_back(std::move(state));
}

const ControlState* ControlStates::find(const QString& name) const
{
    const auto it = m_index.constFind(name);
    if (it != m_index.cend())
        return &m_controls[*it];
    // A misspelt name in a table or a caller: said, and then treated as a control that is not
    // there, so the program goes on with defaults instead of reading outside the list.
    qCWarning(lcControls, "unknown control \"%s\"", qUtf8Printable(name));
    return nullptr;
}

const ControlState& ControlStates::control(const QString& name) const
{
    const ControlState* c = find(name);
    return c ? *c : kNoControl;
}

ControlState* ControlStates::mutableControl(const QString& name)
{
    // Lets setters share the lookup and warning of the const find. Writing through the result is
    // allowed because this method runs on a non-const object.
    return const_cast<ControlState*>(find(name));
}

// Common path of the setters for plain properties without limits: an unknown name or an equal
// value ends it without a signal.
template <typename T>
void ControlStates::assign(const QString& name, T ControlState::*field, const T& value)
{
    ControlState* c = mutableControl(name);
    if (!c || c->*field == value)
        return;
    c->*field = value;
    emit stateChanged(name);
}

QStringList ControlStates::names() const
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(m_controls.size()));
    for (const ControlState& c : m_controls)
        list << c.name;
    return list;
}

void ControlStates::setValue(const QString& name, double value)
{
    ControlState* c = mutableControl(name);
    // NaN passes every range test and has no integer on the wire; the value stays as it was.
    if (!c || !std::isfinite(value))
        return;
    // Compared after clamping, so setting 25 in a box limited to 20 that already shows 20 emits
    // nothing.
    const double clamped = std::clamp(value, c->minimum, c->maximum);
    if (c->value == clamped)
        return;
    c->value = clamped;
    emit stateChanged(name);
}

void ControlStates::setMaximum(const QString& name, double maximum)
{
    ControlState* c = mutableControl(name);
    if (!c || c->maximum == maximum)
        return;
    c->maximum = maximum;
    // The minimum is pulled down along with the maximum because std::clamp requires minimum <=
    // maximum. A box 0..100 at 80 given a maximum of 50 drops to 50; given -5, minimum and value
    // both become -5. Raising the maximum later restores neither.
    c->minimum = std::min(c->minimum, maximum);
    c->value = std::clamp(c->value, c->minimum, c->maximum);
    emit stateChanged(name);
}

QString ControlStates::valueText(const QString& name) const
{
    const ControlState& c = control(name);
    // The program-wide locale gives "," as decimal separator; number boxes show no grouping.
    QLocale locale;
    // Set on a local copy, so the program's default locale keeps its grouping.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(c.value, 'f', c.decimals);
}

bool ControlStates::setIndex(const QString& name, int index)
{
    ControlState* c = mutableControl(name);
    if (!c)
        return false;
    // -1 is accepted and clears the selection. A valid index that is already set still returns
    // true, but without a signal.
    if (index < -1 || index >= c->items.size())
        return false;
    if (c->index != index) {
        c->index = index;
        emit stateChanged(name);
    }
    return true;
}

QString ControlStates::currentText(const QString& name) const
{
    const ControlState& c = control(name);
    return (c.index >= 0 && c.index < c.items.size()) ? c.items.at(c.index) : QString();
}

void ControlStates::setItems(const QString& name, const QStringList& items)
{
    ControlState* c = mutableControl(name);
    if (!c)
        return;
    c->items = items;
    // An index that still fits is kept by position, even if a different text now stands there. The
    // signal follows in every case, since the list itself isn't compared.
    if (c->index >= c->items.size())
        c->index = -1;
    emit stateChanged(name);
}

void ControlStates::setChecked(const QString& name, bool checked)
{
    ControlState* c = mutableControl(name);
    if (!c)
        return;
    // The others of the group are cleared before this button is set, so a receiver called in
    // between may find none checked but not two because of this change. Unchecking a button
    // selects no replacement. Receivers must not add controls here, as that could invalidate both
    // the loop and c.
    if (checked && c->kind == ControlKind::Radio) {
        for (ControlState& other : m_controls) {
            if (other.kind == ControlKind::Radio && other.group == c->group &&
                other.name != c->name && other.checked) {
                other.checked = false;
                emit stateChanged(other.name);
            }
        }
    }
    if (c->checked == checked)
        return;
    c->checked = checked;
    emit stateChanged(name);
}

QString ControlStates::checkedInGroup(const QString& group) const
{
    for (const ControlState& c : m_controls)
        if (c.kind == ControlKind::Radio && c.group == group && c.checked)
            return c.name;
    return {};
}

void ControlStates::setText(const QString& name, const QString& text)
{
    assign(name, &ControlState::text, text);
}

void ControlStates::setVisible(const QString& name, bool visible)
{
    assign(name, &ControlState::visible, visible);
}

void ControlStates::setEnabled(const QString& name, bool enabled)
{
    assign(name, &ControlState::enabled, enabled);
}

void ControlStates::setColor(const QString& name, int color)
{
    assign(name, &ControlState::color, color);
}

void ControlStates::setTextColor(const QString& name, int color)
{
    assign(name, &ControlState::textColor, color);
}

QString controlName(const char* name)
{
    // Keyed by the address; the text is compared too, so a buffer used again for another name
    // gets that name.
    thread_local std::unordered_map<const char*, QString> made;
    // A new address creates a null entry, which is filled below. The map is per thread, so it
    // needs no lock, and the returned QString shares its text with the entry instead of copying
    // it.
    QString& entry = made[name];
    if (entry.isNull() || entry != QLatin1String(name))
        entry = QString::fromLatin1(name);
    return entry;
}

ControlState spinState(const char* name, double value, double minimum, double maximum, int decimals)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Spin;
    s.minimum = minimum;
    s.maximum = maximum;
    // The start value obeys the same limits as setValue, so the table must give minimum <=
    // maximum.
    s.value = std::clamp(value, minimum, maximum);
    s.decimals = decimals;
    return s;
}

ControlState comboState(const char* name, QStringList items, int index)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Combo;
    s.items = std::move(items);
    // Stored as given, without the range test of setIndex; tables should pass -1 or a valid
    // position.
    s.index = index;
    return s;
}

ControlState radioState(const char* name, const char* group, bool checked)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Radio;
    s.group = QString::fromLatin1(group);
    // Stored without clearing others, unlike setChecked, so a table should mark at most one button
    // per group. checkedInGroup would otherwise return the first one added.
    s.checked = checked;
    return s;
}

ControlState checkState(const char* name, bool checked)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Check;
    s.checked = checked;
    return s;
}

ControlState editState(const char* name, const QString& text)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Edit;
    s.text = text;
    return s;
}

ControlState labelState(const char* name, const QString& text)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Label;
    s.text = text;
    return s;
}

ControlState colorPanelState(const char* name, int color)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::ColorPanel;
    s.color = color;
    return s;
}

ControlState pageState(const char* name)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Page;
    return s;
}

ControlState widgetState(const char* name, bool visible)
{
    ControlState s;
    s.name = QString::fromLatin1(name);
    s.kind = ControlKind::Widget;
    s.visible = visible;
    return s;
}
