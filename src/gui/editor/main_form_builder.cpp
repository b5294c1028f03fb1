/*
 * Creates widgets under fixed object names and stores, for those with a caption, a closure that
 * puts a looked-up text on the widget. The factories here only append to the caption list, so
 * captions stay blank until retranslate() runs, and it has to run again after a change of
 * language. The closures hold plain widget pointers, so the widgets must still exist whenever
 * retranslate() is called. The Texts object is held by reference and must outlive the builder.
 */
#include "gui/editor/main_form_builder.h"

#include "base/texts.h"
#include "gui/widgets/limited_spin_box.h"
#include "gui/widgets/plain_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

template <typename W> W* named(const QString& name)
{
    // Created without a parent: the layout or tab widget it is added to takes ownership, so a
    // caller that drops the result leaks it.
    auto* w = new W;
    w->setObjectName(name);
    return w;
}

} // namespace

FormBuilder::FormBuilder(const Texts& texts, QString window)
    : m_texts(texts), m_window(std::move(window))
{
}

QString FormBuilder::keyOf(const QString& name) const
{
    // Only the control name is lowered, the window prefix stays as given: "Main" and "RB_ZK_1"
    // give "Main.rb_zk_1.caption". Names that differ only in case share one key.
    return m_window + QLatin1Char('.') + name.toLower() + QStringLiteral(".caption");
}

void FormBuilder::caption(const QString& key, const char* german,
                          std::function<void(const QString&)> apply)
{
    // A control without a caption has nothing to translate.
    if (*german == '\0')
        return;
    m_captions.push_back({key, QString::fromUtf8(german), std::move(apply)});
}

QString FormBuilder::text(const QString& key, const char* german) const
{
    return m_texts.window(key, QString::fromUtf8(german));
}

void FormBuilder::retranslate() const
{
    // A caption registered after this loop has run stays blank until the next call.
    for (const Caption& c : m_captions)
        c.apply(m_texts.window(c.key, c.german));
}

QLabel* FormBuilder::label(const QString& name, const char* german)
{
    return label(new QLabel, name, german);
}

QLabel* FormBuilder::label(QLabel* w, const QString& name, const char* german)
{
    w->setObjectName(name);
    MakePlainText(*w);
    caption(keyOf(name), german, [w](const QString& t) { ShowPlainText(*w, t); });
    return w;
}

QPushButton* FormBuilder::button(const QString& name, const char* german)
{
    auto* w = named<QPushButton>(name);
    caption(keyOf(name), german, [w](const QString& t) { w->setText(t); });
    return w;
}

QGroupBox* FormBuilder::group(const QString& name, const char* german)
{
    auto* w = named<QGroupBox>(name);
    caption(keyOf(name), german, [w](const QString& t) { w->setTitle(t); });
    return w;
}

QRadioButton* FormBuilder::radio(const QString& name, const char* german)
{
    auto* w = named<QRadioButton>(name);
    caption(keyOf(name), german, [w](const QString& t) { w->setText(t); });
    return w;
}

QCheckBox* FormBuilder::check(const QString& name, const char* german)
{
    auto* w = named<QCheckBox>(name);
    caption(keyOf(name), german, [w](const QString& t) { w->setText(t); });
    return w;
}

QWidget* FormBuilder::page(QTabWidget* tabs, const QString& name, const char* german)
{
    auto* w = named<QWidget>(name);
    tabs->addTab(w, QString());
    // The index is looked up at each call instead of being stored, so the text still reaches the
    // right tab after tabs were inserted or moved.
    caption(keyOf(name), german,
            [tabs, w](const QString& t) { tabs->setTabText(tabs->indexOf(w), t); });
    return w;
}

QLabel* FormBuilder::modelLabel(const QString& name)
{
    // No caption is registered, otherwise retranslate() would overwrite the text the model put
    // here.
    return named<QLabel>(name);
}

QDoubleSpinBox* FormBuilder::spin(const QString& name)
{
    auto* w = named<LimitedDoubleSpinBox>(name);
    w->setNoteTexts(&m_texts);
    w->setSingleStep(1.0);
    w->setAccelerated(true);
    return w;
}

QSpinBox* FormBuilder::intSpin(const QString& name)
{
    auto* w = named<LimitedSpinBox>(name);
    w->setNoteTexts(&m_texts);
    return w;
}

QComboBox* FormBuilder::combo(const QString& name)
{
    auto* w = named<QComboBox>(name);
    w->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return w;
}

QLineEdit* FormBuilder::edit(const QString& name)
{
    auto* w = named<QLineEdit>(name);
    // Room for seven digits plus 16 pixels for frame and margins, measured once with the font the
    // field has at creation.
    w->setMaximumWidth(w->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    return w;
}

QFrame* FormBuilder::colorPanel(const QString& name)
{
    auto* w = named<QFrame>(name);
    w->setFrameShape(QFrame::Panel);
    w->setFrameShadow(QFrame::Sunken);
    w->setFixedSize(48, 22);
    w->setCursor(Qt::PointingHandCursor);
    // Reached with Tab; Space or Enter opens the colour dialog.
    w->setFocusPolicy(Qt::StrongFocus);
    // Without this a child widget does not paint its palette background, and a colour set through
    // the palette would not show.
    w->setAutoFillBackground(true);
    return w;
}
