/*
 * Ties the widgets below a root to the controls of an EditorModel by object name and carries
 * changes both ways. A user edit arrives as a widget signal, goes to one of the model's userSet
 * calls, and the widget is then refreshed from the model; a change inside the model arrives by
 * stateChanged and takes the same refresh. A table keyed by control kind chooses the functions for
 * both directions. Writing to widgets raises the very signals that report edits, so refresh holds
 * a shared counter during which the edit handlers do nothing. Widgets are looked up once, in
 * bindAll, so they must exist and carry their names by then.
 */
#include "gui/editor/main_form_binder.h"

#include "gui/widgets/color_scheme.h"
#include "gui/widgets/plain_text.h"
#include "model/editor_model.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include <array>

namespace {

/// Counts nested model-to-widget updates; widget signals raised meanwhile are not user edits.
class UpdateGuard
{
  public:
    // Being a count, it stays above zero when an inner guard ends inside an outer one; a plain
    // flag would let signals through too early.
    explicit UpdateGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~UpdateGuard() { --m_depth; }
    // A copy would lower the count a second time without having raised it.
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;

  private:
    int& m_depth;
};

// Climbs the parents because QTabWidget keeps its pages in an inner stack, so a page's direct
// parent is not the tab widget. A null page gives null.
QTabWidget* owningTabWidget(QWidget* page)
{
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs;
    return nullptr;
}

void setPaletteColors(QWidget* widget, int fill, int text)
{
    // A widget that has no palette of its own and needs none is left alone. One that still carries
    // a palette goes on even with both colours at default, so that its old colours are removed.
    if (fill == kDefaultColor && text == kDefaultColor && !widget->testAttribute(Qt::WA_SetPalette))
        return;
    // Only the roles set here are resolved; everything else follows the parent again.
    QPalette palette;
    if (fill != kDefaultColor) {
        // Which of the two roles paints the background depends on the kind of widget, so both get
        // the fill.
        palette.setColor(QPalette::Window, ModelBinder::toQColor(fill));
        palette.setColor(QPalette::Button, ModelBinder::toQColor(fill));
    }
    if (text != kDefaultColor) {
        // Example: pure red, 255, has lightness 0.5; without a fill and with dark colours it is
        // raised to 0.72, about (255, 112, 112).
        QColor color = ModelBinder::toQColor(text);
        // A text colour meant for a light window (the chosen cell constant's red) is lightened
        // on the dark one, so it stays readable; on a fill of its own the pair stays as chosen.
        if (fill == kDefaultColor && DarkColorsInForce() && color.lightnessF() < 0.72)
            color.setHslF(color.hslHueF(), color.hslSaturationF(), 0.72);
        // Disabled controls keep the style's grey so they still look disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
                palette.setColor(group, role, color);
    }
    widget->setPalette(palette);
    // An ordinary child widget lets its parent show through unless this is set; without a fill it
    // is switched off again.
    widget->setAutoFillBackground(fill != kDefaultColor);
}

} // namespace

// Model and root are held by reference and must outlive the binder. Nothing is connected before
// bindAll.
ModelBinder::ModelBinder(EditorModel& model, QWidget& root, QObject* parent)
    : QObject(parent), m_model(model), m_root(root)
{
}

// Red sits in the lowest byte: 0xFF8000 becomes red 0, green 128, blue 255. Higher bits are
// dropped, so kDefaultColor has to be tested for before the call.
QColor ModelBinder::toQColor(int color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

const ModelBinder::KindBinder& ModelBinder::binderFor(ControlKind kind)
{
    static const std::array<KindBinder, 10> binders = {{
        {ControlKind::Spin, &ModelBinder::connectSpin, &ModelBinder::refreshSpin},
        {ControlKind::Combo, &ModelBinder::connectCombo, &ModelBinder::refreshCombo},
        {ControlKind::Radio, &ModelBinder::connectRadio, &ModelBinder::refreshCheckable},
        {ControlKind::Check, &ModelBinder::connectCheck, &ModelBinder::refreshCheckable},
        {ControlKind::Edit, &ModelBinder::connectEdit, &ModelBinder::refreshEdit},
        {ControlKind::Label, &ModelBinder::connectNothing, &ModelBinder::refreshLabel},
        {ControlKind::ColorPanel, &ModelBinder::connectNothing, &ModelBinder::refreshNothing},
        {ControlKind::Page, &ModelBinder::connectNothing, &ModelBinder::refreshPage},
        {ControlKind::Pages, &ModelBinder::connectPages, &ModelBinder::refreshPages},
        {ControlKind::Widget, &ModelBinder::connectNothing, &ModelBinder::refreshNothing},
    }};
    for (const KindBinder& b : binders)
        if (b.kind == kind)
            return b;
    // A kind without a row falls back to the last one, which does nothing in either direction, so
    // the Widget row must stay last.
    return binders.back();
}

// Meant to run once: a second call would connect every signal again and forward each edit twice.
void ModelBinder::bindAll()
{
    for (const QString& name : m_model.names()) {
        // The search covers all descendants but not the root itself. A name without an object is
        // skipped here and reported by unbound.
        QObject* object = m_root.findChild<QObject*>(name);
        if (!object)
            continue;
        m_objects.insert(name, object);
        (this->*binderFor(m_model.control(name).kind).connectEdits)(object, name);
    }
    connect(&m_model, &ControlStates::stateChanged, this, &ModelBinder::refresh);
    // Brings the widgets from their initial contents to the model's state; the edit signals are
    // already connected, but the guard in refresh keeps them quiet.
    for (const QString& name : m_model.names())
        refresh(name);
    // A switch between light and dark colours reaches the root as a palette change.
    m_root.installEventFilter(this);
}

// Colours are computed again because the lightening of text depends on the scheme in force. Only
// descendants get a new palette, so this does not trigger itself, and the event still reaches the
// root.
bool ModelBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_root && event->type() == QEvent::PaletteChange) {
        for (auto it = m_objects.cbegin(); it != m_objects.cend(); ++it) {
            const ControlState& state = m_model.control(it.key());
            if (auto* widget = qobject_cast<QWidget*>(it.value().data()))
                setPaletteColors(widget, state.color, state.textColor);
        }
    }
    return QObject::eventFilter(watched, event);
}

// Before bindAll this returns all names of the model.
QStringList ModelBinder::unbound() const
{
    QStringList missing;
    for (const QString& name : m_model.names())
        if (!m_objects.value(name))
            missing << name;
    return missing;
}

void ModelBinder::refresh(const QString& name)
{
    QObject* object = m_objects.value(name);
    if (!object)
        return;
    const ControlState& state = m_model.control(name);
    // Must stand before the first setter and lasts to the end of the function, covering
    // refreshCommon too.
    const UpdateGuard guard(m_updating);
    (this->*binderFor(state.kind).refresh)(object, state);
    refreshCommon(object, state);
}

// The guard is not held during the edit, so refreshes the model sets off run normally. The refresh
// afterwards puts the model's value back into the widget if the model kept something other than
// what was entered.
template <typename Edit> void ModelBinder::forward(const QString& name, Edit edit)
{
    if (updating())
        return;
    edit();
    refresh(name);
}

// user edits

void ModelBinder::connectSpin(QObject* object, const QString& name)
{
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(object)) {
        connect(spin, &QDoubleSpinBox::valueChanged, this,
                [this, name](double v) { forward(name, [&] { m_model.userSetValue(name, v); }); });
    } else if (auto* intSpin = qobject_cast<QSpinBox*>(object)) {
        connect(intSpin, &QSpinBox::valueChanged, this,
                [this, name](int v) { forward(name, [&] { m_model.userSetValue(name, v); }); });
    }
}

void ModelBinder::connectCombo(QObject* object, const QString& name)
{
    if (auto* combo = qobject_cast<QComboBox*>(object))
        connect(combo, &QComboBox::currentIndexChanged, this, [this, name](int index) {
            forward(name, [&] { m_model.userSetIndex(name, index); });
        });
}

void ModelBinder::connectRadio(QObject* object, const QString& name)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return;
    // The model's groups decide exclusivity, wherever the buttons sit in the layout.
    const QString group = m_model.control(name).group;
    // The first button of a group creates the QButtonGroup through this reference into the map;
    // later ones join it. The binder owns the groups.
    QButtonGroup*& buttons = m_radioGroups[group];
    if (!buttons)
        buttons = new QButtonGroup(this);
    buttons->addButton(button);
    // Unlike the other handlers this one does not refresh afterwards; further changes come through
    // stateChanged.
    connect(button, &QAbstractButton::toggled, this, [this, name](bool on) {
        // Unchecking is the group's side effect of checking the partner, which is forwarded.
        // Showing the model's state in the middle of that switch would undo the click.
        if (on && !updating())
            m_model.userSetChecked(name, true);
    });
}

void ModelBinder::connectCheck(QObject* object, const QString& name)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        connect(button, &QAbstractButton::toggled, this, [this, name](bool on) {
            forward(name, [&] { m_model.userSetChecked(name, on); });
        });
}

void ModelBinder::connectEdit(QObject* object, const QString& name)
{
    // textEdited is raised by typing but not by setText.
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        connect(edit, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            forward(name, [&] { m_model.userSetText(name, text); });
        });
}

void ModelBinder::connectPages(QObject* object, const QString& name)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(object))
        connect(tabs, &QTabWidget::currentChanged, this, [this, name](int index) {
            forward(name, [&] { m_model.userSetIndex(name, index); });
        });
}

// model to widget

void ModelBinder::refreshSpin(QObject* object, const ControlState& state)
{
    // Only real changes are written: each of these setters reformats the text, which would
    // disturb a value being typed.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(object)) {
        // Decimals, then range, then value: setValue rounds and clamps to what is in force. Going
        // from one decimal and a maximum of 10 to two decimals and 20, a value of 12.34 written
        // first would end as 10.
        if (spin->decimals() != state.decimals)
            spin->setDecimals(state.decimals);
        if (spin->minimum() != state.minimum || spin->maximum() != state.maximum)
            spin->setRange(state.minimum, state.maximum);
        if (spin->value() != state.value)
            spin->setValue(state.value);
    } else if (auto* intSpin = qobject_cast<QSpinBox*>(object)) {
        // Compares with the rounded limits, since an integer box could never equal a limit such as
        // 2.5 and would be rewritten each time.
        if (intSpin->minimum() != qRound(state.minimum) ||
            intSpin->maximum() != qRound(state.maximum))
            intSpin->setRange(qRound(state.minimum), qRound(state.maximum));
        if (intSpin->value() != qRound(state.value))
            intSpin->setValue(qRound(state.value));
    }
}

void ModelBinder::refreshCombo(QObject* object, const ControlState& state)
{
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo)
        return;
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    if (shown != state.items) {
        // Clearing and refilling moves the current index, to -1 and then to the first item, so the
        // index is compared only afterwards.
        combo->clear();
        combo->addItems(state.items);
    }
    if (combo->currentIndex() != state.index)
        combo->setCurrentIndex(state.index);
}

// The checked button of an exclusive group ignores setChecked(false); it goes off when the refresh
// of its partner checks that one.
void ModelBinder::refreshCheckable(QObject* object, const ControlState& state)
{
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        button->setChecked(state.checked);
}

void ModelBinder::refreshEdit(QObject* object, const ControlState& state)
{
    auto* edit = qobject_cast<QLineEdit*>(object);
    // Writing equal text would still move the cursor to the end while the user types in the
    // middle.
    if (edit && edit->text() != state.text)
        edit->setText(state.text);
}

void ModelBinder::refreshLabel(QObject* object, const ControlState& state)
{
    // Status panels show file names, unit labels catalogue texts: all of it is plain text.
    if (auto* label = qobject_cast<QLabel*>(object))
        ShowPlainText(*label, state.text);
}

void ModelBinder::refreshPage(QObject* object, const ControlState& state)
{
    auto* page = qobject_cast<QWidget*>(object);
    QTabWidget* tabs = owningTabWidget(page);
    if (!tabs)
        return;
    // Hiding the current tab raises currentChanged; the guard held by refresh keeps that from
    // reaching the model as a user's choice.
    tabs->setTabVisible(tabs->indexOf(page), state.visible);
    // Hiding the current page moves the tab bar elsewhere; the model's active page stays.
    if (m_model.has(tabs->objectName()))
        refreshPages(tabs, m_model.control(tabs->objectName()));
}

// Also called by refreshPage for the owning tab widget. A negative index leaves the current tab as
// it is.
void ModelBinder::refreshPages(QObject* object, const ControlState& state)
{
    auto* tabs = qobject_cast<QTabWidget*>(object);
    if (tabs && state.index >= 0 && tabs->currentIndex() != state.index)
        tabs->setCurrentIndex(state.index);
}

// Runs after the part specific to the kind. Visibility is compared through isHidden, which tells
// the widget's own setting, whereas isVisible is also false while the window is not shown.
void ModelBinder::refreshCommon(QObject* object, const ControlState& state)
{
    // A menu action is no QWidget and has no palette, so it is finished here.
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setVisible(state.visible);
        action->setEnabled(state.enabled);
        return;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return;
    // A page's visibility is its tab's, handled above.
    if (state.kind != ControlKind::Page && widget->isHidden() == state.visible)
        widget->setVisible(state.visible);
    widget->setEnabled(state.enabled);
    setPaletteColors(widget, state.color, state.textColor);
}
