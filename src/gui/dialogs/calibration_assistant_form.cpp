/*
 * Runs a guided calibration in one dialog with three stacked pages: setup, measurement and result.
 * openFor loads the reference data and shows the setup; startRun turns the inputs into a
 * CalibrationPlan and hands it to the shared CalibrationRun. From then on the run leads: its
 * phaseChanged, readingAdded and finished signals drive showPhase, showReading and showResult,
 * which switch the page and fill the labels. m_kind decides in most of these methods whether
 * conductivity or temperature wording, units and limits apply, so it must not change during a run.
 * Texts go through one lookup under a common prefix, and fitToPage recalculates the fixed window
 * size after visible parts change.
 */
#include "gui/dialogs/calibration_assistant_form.h"

#include "base/display_text.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "calibration/calibration_settings.h"
#include "calibration/calibration_texts.h"
#include "calibration/reference_data.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/limited_spin_box.h"
#include "gui/widgets/plain_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

using CalibrationNumbers::fixed;
using CalibrationNumbers::signedFixed;

using Phrase = WindowPhrase;

namespace P {
constexpr Phrase kOwnstandard{"ownstandard", "Eigener Standard…"};
constexpr Phrase kOwnunnamed{"ownunnamed", "Eigener Standard"};
constexpr Phrase kOwnsource{"ownsource", "Zertifikat der Flasche"};
constexpr Phrase kLot{"lot", "Charge"};
constexpr Phrase kOwninfo{"owninfo", "Werte vom Zertifikat der Flasche: der Wert bei 25 °C und die "
                                     "Tabelle oder der Temperaturkoeffizient."};
// The numbered places are filled by position in showStandardInfo: value at 25 °C, lowest and
// highest table temperature, source. A translation may move them about but has to keep the same
// numbers.
constexpr Phrase kStandardinfo{"standardinfo", "%1 µS/cm bei 25 °C, Tabelle %2 bis %3 °C. "
                                               "Quelle: %4"};
constexpr Phrase kExpired{"expired", "Die Charge ist abgelaufen."};
constexpr Phrase kSensorinfo{"sensorinfo", "Steigung %1 Ohm/K bei %2 °C. Quelle: %3"};
constexpr Phrase kCaptioncell{"captioncell", "Kalibrieren: Zellkonstante"};
constexpr Phrase kCaptiontemp{"captiontemp", "Kalibrieren: Kabelkompensation"};
constexpr Phrase kOwnnameused{"ownnameused", "Der Name \"%1\" gehört einem mitgelieferten "
                                             "Standard."};
constexpr Phrase kValuecell{"valuecell", "Leitfähigkeit (unkompensiert)"};
constexpr Phrase kValuetemp{"valuetemp", "Temperatur des Transmitters"};
constexpr Phrase kReferencecell{"referencecell", "Sollwert des Standards"};
constexpr Phrase kReferencetemp{"referencetemp", "Referenzthermometer"};
constexpr Phrase kPhasereading{"phasereading", "Lese den Abgleich des Transmitters…"};
constexpr Phrase kPhaseasfound{"phaseasfound", "Wie vorgefunden: warte auf eine stabile Messung"};
constexpr Phrase kPhasewriting{"phasewriting", "Schreibe den Abgleich %1 %2…"};
constexpr Phrase kPhaseasleft{"phaseasleft", "Wie verlassen: warte auf eine stabile Messung"};
constexpr Phrase kRound{"round", "Abgleich geschrieben: %1 von höchstens %2"};
constexpr Phrase kWaitingreading{"waitingreading", "Warte auf Messwerte…"};
constexpr Phrase kSpreadcell{"spreadcell", "Schwankung ±%1 % / ±%2 K"};
constexpr Phrase kSpreadtemp{"spreadtemp", "Schwankung ±%1 K"};
constexpr Phrase kStablein{"stablein", "Stabil in %1 s"};
constexpr Phrase kStable{"stable", "Stabil"};
constexpr Phrase kVerdictpassed{"verdictpassed", "Bestanden"};
constexpr Phrase kVerdictfailed{"verdictfailed", "Nicht bestanden"};
constexpr Phrase kVerdictrefused{"verdictrefused", "Abgelehnt: nichts geschrieben"};
constexpr Phrase kVerdictaborted{"verdictaborted", "Abgebrochen"};
// The fifth place takes either kResultat with the temperature filled in or an empty string, which
// is why no blank stands before it here and kResultat begins with one.
constexpr Phrase kResultreading{"resultreading", "%1, Soll %2, Abweichung %3 %4%5"};
constexpr Phrase kResultat{"resultat", " bei %1 °C"};
constexpr Phrase kDrynotwritten{"drynotwritten", "nicht abgeglichen (nur geprüft)"};
constexpr Phrase kNotwritten{"notwritten", "(nicht geschrieben)"};
constexpr Phrase kRounds{"rounds", "(%1 × geschrieben)"};
constexpr Phrase kTolerance{"tolerance", "Toleranz ±%1 %2"};
constexpr Phrase kTableplaceholder{"tableplaceholder", "15; 1147\n20; 1278\n25; 1413"};
} // namespace P

// The constructor walks this list and looks up each phrase once, including those shown only in
// rare cases such as a refused run. A phrase added to P needs an entry here too, or it is first
// asked for when it is displayed.
constexpr const Phrase* kPhrases[] = {
    &P::kOwnstandard,    &P::kOwnunnamed,    &P::kOwnsource,     &P::kLot,
    &P::kOwninfo,        &P::kStandardinfo,  &P::kExpired,       &P::kSensorinfo,
    &P::kCaptioncell,    &P::kCaptiontemp,   &P::kOwnnameused,   &P::kValuecell,
    &P::kValuetemp,      &P::kReferencecell, &P::kReferencetemp, &P::kPhasereading,
    &P::kPhaseasfound,   &P::kPhasewriting,  &P::kPhaseasleft,   &P::kRound,
    &P::kWaitingreading, &P::kSpreadcell,    &P::kSpreadtemp,    &P::kStablein,
    &P::kStable,         &P::kVerdictpassed, &P::kVerdictfailed, &P::kVerdictrefused,
    &P::kVerdictaborted, &P::kResultreading, &P::kResultat,      &P::kDrynotwritten,
    &P::kNotwritten,     &P::kRounds,        &P::kTolerance,     &P::kTableplaceholder,
};

const QString kClass = QStringLiteral("tcalibrationassistant");
// These numbers are indexes into m_pages, so they have to match the order in which the build
// methods append their pages.
constexpr int kSetupPage = 0;
constexpr int kMeasurePage = 1;
constexpr int kResultPage = 2;
const QString kPassColour = QStringLiteral("#1b7a2e");
// Also the colour of the expiry warning and of the problem line on the setup page, not just of a
// verdict.
const QString kFailColour = QStringLiteral("#b3261e");

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression. The names matter beyond styling: retranslate() finds the caption labels by them.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/// A scroll area as large as what it holds (QScrollArea stops at 24 lines); the window bounds
/// its height to the screen. Room for the vertical scroll bar is kept, so a bounded one never
/// scrolls sideways.
class WholeScrollArea : public QScrollArea
{
  public:
    using QScrollArea::QScrollArea;

    // Asks for the content's full height plus frame and scroll bar width. With content of 400 by
    // 600, no frame and a bar 16 wide, the hint is 416 by 600. fitToPage() compares this height
    // with the room on the screen.
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        QSize content = widget()->sizeHint();
        // Counted even while the bar is hidden, so that its appearance does not narrow the inputs
        // and make their texts wrap anew.
        const int bar = verticalScrollBar()->sizeHint().width();
        // Wrapped texts take the height they need at the width they get, once that is known.
        if (widget()->hasHeightForWidth())
            content.setHeight(widget()->heightForWidth(
                std::max(content.width(), width() - 2 * frameWidth() - bar)));
        return content + QSize(2 * frameWidth() + bar, 2 * frameWidth());
    }
    // Six text lines is the least height, and fitToPage() uses it as the floor when the screen is
    // very short. The width is not reduced, because the horizontal scroll bar is switched off on
    // the setup page.
    QSize minimumSizeHint() const override
    {
        const int width = widget() ? widget()->minimumSizeHint().width() : 0;
        return {width + 2 * frameWidth() + verticalScrollBar()->sizeHint().width(),
                fontMetrics().lineSpacing() * 6};
    }
};

// Takes the limits as a Span, so the ranges kept in CalibrationSettings can be passed on whole and
// the box accepts the same range as the settings define.
QDoubleSpinBox* numberBox(QWidget* parent, const char* name, int decimals,
                          CalibrationSettings::Span span, double step, const Texts& texts)
{
    return MakeNumberBox(parent, name, decimals, span.lowest, span.highest, step, texts);
}

QLabel* plainLabel(QWidget* parent, const char* name, bool wrap = false)
{
    return PlainLabel(parent, name, wrap);
}

} // namespace

// The order matters: the pages have to exist and be in the layout before showPage(), since
// fitToPage() reaches into m_pages and m_setupScroll. The widgets are created without text, and
// retranslate() near the end fills them for the first time.
CalibrationAssistantForm::CalibrationAssistantForm(CalibrationRun& run, const Texts& texts,
                                                   UserMessages& messages,
                                                   CalibrationAssistantHooks hooks, QWidget* parent)
    : QDialog(parent), m_run(run), m_textsRef(texts), m_texts(texts, kClass), m_messages(messages),
      m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("CalibrationAssistantForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    // Each page sets the window's size: as large as it needs, no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The three calls fix the page indexes: setup becomes 0, measurement 1 and result 2.
    buildSetupPage();
    buildMeasurePage();
    buildResultPage();
    for (QWidget* page : m_pages) {
        // Room for the standards' names and their sources, the same on every page.
        page->setMinimumWidth(page->fontMetrics().horizontalAdvance(QString(64, QLatin1Char('n'))));
        layout->addWidget(page);
    }
    showPage(kSetupPage);

    connect(&m_run, &CalibrationRun::phaseChanged, this, &CalibrationAssistantForm::showPhase);
    connect(&m_run, &CalibrationRun::readingAdded, this, &CalibrationAssistantForm::showReading);
    connect(&m_run, &CalibrationRun::finished, this, &CalibrationAssistantForm::showResult);
    connect(&texts, &Texts::changed, this, &CalibrationAssistantForm::retranslate);

    // The tolerance is left out here, because its value and range depend on the kind of
    // calibration; showKind() sets both.
    const CalibrationSettings& settings = m_hooks.settings;
    // The settings keep milliseconds and the box shows seconds, so 30000 appears as 30. startRun()
    // converts back.
    m_stableSeconds->setValue(settings.stability.windowMs / 1000.0);
    m_stablePercent->setValue(settings.stability.conductivityPercent);
    m_stableKelvin->setValue(settings.stability.temperatureK);
    m_technician->setText(settings.technician);
    AskEveryCalibrationText(texts);
    // The returned texts are dropped; the lookup itself is what counts here, so that each phrase
    // has been asked for once by the time the window is built.
    for (const Phrase* phrase : kPhrases)
        text(phrase->key, phrase->german);
    retranslate();
    showKind();
    placeWhenShown(*this);
}

CalibrationAssistantForm::~CalibrationAssistantForm() = default;

// Looks up a phrase by key and passes the German wording along as the default. That wording is
// UTF-8 because of its umlauts and signs such as ± and µ, while the key is plain Latin-1.
QString CalibrationAssistantForm::text(const char* key, const char* german) const
{
    return m_textsRef.window(kClass + QLatin1Char('.') + QLatin1String(key),
                             QString::fromUtf8(german));
}

// Only records how a text is applied and sets nothing yet. retranslate() runs the stored setters,
// at construction and again on each language change. The setters hold plain widget pointers or
// this, so a captioned widget has to live as long as the form.
void CalibrationAssistantForm::caption(const char* key, const char* german,
                                       std::function<void(const QString&)> apply)
{
    m_captions.push_back({std::move(apply), QString::fromLatin1(key), QString::fromUtf8(german)});
}

// The one name serves as object name and as text key, so renaming a label also changes which
// translation it gets and whether retranslate() finds it for its input.
QLabel* CalibrationAssistantForm::label(const char* name, const char* german)
{
    auto* l = named(new QLabel(this), name);
    // Keeps a translated text containing angle brackets from being taken for markup.
    l->setTextFormat(Qt::PlainText);
    caption(name, german, [l](const QString& t) { l->setText(t); });
    return l;
}

QPushButton* CalibrationAssistantForm::button(const char* name, const char* german)
{
    auto* b = named(new QPushButton(this), name);
    // Without this, a button in a dialog becomes the default one as soon as it has the focus. Here
    // Start is made the default explicitly in buildSetupPage().
    b->setAutoDefault(false);
    caption(name, german, [b](const QString& t) { b->setText(t); });
    return b;
}

QGroupBox* CalibrationAssistantForm::group(const char* name, const char* german)
{
    auto* g = named(new QGroupBox(this), name);
    caption(name, german, [g](const QString& t) { g->setTitle(t); });
    return g;
}

// Builds two nested parts: the inputs inside the scroll area, and below them the problem line and
// buttons on the page itself. The signals are connected at the very end, because the initial
// setValue() and setChecked() calls would otherwise run slots that use labels not created yet.
void CalibrationAssistantForm::buildSetupPage()
{
    auto* page = named(new QWidget(this), "PageSetup");
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The inputs scroll on a short screen; the problem line and the buttons stay in view.
    m_setupScroll = named(new WholeScrollArea(page), "SetupScroll");
    m_setupScroll->setFrameShape(QFrame::NoFrame);
    // Lets the inputs follow the width of the area, so that wrapped texts use the width they get
    // instead of keeping their own.
    m_setupScroll->setWidgetResizable(true);
    m_setupScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inputs = new QWidget(m_setupScroll);
    auto* layout = new QVBoxLayout(inputs);
    layout->setContentsMargins(0, 0, 0, 0);

    // The standard solution.
    m_standardGroup = group("GroupStandard", "Standardlösung");
    auto* standard = new QFormLayout(m_standardGroup);
    m_standardList = named(new QComboBox(m_standardGroup), "CB_Standard");
    // The list is refilled whenever the reference data is loaded, so its width has to follow the
    // names it currently holds.
    m_standardList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    standard->addRow(label("LabelStandard", "Standard:"), m_standardList);
    m_standardInfo = plainLabel(m_standardGroup, "LabelStandardInfo", true);
    standard->addRow(m_standardInfo);
    // Holds the fields for a solution typed in by hand. showStandardInfo() shows the box as a
    // whole when the last entry of the list is chosen.
    m_ownBox = named(new QWidget(m_standardGroup), "OwnStandard");
    auto* own = new QFormLayout(m_ownBox);
    own->setContentsMargins(0, 0, 0, 0);
    m_ownName = named(new QLineEdit(m_ownBox), "edit_OwnName");
    m_ownName->setMaxLength(80);
    own->addRow(label("LabelOwnName", "Name:"), m_ownName);
    m_ownNominal = numberBox(m_ownBox, "FSE_OwnNominal", 2, {0.01, 1000000}, 1, m_textsRef);
    // Agrees with the 25 °C row of the table placeholder, so the example and the preset value fit
    // together.
    m_ownNominal->setValue(1413);
    own->addRow(label("LabelOwnNominal", "Wert bei 25 °C (µS/cm):"), m_ownNominal);
    // This button and RB_OwnCoefficient exclude each other because both are children of m_ownBox;
    // giving one another parent would break that.
    m_ownByTable = named(new QRadioButton(m_ownBox), "RB_OwnTable");
    caption("RB_OwnTable", "Tabelle vom Zertifikat (°C; µS/cm je Zeile)",
            [this](const QString& t) { m_ownByTable->setText(t); });
    m_ownByTable->setChecked(true);
    own->addRow(m_ownByTable);
    m_ownTable = named(new QPlainTextEdit(m_ownBox), "Memo_OwnTable");
    // Tab moves on to the next field instead of being typed into the table, which keeps the form
    // usable by keyboard.
    m_ownTable->setTabChangesFocus(true);
    m_ownTable->setFixedHeight(m_ownTable->fontMetrics().lineSpacing() * 5 + 12);
    own->addRow(m_ownTable);
    m_ownByCoefficient = named(new QRadioButton(m_ownBox), "RB_OwnCoefficient");
    caption("RB_OwnCoefficient", "Temperaturkoeffizient (%/K):", [this](const QString& t) {
        m_ownByCoefficient->setText(t);
    });
    m_ownCoefficient = numberBox(m_ownBox, "FSE_OwnCoefficient", 2, {0.01, 10}, 0.1, m_textsRef);
    m_ownCoefficient->setValue(2.0);
    own->addRow(m_ownByCoefficient, m_ownCoefficient);
    QPushButton* saveOwn = button("BtnOwnSave", "Als eigenen Standard speichern");
    own->addRow(saveOwn);
    standard->addRow(m_ownBox);
    m_lot = named(new QLineEdit(m_standardGroup), "edit_Lot");
    m_lot->setMaxLength(60);
    standard->addRow(label("LabelLot", "Charge:"), m_lot);
    auto* expiryRow = new QHBoxLayout;
    m_hasExpiry = named(new QCheckBox(m_standardGroup), "CB_Expiry");
    caption("CB_Expiry", "haltbar bis", [this](const QString& t) { m_hasExpiry->setText(t); });
    // Preset to one year from today, but disabled and ignored until the check box is ticked:
    // showStandardInfo() and startRun() both test the box before they use the date.
    m_expiry = named(new QDateEdit(QDate::currentDate().addYears(1), m_standardGroup), "DE_Expiry");
    m_expiry->setCalendarPopup(true);
    m_expiry->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_expiry->setEnabled(false);
    expiryRow->addWidget(m_hasExpiry);
    expiryRow->addWidget(m_expiry);
    expiryRow->addStretch(1);
    standard->addRow(label("LabelExpiry", "Ablaufdatum:"), expiryRow);
    m_expiryWarning = plainLabel(m_standardGroup, "LabelExpiryWarning", true);
    m_expiryWarning->setStyleSheet(QStringLiteral("color: %1;").arg(kFailColour));
    standard->addRow(m_expiryWarning);
    layout->addWidget(m_standardGroup);

    // The reference thermometer.
    m_referenceGroup = group("GroupReference", "Referenzthermometer");
    auto* reference = new QFormLayout(m_referenceGroup);
    // Limited to the temperatures PlatinumSensor covers, as the value is fed into its slope
    // calculation in showSensorInfo().
    m_reference = numberBox(m_referenceGroup, "FSE_Reference", 2,
                            {PlatinumSensor::kLowestC, PlatinumSensor::kHighestC}, 0.1, m_textsRef);
    m_reference->setValue(25.0);
    reference->addRow(label("LabelReference", "Anzeige des Referenzthermometers (°C):"),
                      m_reference);
    m_sensorList = named(new QComboBox(m_referenceGroup), "CB_Sensor");
    reference->addRow(label("LabelSensor", "Sensor:"), m_sensorList);
    m_sensorInfo = plainLabel(m_referenceGroup, "LabelSensorInfo", true);
    reference->addRow(m_sensorInfo);
    layout->addWidget(m_referenceGroup);

    // How it is judged.
    QGroupBox* criteria = group("GroupCriteria", "Stabilität und Toleranz");
    auto* grid = new QGridLayout(criteria);
    // Counts the grid rows. The last widget of each row advances it, so a new row can be put in
    // between without renumbering the others.
    int row = 0;
    m_stableSeconds = numberBox(criteria, "FSE_StableSeconds", 0,
                                CalibrationSettings::kStableSeconds, 5, m_textsRef);
    grid->addWidget(label("LabelStableSeconds", "Stabil über:"), row, 0);
    grid->addWidget(m_stableSeconds, row, 1);
    grid->addWidget(label("LabelSeconds", "s"), row++, 2);
    m_stablePercentLabel = label("LabelStablePercent", "Leitfähigkeit innerhalb ±");
    m_stablePercent = numberBox(criteria, "FSE_StablePercent", 2,
                                CalibrationSettings::kStablePercent, 0.05, m_textsRef);
    m_stablePercentUnit = label("LabelStablePercentUnit", "%");
    grid->addWidget(m_stablePercentLabel, row, 0);
    grid->addWidget(m_stablePercent, row, 1);
    grid->addWidget(m_stablePercentUnit, row++, 2);
    m_stableKelvin = numberBox(criteria, "FSE_StableKelvin", 2, CalibrationSettings::kStableKelvin,
                               0.05, m_textsRef);
    grid->addWidget(label("LabelStableKelvin", "Temperatur innerhalb ±"), row, 0);
    grid->addWidget(m_stableKelvin, row, 1);
    grid->addWidget(label("LabelKelvin", "K"), row++, 2);
    // Starts with the limits for the cell constant; showKind() replaces them when the temperature
    // is calibrated.
    m_tolerance = numberBox(criteria, "FSE_Tolerance", 2, CalibrationSettings::kCellTolerance, 0.1,
                            m_textsRef);
    // A plain label without a caption entry, since its text is a unit, % or K, that showKind()
    // sets by kind and that is not translated.
    m_toleranceUnit = plainLabel(criteria, "LabelToleranceUnit");
    grid->addWidget(label("LabelTolerance", "Toleranz wie verlassen ±"), row, 0);
    grid->addWidget(m_tolerance, row, 1);
    grid->addWidget(m_toleranceUnit, row++, 2);
    m_dryRun = named(new QCheckBox(criteria), "CB_DryRun");
    caption("CB_DryRun", "Nur prüfen, nichts schreiben",
            [this](const QString& t) { m_dryRun->setText(t); });
    grid->addWidget(m_dryRun, row++, 0, 1, 3);
    // The empty fourth column takes the spare width, so the boxes and their units stay close
    // together on the left.
    grid->setColumnStretch(3, 1);
    layout->addWidget(criteria);

    auto* who = new QFormLayout;
    m_technician = named(new QLineEdit(inputs), "edit_Technician");
    m_technician->setMaxLength(80);
    who->addRow(label("LabelTechnician", "Techniker:"), m_technician);
    m_comment = named(new QLineEdit(inputs), "edit_Comment");
    m_comment->setMaxLength(300);
    who->addRow(label("LabelComment", "Kommentar:"), m_comment);
    layout->addLayout(who);
    layout->addStretch(1);
    // Comes after the layout has been filled, because a scroll area does not show a widget
    // properly whose layout is added later. The area owns the inputs from here on.
    m_setupScroll->setWidget(inputs);
    pageLayout->addWidget(m_setupScroll, 1);
    // From here on the variable means the page's outer layout. What follows is therefore placed
    // below the scroll area and does not scroll with the inputs.
    layout = pageLayout;

    m_setupProblem = plainLabel(page, "LabelSetupProblem", true);
    m_setupProblem->setStyleSheet(QStringLiteral("color: %1;").arg(kFailColour));
    layout->addWidget(m_setupProblem);
    auto* buttons = new QHBoxLayout;
    m_start = button("BtnStart", "Start");
    m_start->setDefault(true);
    QPushButton* close = button("BtnClose", "Schließen");
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_pages.append(page);

    connect(m_standardList, &QComboBox::currentIndexChanged, this,
            &CalibrationAssistantForm::showStandardInfo);
    connect(m_sensorList, &QComboBox::currentIndexChanged, this,
            &CalibrationAssistantForm::showSensorInfo);
    // The slope shown for the sensor depends on the temperature entered, so each change of the
    // reference value refreshes it.
    connect(m_reference, &QDoubleSpinBox::valueChanged, this,
            &CalibrationAssistantForm::showSensorInfo);
    connect(m_hasExpiry, &QCheckBox::toggled, m_expiry, &QWidget::setEnabled);
    connect(m_hasExpiry, &QCheckBox::toggled, this, &CalibrationAssistantForm::showStandardInfo);
    connect(m_expiry, &QDateEdit::dateChanged, this, &CalibrationAssistantForm::showStandardInfo);
    connect(m_ownByTable, &QRadioButton::toggled, this, [this](bool byTable) {
        m_ownTable->setEnabled(byTable);
        m_ownCoefficient->setEnabled(!byTable);
    });
    // Set by hand once, because RB_OwnTable was checked before the toggled signal was connected
    // and the slot has therefore not run for the initial state.
    m_ownCoefficient->setEnabled(false);
    connect(saveOwn, &QPushButton::clicked, this, &CalibrationAssistantForm::saveOwnStandard);
    connect(m_start, &QPushButton::clicked, this, &CalibrationAssistantForm::startRun);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// Creates the labels empty; showPhase() fills the captions and showReading() the numbers. Cells of
// the value grid are shared by both kinds of calibration, so captions that differ by kind are
// plain labels and the others come from label().
void CalibrationAssistantForm::buildMeasurePage()
{
    auto* page = named(new QWidget(this), "PageMeasure");
    auto* layout = new QVBoxLayout(page);
    m_phase = plainLabel(page, "LabelPhase", true);
    QFont bold = m_phase->font();
    bold.setBold(true);
    // Relative to the font in use, so it follows the desktop's setting: 10 points become 11.5
    // here, and 16 for the large values further down.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_phase->setFont(bold);
    layout->addWidget(m_phase);
    m_measureAgainst = plainLabel(page, "LabelMeasureAgainst", true);
    layout->addWidget(m_measureAgainst);

    auto* values = new QGridLayout;
    m_valueCaption = plainLabel(page, "LabelValueCaption");
    m_value = plainLabel(page, "LabelValue");
    m_referenceCaption = plainLabel(page, "LabelReferenceCaption");
    m_referenceValue = plainLabel(page, "LabelReferenceValue");
    m_temperature = plainLabel(page, "LabelTemperatureValue");
    m_deviation = plainLabel(page, "LabelDeviationValue");
    QFont large = m_value->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    for (QLabel* l : {m_value, m_temperature, m_referenceValue, m_deviation}) {
        l->setFont(large);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    values->addWidget(m_valueCaption, 0, 0);
    values->addWidget(m_value, 0, 1);
    values->addWidget(label("LabelTemperatureCaption", "Temperatur"), 1, 0);
    values->addWidget(m_temperature, 1, 1);
    values->addWidget(m_referenceCaption, 2, 0);
    values->addWidget(m_referenceValue, 2, 1);
    values->addWidget(label("LabelDeviationCaption", "Abweichung"), 3, 0);
    values->addWidget(m_deviation, 3, 1);
    values->setColumnStretch(1, 1);
    layout->addLayout(values);

    m_stability = named(new QProgressBar(page), "StabilityBar");
    // The bar shows progress only; the wording stands in the label below, where the remaining time
    // and the spread also find room.
    m_stability->setTextVisible(false);
    layout->addWidget(m_stability);
    m_stabilityText = plainLabel(page, "LabelStability", true);
    layout->addWidget(m_stabilityText);
    m_roundText = plainLabel(page, "LabelRound");
    layout->addWidget(m_roundText);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    QPushButton* cancel = button("BtnCancel", "Abbrechen");
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    m_pages.append(page);
    // Goes straight to the run. The form does not switch pages itself but waits for the run's
    // finished signal, so a cancelled run arrives in showResult() like the others.
    connect(cancel, &QPushButton::clicked, &m_run, &CalibrationRun::cancel);
}

// Creates the page with empty values; showResult() fills them from the record and can do so again
// after a change of language.
void CalibrationAssistantForm::buildResultPage()
{
    auto* page = named(new QWidget(this), "PageResult");
    auto* layout = new QVBoxLayout(page);
    m_verdict = plainLabel(page, "LabelVerdict");
    QFont big = m_verdict->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.6);
    m_verdict->setFont(big);
    layout->addWidget(m_verdict);
    m_reason = plainLabel(page, "LabelReason", true);
    layout->addWidget(m_reason);

    auto* grid = new QGridLayout;
    m_asFound = plainLabel(page, "LabelAsFound", true);
    m_trims = plainLabel(page, "LabelTrims", true);
    m_asLeft = plainLabel(page, "LabelAsLeft", true);
    m_resultStandard = plainLabel(page, "LabelResultStandard", true);
    int row = 0;
    // Each entry joins a translated caption with the value label beside it. The captions are
    // aligned to the top because the values may wrap over several lines.
    for (auto [name, german, value] :
         {std::tuple{"LabelAsFoundCaption", "Wie vorgefunden:", m_asFound},
          std::tuple{"LabelTrimsCaption", "Abgleich alt → neu:", m_trims},
          std::tuple{"LabelAsLeftCaption", "Wie verlassen:", m_asLeft},
          std::tuple{"LabelResultStandardCaption", "Verglichen mit:", m_resultStandard}}) {
        QLabel* c = label(name, german);
        c->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(c, row, 0);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    m_certificate = button("BtnCertificate", "Zertifikat…");
    QPushButton* edit = button("BtnCertificateEdit", "Vorlage bearbeiten");
    QPushButton* again = button("BtnAgain", "Neue Kalibrierung");
    QPushButton* close = button("BtnCloseResult", "Schließen");
    buttons->addWidget(m_certificate);
    buttons->addWidget(edit);
    buttons->addStretch(1);
    buttons->addWidget(again);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_pages.append(page);
    // Both tests are needed: there is no record before the first finished run, and the owner of
    // the dialog may have left the hook unset.
    connect(m_certificate, &QPushButton::clicked, this, [this] {
        if (m_lastRecord && m_hooks.showCertificate)
            m_hooks.showCertificate(*m_lastRecord);
    });
    connect(edit, &QPushButton::clicked, this, [this] {
        if (m_hooks.editCertificate)
            m_hooks.editCertificate();
    });
    // Starts over with the same kind. openFor() reads the reference files again but leaves fields
    // such as lot and comment as they were, which helps with a series of calibrations.
    connect(again, &QPushButton::clicked, this, [this] { openFor(m_kind); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// Collects the shipped solutions, the platinum sensor data and the user's own solutions, in that
// order. The first problem met is kept in m_dataProblem and later ones do not overwrite it.
// openFor() disables Start when it is not empty.
void CalibrationAssistantForm::loadReferenceData()
{
    m_dataProblem.clear();
    m_standards.clear();
    const QString folder = m_hooks.standardsFolder.isEmpty() ? ReferenceData::ShippedFolder()
                                                             : m_hooks.standardsFolder;
    if (folder.isEmpty()) {
        m_dataProblem = calibrationText(&m_textsRef, CalibrationText::DataFileMissing)
                            .arg(QLatin1String(ReferenceData::kFolderName));
        return;
    }
    QString error;
    if (const auto shipped = ReferenceData::LoadShippedSolutions(folder, &error, &m_textsRef))
        m_standards = *shipped;
    else
        m_dataProblem = error;
    m_platinum = ReferenceData::LoadShippedPlatinumSensor(folder, &error, &m_textsRef);
    // A failure with the solutions came first and is the one reported; this one only counts if
    // nothing else went wrong.
    if (!m_platinum && m_dataProblem.isEmpty())
        m_dataProblem = error;
    // Having no file of one's own is normal, since it is first written by saveOwnStandard(). A
    // file that exists but cannot be loaded counts as a problem.
    const QString own = ReferenceData::OwnSolutionsPath();
    if (!QFileInfo::exists(own))
        return;
    if (const auto mine = ReferenceData::LoadSolutions(own, true, &error, &m_textsRef)) {
        // An own solution is added only if its id is not taken yet. As the shipped ones are
        // already in the list, they win over an own one with the same id.
        for (const StandardSolution& s : *mine)
            if (!ReferenceData::FindSolution(m_standards, s.id))
                m_standards.append(s);
    } else if (m_dataProblem.isEmpty()) {
        m_dataProblem = error;
    }
}

// Refills both lists and restores the earlier choice by id, because positions may shift when
// solutions are added. If the id is gone, the first entry is chosen. The blocked signals keep
// showStandardInfo() and showSensorInfo() from running on half-filled lists, so the caller has to
// refresh those texts.
void CalibrationAssistantForm::fillStandardList()
{
    const QString current = m_standardList->currentData().toString();
    const QSignalBlocker block(m_standardList);
    m_standardList->clear();
    for (const StandardSolution& s : std::as_const(m_standards))
        m_standardList->addItem(EscapeControlCharacters(s.name), s.id);
    // The entry for typed-in values carries an empty id, which is how the other methods recognise
    // it. It has to stay last, because retranslate() renames the last entry.
    m_standardList->addItem(text(P::kOwnstandard.key, P::kOwnstandard.german), QString());
    const int index = m_standardList->findData(current);
    m_standardList->setCurrentIndex(index >= 0 ? index : 0);
    const QSignalBlocker sensors(m_sensorList);
    const QString sensor = m_sensorList->currentData().toString();
    m_sensorList->clear();
    if (m_platinum)
        for (const PtSensorType& t : m_platinum->sensors)
            m_sensorList->addItem(t.name, t.id);
    const int sensorIndex = m_sensorList->findData(sensor);
    m_sensorList->setCurrentIndex(sensorIndex >= 0 ? sensorIndex : 0);
}

// Returns the solution to calibrate with: a listed one looked up by its id, or one put together
// from the typed fields. On failure the result is empty and the reason is in error, which must not
// be null.
std::optional<StandardSolution> CalibrationAssistantForm::chosenStandard(QString* error) const
{
    const QString id = m_standardList->currentData().toString();
    if (!id.isEmpty()) {
        const StandardSolution* s = ReferenceData::FindSolution(m_standards, id);
        if (s)
            return *s;
        *error = calibrationText(&m_textsRef, CalibrationText::UnknownStandard).arg(id);
        return std::nullopt;
    }
    StandardSolution own;
    own.own = true;
    own.name = m_ownName->text().trimmed();
    if (own.name.isEmpty())
        own.name = text(P::kOwnunnamed.key, P::kOwnunnamed.german);
    own.nominalUs = m_ownNominal->value();
    own.source = text(P::kOwnsource.key, P::kOwnsource.german);
    // Appends the lot to the source, so with the German texts the lot A12 gives "Zertifikat der
    // Flasche, Charge A12".
    if (!m_lot->text().trimmed().isEmpty())
        own.source += QStringLiteral(", ") + text(P::kLot.key, P::kLot.german) + QLatin1Char(' ') +
                      m_lot->text().trimmed();
    // Just one of the two descriptions is filled in, table or coefficient, depending on the radio
    // button. What stands in the disabled field is ignored.
    if (m_ownByTable->isChecked()) {
        const std::optional<TemperatureTable> table =
            ParseTableText(m_ownTable->toPlainText(), error, &m_textsRef);
        if (!table)
            return std::nullopt;
        own.table = *table;
    } else {
        own.coefficientPercentPerK = m_ownCoefficient->value();
    }
    // The fields are checked together once they are complete; an empty text means that nothing is
    // wrong with them.
    if (const QString problem = own.problem(&m_textsRef); !problem.isEmpty()) {
        *error = problem;
        return std::nullopt;
    }
    return own;
}

// Brings three things in line with the inputs: the box for own values, the description of the
// chosen solution and the expiry warning. It also runs when the kind changes, hence the test of
// m_kind.
void CalibrationAssistantForm::showStandardInfo()
{
    const bool own = m_standardList->currentData().toString().isEmpty();
    m_ownBox->setVisible(own && m_kind == CalibrationKind::CellConstant);
    if (own) {
        ShowPlainText(*m_standardInfo, text(P::kOwninfo.key, P::kOwninfo.german));
    } else if (const StandardSolution* s = ReferenceData::FindSolution(
                   m_standards, m_standardList->currentData().toString())) {
        // The table need not give a value at 25 °C; a dash then takes its place.
        const QString at25 = s->valueAt(25.0) ? fixed(*s->valueAt(25.0), 2) : QStringLiteral("–");
        // The four values go into a single arg() call on purpose. They are then replaced in one
        // pass, so a percent sign followed by a digit in the source text is not mistaken for a
        // place to fill.
        ShowPlainText(*m_standardInfo,
                      text(P::kStandardinfo.key, P::kStandardinfo.german)
                          .arg(at25, fixed(s->lowestC(), 0), fixed(s->highestC(), 0), s->source));
    }
    // The date itself still counts as valid: a lot good until 30 June is reported from 1 July on.
    // This is a warning only; startRun() hands the date on in the plan.
    const bool expired = m_hasExpiry->isChecked() && m_expiry->date() < QDate::currentDate();
    m_expiryWarning->setText(expired ? text(P::kExpired.key, P::kExpired.german) : QString());
    m_expiryWarning->setVisible(expired);
    fitToPage();
}

// Shows the sensor's slope in Ohm/K at the reference temperature now entered. The text is cleared
// when there is no platinum data or no sensor is chosen, so no slope of an earlier choice remains.
void CalibrationAssistantForm::showSensorInfo()
{
    if (!m_platinum) {
        m_sensorInfo->clear();
        return;
    }
    const PtSensorType* sensor = m_platinum->sensor(m_sensorList->currentData().toString());
    if (!sensor) {
        m_sensorInfo->clear();
        return;
    }
    ShowPlainText(*m_sensorInfo,
                  text(P::kSensorinfo.key, P::kSensorinfo.german)
                      .arg(fixed(m_platinum->slope(sensor->r0, m_reference->value()), 3),
                           fixed(m_reference->value(), 1), m_platinum->source));
}

// Switches the setup page between the two kinds: conductivity needs a standard solution and its
// own stability limit, temperature needs the reference thermometer and a sensor.
void CalibrationAssistantForm::showKind()
{
    const bool cell = m_kind == CalibrationKind::CellConstant;
    m_standardGroup->setVisible(cell);
    m_referenceGroup->setVisible(!cell);
    m_stablePercent->setVisible(cell);
    m_stablePercentLabel->setVisible(cell);
    m_stablePercentUnit->setVisible(cell);
    // The range has to be set before the value, because the box cuts a value to its current range
    // and would alter one that only fits the new limits.
    m_tolerance->setRange(cell ? CalibrationSettings::kCellTolerance.lowest
                               : CalibrationSettings::kTemperatureTolerance.lowest,
                          cell ? CalibrationSettings::kCellTolerance.highest
                               : CalibrationSettings::kTemperatureTolerance.highest);
    const CalibrationSettings& settings = m_hooks.settings;
    m_tolerance->setValue(cell ? settings.cellTolerancePercent : settings.temperatureToleranceK);
    m_toleranceUnit->setText(cell ? QStringLiteral("%") : QStringLiteral("K"));
    setWindowTitle(cell ? text(P::kCaptioncell.key, P::kCaptioncell.german)
                        : text(P::kCaptiontemp.key, P::kCaptiontemp.german));
    showStandardInfo();
    showSensorInfo();
}

// Entry point for a new calibration. During a run the call is ignored, since showPhase(),
// showReading() and valueText() read m_kind and would mix up units. The data is loaded before the
// lists are filled, and the lists before showKind() describes what is chosen in them.
void CalibrationAssistantForm::openFor(CalibrationKind kind)
{
    if (m_run.isRunning())
        return;
    m_kind = kind;
    loadReferenceData();
    fillStandardList();
    ShowPlainText(*m_setupProblem, m_dataProblem);
    m_setupProblem->setVisible(!m_dataProblem.isEmpty());
    m_start->setEnabled(m_dataProblem.isEmpty());
    showKind();
    showPage(kSetupPage);
}

// Saves the typed solution under an id derived from its name, then reloads the data and selects
// the new entry. The file is read first and written back whole, so the solutions already in it are
// kept.
void CalibrationAssistantForm::saveOwnStandard()
{
    QString error;
    std::optional<StandardSolution> own = chosenStandard(&error);
    if (!own || !own->own) {
        m_messages.showMessage(error);
        return;
    }
    // An id the file and konfig-cli can name it by.
    QString id;
    // Each character that would not be valid as an id on its own becomes a hyphen. If blanks are
    // not allowed, "KCl 1413" turns into "KCl-1413". Different names can end up with the same id,
    // and the one saved later then replaces the earlier one.
    for (const QChar c : own->name)
        id += ReferenceData::IsValidId(QString(c)) ? c : QChar(u'-');
    id = id.left(40);
    // Characters that pass one by one do not guarantee a valid id as a whole, so the result is
    // checked again and replaced by a fixed one if it fails.
    if (!ReferenceData::IsValidId(id))
        id = QStringLiteral("own");
    own->id = id;
    QList<StandardSolution> mine;
    const QString path = ReferenceData::OwnSolutionsPath();
    if (QFileInfo::exists(path)) {
        const auto loaded = ReferenceData::LoadSolutions(path, true, &error, &m_textsRef);
        // Stops here rather than going on with an empty list, because saving would then replace
        // the unreadable file and lose its contents.
        if (!loaded) {
            m_messages.showMessage(error);
            return;
        }
        mine = *loaded;
    }
    // m_standards holds shipped and own solutions together, so the own flag has to tell them
    // apart. An own one may be replaced, but a shipped id is refused: loadReferenceData() would
    // pass over the saved solution in favour of the shipped one.
    const bool shippedId = ReferenceData::FindSolution(m_standards, id) &&
                           !ReferenceData::FindSolution(m_standards, id)->own;
    if (shippedId) {
        m_messages.showMessage(text(P::kOwnnameused.key, P::kOwnnameused.german).arg(own->name));
        return;
    }
    // Removes the earlier version before the new one is appended. Upper and lower case do not
    // count, so "LAB" replaces "Lab".
    mine.erase(std::remove_if(mine.begin(), mine.end(),
                              [&id](const StandardSolution& s) {
                                  return s.id.compare(id, Qt::CaseInsensitive) == 0;
                              }),
               mine.end());
    mine.append(*own);
    if (!ReferenceData::SaveOwnSolutions(path, mine, &error, &m_textsRef)) {
        m_messages.showMessage(error);
        return;
    }
    loadReferenceData();
    fillStandardList();
    m_standardList->setCurrentIndex(m_standardList->findData(id));
}

// Gathers the plan, keeps the technician's choices as settings and starts the run. If the solution
// is incomplete or the run refuses to start, the reason appears on the setup page and the inputs
// stay as they are.
void CalibrationAssistantForm::startRun()
{
    // A value still being typed counts as entered.
    for (QDoubleSpinBox* box : findChildren<QDoubleSpinBox*>())
        box->interpretText();
    CalibrationPlan plan;
    plan.kind = m_kind;
    QString error;
    if (m_kind == CalibrationKind::CellConstant) {
        const std::optional<StandardSolution> standard = chosenStandard(&error);
        if (!standard) {
            ShowPlainText(*m_setupProblem, error);
            m_setupProblem->setVisible(true);
            fitToPage();
            return;
        }
        plan.standard = *standard;
        plan.lot = m_lot->text().trimmed();
        if (m_hasExpiry->isChecked())
            plan.expiry = m_expiry->date();
    } else {
        const PtSensorType* sensor =
            m_platinum ? m_platinum->sensor(m_sensorList->currentData().toString()) : nullptr;
        if (sensor)
            plan.sensor = *sensor;
        if (m_platinum)
            plan.platinum = *m_platinum;
        plan.referenceC = m_reference->value();
        // Steady temperature alone decides here; the conductivity of whatever surrounds the sensor
        // has no bearing on this kind and must not hold up the run.
        plan.stability.watchConductivity = false;
    }
    // What the technician set is kept as the settings for the next run.
    CalibrationSettings& settings = m_hooks.settings;
    // Rounded rather than cut off, so a product lying a hair below a whole number does not lose a
    // millisecond: 30 seconds become 30000.
    settings.stability.windowMs = static_cast<int>(std::lround(m_stableSeconds->value() * 1000.0));
    settings.stability.conductivityPercent = m_stablePercent->value();
    settings.stability.temperatureK = m_stableKelvin->value();
    (m_kind == CalibrationKind::CellConstant ? settings.cellTolerancePercent
                                             : settings.temperatureToleranceK) =
        m_tolerance->value();
    settings.technician = m_technician->text().trimmed();
    // Called before the run is started, so the entries are kept even if start() then refuses the
    // plan.
    if (m_hooks.keepSettings)
        m_hooks.keepSettings(settings);
    // Copied field by field, because assigning the stability as a whole could undo the
    // watchConductivity setting made above for temperature runs.
    plan.stability.windowMs = settings.stability.windowMs;
    plan.stability.conductivityPercent = settings.stability.conductivityPercent;
    plan.stability.temperatureK = settings.stability.temperatureK;
    // The settings hold seconds and the plan milliseconds, so 300 becomes 300000.
    plan.maxWaitMs = settings.maxWaitSeconds * 1000;
    plan.tolerance = m_tolerance->value();
    plan.dryRun = m_dryRun->isChecked();
    plan.technician = settings.technician;
    plan.comment = m_comment->text().trimmed();
    // Without a hook the run gets type 0 and an empty product name.
    const int type = m_hooks.selectedType ? m_hooks.selectedType() : 0;
    const QString product = m_hooks.product ? m_hooks.product() : QString();
    if (!m_run.start(plan, type, product, &error)) {
        ShowPlainText(*m_setupProblem, error);
        m_setupProblem->setVisible(!error.isEmpty());
        fitToPage();
        return;
    }
    // Nothing switches the page here: the run reports its first phase by signal, and showPhase()
    // brings up the measurement page.
    m_setupProblem->setVisible(false);
}

// Formats by the form's current kind, not by that of a record. This holds for results too, as
// openFor() leaves the result page whenever it sets the kind.
QString CalibrationAssistantForm::valueText(double value) const
{
    return CalibrationNumbers::reading(m_kind, value);
}

// Runs on each change of phase and, during a run, after a change of language. It reads everything
// from m_run and keeps no state, so it can be called at any time.
void CalibrationAssistantForm::showPhase()
{
    using Phase = CalibrationRun::Phase;
    const Phase phase = m_run.phase();
    // Outside a run the current page stays. The end of a run is shown by showResult(), which gets
    // the finished record.
    if (phase == Phase::Idle || phase == Phase::Finished)
        return;
    showPage(kMeasurePage);
    const bool cell = m_kind == CalibrationKind::CellConstant;
    m_valueCaption->setText(cell ? text(P::kValuecell.key, P::kValuecell.german)
                                 : text(P::kValuetemp.key, P::kValuetemp.german));
    m_referenceCaption->setText(cell ? text(P::kReferencecell.key, P::kReferencecell.german)
                                     : text(P::kReferencetemp.key, P::kReferencetemp.german));
    switch (phase) {
    case Phase::ReadingTrim:
        m_phase->setText(text(P::kPhasereading.key, P::kPhasereading.german));
        break;
    case Phase::AsFound:
        m_phase->setText(text(P::kPhaseasfound.key, P::kPhaseasfound.german));
        break;
    case Phase::Writing:
        m_phase->setText(text(P::kPhasewriting.key, P::kPhasewriting.german)
                             .arg(fixed(m_run.pendingTrim(), 1),
                                  cell ? QStringLiteral("%") : QStringLiteral("Ohm")));
        break;
    case Phase::AsLeft:
        m_phase->setText(text(P::kPhaseasleft.key, P::kPhaseasleft.german));
        break;
    // Already handled by the early return above. They are listed so that the switch names each
    // phase and a compiler can point out a newly added one.
    case Phase::Idle:
    case Phase::Finished:
        break;
    }
    const CalibrationRecord& record = m_run.record();
    // Shows what is measured against: the solution with its lot if one was given, or the
    // thermometer with its reading to two decimals and the sensor.
    ShowPlainText(
        *m_measureAgainst,
        cell ? record.standardName + (record.lot.isEmpty() ? QString()
                                                           : QStringLiteral(", ") +
                                                                 text(P::kLot.key, P::kLot.german) +
                                                                 QLatin1Char(' ') + record.lot)
             : record.standardName + QStringLiteral(" ") + fixed(m_run.plan().referenceC, 2) +
                   QStringLiteral(" °C, ") + record.sensor);
    // Stays empty until something has been written, so a run that passes as found shows no count.
    m_roundText->setText(m_run.round() > 0 ? text(P::kRound.key, P::kRound.german)
                                                 .arg(m_run.round())
                                                 .arg(CalibrationRun::kMaxRounds)
                                           : QString());
    // Refreshes the numbers at once, so that figures from the phase before do not stay under the
    // new heading until the next reading arrives.
    showReading();
    fitToPage();
}

// Shows the latest reading, its deviation from the reference and how far the stability window has
// come. The run supplies the window and the values; nothing is judged here.
void CalibrationAssistantForm::showReading()
{
    const StabilityWindow& window = m_run.window();
    const int windowMs = window.criterion().windowMs;
    m_stability->setRange(0, windowMs);
    // The bar fills as the remaining time shrinks: with a window of 30000 ms and 12000 ms to go it
    // stands at 18000, or 60 %.
    m_stability->setValue(static_cast<int>(windowMs - window.remainingMs()));
    const std::optional<double> value = m_run.latestValue();
    // Without a reading the four values become dashes, so a new run does not begin with the
    // numbers of the last one.
    if (!value) {
        for (QLabel* l : {m_value, m_temperature, m_referenceValue, m_deviation})
            l->setText(QStringLiteral("–"));
        m_stabilityText->setText(text(P::kWaitingreading.key, P::kWaitingreading.german));
        return;
    }
    const double t = m_run.latestTemperature();
    m_value->setText(valueText(*value));
    m_temperature->setText(fixed(t, 1) + QStringLiteral(" °C"));
    // Asked for at the temperature just measured, because a solution's conductivity changes with
    // temperature and the value at 25 °C would not be a fair comparison.
    const std::optional<double> reference = m_run.referenceAt(t);
    m_referenceValue->setText(reference ? valueText(*reference) : QStringLiteral("–"));
    // The test for zero protects the percentage from a division by zero. A reading of 1399 against
    // 1413 gives 100 × -14 / 1413, shown as -0.99 %; temperatures are simply subtracted, so 25.3
    // against 25.0 gives 0.30 K.
    if (reference && *reference != 0.0)
        m_deviation->setText(m_kind == CalibrationKind::CellConstant
                                 ? signedFixed(100.0 * (*value - *reference) / *reference, 2) +
                                       QStringLiteral(" %")
                                 : signedFixed(*value - *reference, 2) + QStringLiteral(" K"));
    else
        m_deviation->setText(QStringLiteral("–"));
    // Rounded up to whole seconds, so the text says "Stabil" only when nothing remains: 1 ms still
    // counts as 1 s, 12001 ms as 13 s, and 0 gives 0.
    const qint64 remaining = (window.remainingMs() + 999) / 1000;
    const QString spread = m_kind == CalibrationKind::CellConstant
                               ? text(P::kSpreadcell.key, P::kSpreadcell.german)
                                     .arg(fixed(window.conductivitySpreadPercent(), 3),
                                          fixed(window.temperatureSpreadK(), 2))
                               : text(P::kSpreadtemp.key, P::kSpreadtemp.german)
                                     .arg(fixed(window.temperatureSpreadK(), 2));
    m_stabilityText->setText((remaining > 0
                                  ? text(P::kStablein.key, P::kStablein.german).arg(remaining)
                                  : text(P::kStable.key, P::kStable.german)) +
                             QStringLiteral(" – ") + spread);
}

QString CalibrationAssistantForm::verdictText(CalibrationVerdict verdict) const
{
    switch (verdict) {
    case CalibrationVerdict::Passed:
        return text(P::kVerdictpassed.key, P::kVerdictpassed.german);
    case CalibrationVerdict::Failed:
        return text(P::kVerdictfailed.key, P::kVerdictfailed.german);
    case CalibrationVerdict::Refused:
        return text(P::kVerdictrefused.key, P::kVerdictrefused.german);
    case CalibrationVerdict::Aborted:
        return text(P::kVerdictaborted.key, P::kVerdictaborted.german);
    }
    // Reached only for a value outside the four verdicts. The switch has no default branch, so a
    // compiler can report a verdict added later.
    return {};
}

// Fills the result page from a finished record. It is called by the run and again by retranslate()
// with the stored record, so the texts have to come from the record alone and not from the run.
void CalibrationAssistantForm::showResult(const CalibrationRecord& record)
{
    // Kept for the certificate button and for a later change of language. When retranslate()
    // calls, the parameter refers to this very member and the assignment changes nothing.
    m_lastRecord = record;
    showPage(kResultPage);
    m_verdict->setText(verdictText(record.verdict));
    // Green is for a pass alone; failed, refused and aborted runs are all shown in red.
    m_verdict->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(record.verdict == CalibrationVerdict::Passed ? kPassColour : kFailColour));
    ShowPlainText(*m_reason, record.reason);
    m_reason->setVisible(!record.reason.isEmpty());
    // Writes one reading on a line: value, target and deviation with its unit. A missing reading,
    // for example after an early abort, becomes a dash. The temperature is added only for the cell
    // constant, as for the other kind it is the value itself.
    const auto reading = [this, &record](const std::optional<CalibrationReading>& r) {
        if (!r)
            return QStringLiteral("–");
        const bool cell = record.kind == CalibrationKind::CellConstant;
        return text(P::kResultreading.key, P::kResultreading.german)
            .arg(valueText(r->value), valueText(r->reference), signedFixed(r->deviation, 2),
                 record.deviationUnit(),
                 cell ? text(P::kResultat.key, P::kResultat.german).arg(fixed(r->temperatureC, 1))
                      : QString());
    };
    m_asFound->setText(reading(record.asFound));
    // A dry run has no reading after adjustment, so the line says so instead of showing a dash
    // that would look like a failure.
    m_asLeft->setText(record.dryRun ? text(P::kDrynotwritten.key, P::kDrynotwritten.german)
                                    : reading(record.asLeft));
    QString trims = QStringLiteral("%1 → %2 %3")
                        .arg(fixed(record.trimOld, 1), fixed(record.trimNew, 1), record.trimUnit());
    // Three cases: a dry run is marked as not written, a written trim gets its number of rounds,
    // and a run that ended before writing gets no addition.
    if (record.dryRun)
        trims += QLatin1Char(' ') + text(P::kNotwritten.key, P::kNotwritten.german);
    else if (record.written)
        trims += QLatin1Char(' ') + text(P::kRounds.key, P::kRounds.german).arg(record.rounds);
    m_trims->setText(trims);
    const QString tolerance = text(P::kTolerance.key, P::kTolerance.german)
                                  .arg(fixed(record.tolerance, 2), record.deviationUnit());
    ShowPlainText(
        *m_resultStandard,
        (record.kind == CalibrationKind::CellConstant
             ? record.standardName + (record.lot.isEmpty() ? QString()
                                                           : QStringLiteral(", ") +
                                                                 text(P::kLot.key, P::kLot.german) +
                                                                 QLatin1Char(' ') + record.lot)
             : record.standardName + QStringLiteral(", ") + record.sensor) +
            QStringLiteral("; ") + tolerance);
    // A certificate needs at least the reading as found, so it is not offered for a run that ended
    // before that.
    m_certificate->setEnabled(record.asFound.has_value());
    fitToPage();
}

// Exactly one page is visible at a time. Hidden widgets take no room in a layout, so the fixed
// window size follows the page that is left.
void CalibrationAssistantForm::showPage(int page)
{
    // Set before fitToPage(), which limits the height only when the setup page is current.
    m_page = page;
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setVisible(i == page);
    fitToPage();
}

// Recalculates the window size in up to three passes: once to find the width, once for the height
// of texts wrapped at that width, and on a short screen once more with the inputs limited. It
// needs all three pages to exist, so it must not be called before they are built.
void CalibrationAssistantForm::fitToPage()
{
    // Texts and shown parts have just changed, also while the window is hidden: the layouts
    // are worked out afresh, and the fixed size follows them.
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    // Lifts the limit of an earlier call first; otherwise inputs once shortened could not grow
    // again on a larger screen or with fewer fields.
    m_setupScroll->setMaximumHeight(QWIDGETSIZE_MAX);
    m_pages.at(kSetupPage)->updateGeometry();
    layout()->activate();
    // Once more at the width the inputs got: their wrapped texts' height follows it.
    m_setupScroll->updateGeometry();
    m_pages.at(kSetupPage)->updateGeometry();
    layout()->activate();
    // On a short screen the setup's inputs give up what the window lacks.
    const QScreen* onScreen = screen();
    if (m_page != kSetupPage || !onScreen)
        return;
    const QSize framed = frameGeometry().size() - size();
    // Before the window system has framed the window, both sizes are equal and the difference is
    // empty. 32 pixels are then assumed for the title bar.
    const int frame = framed.isEmpty() ? 32 : framed.height();
    const int others = sizeHint().height() - m_setupScroll->sizeHint().height();
    // What the screen leaves for the inputs. With 768 pixels available, a frame of 32 and 120 for
    // the problem line, buttons and margins, 616 remain; inputs wanting 700 are then limited to
    // 616 and scroll.
    const int room = onScreen->availableGeometry().height() - frame - others;
    if (room < m_setupScroll->sizeHint().height()) {
        // Not below the area's own minimum, so a few lines stay usable even if the window then
        // exceeds the screen.
        m_setupScroll->setMaximumHeight(std::max(room, m_setupScroll->minimumSizeHint().height()));
        // The page's size in the window's layout is cached until the page says it changed.
        m_pages.at(kSetupPage)->updateGeometry();
        layout()->activate();
    }
}

void CalibrationAssistantForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. The size was settled when the program showed the window, so nothing is done again.
    if (event->spontaneous())
        return;
    // The screen it opens on is known now.
    fitToPage();
    fitOnScreen(*this);
}

// Applies the texts anew, at first from the constructor and then on each language change. The
// captions come first, because the names for screen readers are taken from them, and the mnemonics
// last, because they are assigned over the finished texts.
void CalibrationAssistantForm::retranslate()
{
    for (const Caption& c : m_captions)
        c.apply(m_textsRef.window(
            kClass + QLatin1Char('.') + c.key.toLower() + QStringLiteral(".caption"), c.german));
    // The list is still empty when the constructor calls. Later its last entry is the one for own
    // values; the names of the solutions are data and are not translated.
    if (m_standardList->count() > 0)
        m_standardList->setItemText(m_standardList->count() - 1,
                                    text(P::kOwnstandard.key, P::kOwnstandard.german));
    m_ownTable->setPlaceholderText(text(P::kTableplaceholder.key, P::kTableplaceholder.german));
    // Every input named for screen readers after the caption it stands by.
    const std::pair<QWidget*, const char*> labelled[] = {
        {m_standardList, "LabelStandard"},
        {m_ownName, "LabelOwnName"},
        {m_ownNominal, "LabelOwnNominal"},
        {m_lot, "LabelLot"},
        {m_expiry, "LabelExpiry"},
        {m_reference, "LabelReference"},
        {m_sensorList, "LabelSensor"},
        {m_stableSeconds, "LabelStableSeconds"},
        {m_stablePercent, "LabelStablePercent"},
        {m_stableKelvin, "LabelStableKelvin"},
        {m_tolerance, "LabelTolerance"},
        {m_technician, "LabelTechnician"},
        {m_comment, "LabelComment"},
    };
    for (const auto& [input, labelName] : labelled)
        if (auto* caption = findChild<QLabel*>(QString::fromLatin1(labelName)))
            NameAfterLabel(input, caption);
    // These two inputs have a radio button instead of a label beside them, so they take their
    // names from its text.
    NameInput(m_ownTable, m_ownByTable->text());
    NameInput(m_ownCoefficient, m_ownByCoefficient->text());
    // Also renews the window title and the descriptions of solution and sensor, which are composed
    // texts and not in the caption list.
    showKind();
    if (m_run.isRunning())
        showPhase();
    // A result on display is composed again from its record. On the other pages this would be
    // wrong, since showResult() switches to the result page.
    if (m_lastRecord && m_page == kResultPage)
        showResult(*m_lastRecord);
    AssignMnemonics(*this);
}

// The close buttons on the setup and result pages come through here as well, being connected to
// QWidget::close.
void CalibrationAssistantForm::closeEvent(QCloseEvent* event)
{
    // Closing while a run waits would leave it running unseen: it is ended and recorded.
    m_run.cancel();
    QDialog::closeEvent(event);
}
