/*
 * Builds a small dialog around one number field that mirrors a single named value of the model.
 * Edits travel through valueChanged into the model, and its stateChanged comes back through
 * showModelValue, which raises m_showingModel so that a refresh is not stored as an edit. The two
 * buttons run callbacks supplied by the caller. Captions are set in retranslate, once during
 * construction and again when the language changes.
 */
#include "gui/dialogs/calibration_form.h"

#include "base/texts.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/limited_spin_box.h"
#include "gui/widgets/plain_text.h"
#include "model/calibration_model.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumWidth = 260;

QPushButton* panelButton(const char* name, QWidget* parent, std::function<void()> action,
                         QDoubleSpinBox* field)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Otherwise Enter in the number field could press this button, since push buttons in a dialog
    // are auto-default.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, parent, [field, action = std::move(action)] {
        // A value still being typed counts as entered.
        field->interpretText();
        // A changed value has already reached the model here, because interpretText emits
        // valueChanged.
        action();
    });
    return button;
}

} // namespace

// The layout and the model are kept by reference and used long after construction, so both must
// outlive the form.
CalibrationForm::CalibrationForm(const CalibrationFormLayout& layout, CalibrationModel& model,
                                 const Texts& texts, std::function<void()> read,
                                 std::function<void()> write, QWidget* parent)
    : QDialog(parent), m_layout(layout), m_model(model),
      m_texts(texts, QString::fromLatin1(layout.windowClass)),
      m_field(QString::fromLatin1(layout.field))
{
    setObjectName(QString::fromLatin1(layout.objectName));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    if (layout.prompt) {
        m_prompt = new QLabel(this);
        m_prompt->setObjectName(QString::fromLatin1(layout.prompt));
        MakePlainText(*m_prompt);
    }
    auto* spin = new LimitedDoubleSpinBox(this);
    spin->setNoteTexts(&texts);
    m_spin = spin;
    m_spin->setObjectName(m_field);
    const ControlState& state = model.control(m_field);
    // Set before the first showModelValue, because the spin box rounds its range and value to
    // these decimals.
    m_spin->setDecimals(state.decimals);
    m_spin->setSingleStep(0.1);
    m_spin->setAlignment(Qt::AlignRight);
    m_unit = new QLabel(this);
    m_unit->setObjectName(QString::fromLatin1(layout.unit));
    MakePlainText(*m_unit);
    m_read = panelButton(layout.readPanel, this, std::move(read), m_spin);
    m_write = panelButton(layout.writePanel, this, std::move(write), m_spin);

    auto* fieldRow = new QHBoxLayout;
    if (m_prompt)
        fieldRow->addWidget(m_prompt);
    fieldRow->addWidget(m_spin, 1);
    fieldRow->addWidget(m_unit);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_read);
    buttons->addWidget(m_write);

    auto* box = new QVBoxLayout(this);
    box->addLayout(fieldRow);
    box->addSpacing(8);
    box->addLayout(buttons);
    box->addStretch();

    // Filled before valueChanged is connected, so the starting value is not sent back to the
    // model.
    showModelValue();
    connect(m_spin, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (!m_showingModel)
            m_model.setValue(m_field, value);
    });
    connect(&model, &ControlStates::stateChanged, this, [this](const QString& name) {
        if (name == m_field)
            showModelValue();
    });
    connect(&texts, &Texts::changed, this, &CalibrationForm::retranslate);

    // Must precede the resize, whose size hint depends on the captions.
    retranslate();
    // Just big enough for the texts of the current language; no empty space beneath.
    resize(sizeHint().expandedTo(QSize(kMinimumWidth, 0)));
    placeWhenShown(*this);
}

void CalibrationForm::showModelValue()
{
    const ControlState& state = m_model.control(m_field);
    // Writing back what the user is typing would reformat the text under the cursor
    // ("-7" would become "-7,0" before the ",5" arrives).
    if (m_spin->minimum() == state.minimum && m_spin->maximum() == state.maximum &&
        m_spin->value() == state.value)
        return;
    // setRange can itself change the value: with 5 in the field and a new maximum of 3 it emits
    // valueChanged(3), which without the flag would overwrite the model's value. The range goes
    // first because setValue clamps to it.
    m_showingModel = true;
    m_spin->setRange(state.minimum, state.maximum);
    m_spin->setValue(state.value);
    m_showingModel = false;
}

// The prompt, unit and window title are set before NameInput reads them: title "Abgleich ZK" and
// unit "%" without a prompt give "Abgleich ZK (%)".
void CalibrationForm::retranslate()
{
    SetPlainWindowTitle(*this, m_texts.caption(QString::fromUtf8(m_layout.caption)));
    if (m_prompt)
        m_prompt->setText(m_texts.caption(QString::fromLatin1(m_layout.prompt),
                                          QString::fromUtf8(m_layout.promptText)));
    m_unit->setText(
        m_texts.caption(QString::fromLatin1(m_layout.unit), QString::fromUtf8(m_layout.unitText)));
    m_read->setText(
        m_texts.caption(QString::fromLatin1(m_layout.readPanel), QStringLiteral("Lesen")));
    m_write->setText(
        m_texts.caption(QString::fromLatin1(m_layout.writePanel), QStringLiteral("Schreiben")));
    // Named by its prompt, or by the dialog's caption, with its unit.
    NameInput(m_spin, (m_prompt ? WithoutMnemonic(m_prompt->text()).remove(QLatin1Char(':'))
                                : windowTitle()) +
                          QStringLiteral(" (") + m_unit->text() + QLatin1Char(')'));
    if (m_prompt)
        m_prompt->setBuddy(m_spin);
    // Comes last because the setText calls above replace the captions it works on.
    AssignMnemonics(*this);
}
