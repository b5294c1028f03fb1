/*
 * Turns the latest measured reading into the answers of a pure water page: a USP limit verdict, a
 * relay switch point, a temperature coefficient and the dissolved solids. The constructor loads
 * the limits, builds the widgets and connects them; readings then arrive from the dispatcher, are
 * stored in m_latest and reach the labels through refresh. The coefficient runs beside this path:
 * two button clicks copy readings into m_points, which yield m_alpha, and a third click puts it
 * into the editor model. Texts are rebuilt from this stored state, so a language change loses no
 * reading or point.
 */
#include "gui/shell/pure_water_panel.h"

#include "base/texts.h"
#include "calibration/calibration_record.h"
#include "calibration/calibration_texts.h"
#include "calibration/reference_data.h"
#include "calibration/trim_formulas.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/limited_spin_box.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/window_support.h"
#include "link/reply_dispatcher.h"
#include "model/editor_model.h"
#include "shell/workbench.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using CalibrationNumbers::fixed;

using Phrase = WindowPhrase;

namespace P {
// The first member is the key that text() puts behind "tpurewater.", so "usp" is looked up as
// "tpurewater.usp"; the second is the German wording passed along with it. A translation must keep
// the %1 to %4 markers, because the numbers are filled in by marker.
constexpr Phrase kUsp{"usp", "USP <645> Stufe 1"};
constexpr Phrase kSwitch{"switch", "Relais-Schaltpunkt bei"};
constexpr Phrase kAlpha{"alpha", "Linearer Temperaturkoeffizient aus zwei Temperaturen"};
constexpr Phrase kPoint1{"point1", "Punkt 1 übernehmen"};
constexpr Phrase kPoint2{"point2", "Punkt 2 übernehmen"};
constexpr Phrase kApplyalpha{"applyalpha", "Für LinWert übernehmen"};
constexpr Phrase kTds{"tds", "Gelöste Feststoffe (TDS)"};
constexpr Phrase kFactor{"factor", "Faktor"};
constexpr Phrase kNoreading{"noreading", "Noch kein Messwert."};
constexpr Phrase kValues{"values", "Unkompensiert %1 µS/cm bei %2 °C, kompensiert (25 °C) "
                                   "%3 µS/cm"};
constexpr Phrase kUspoutside{"uspoutside", "Keine Stufe der Tabelle für %1 °C."};
constexpr Phrase kUspmargin{"uspmargin", "Grenzwert %1 µS/cm (Stufe %2 °C), Reserve "
                                         "%3 µS/cm (%4 %)"};
constexpr Phrase kUsppass{"usppass", "bestanden"};
constexpr Phrase kUspfail{"uspfail", "nicht bestanden"};
// Ends the sentence that kSwitch and the percent box begin; with the box at 80 the row reads
// "Relais-Schaltpunkt bei 80 % des Grenzwerts: ...". The three parts have to fit together in a
// translation too.
constexpr Phrase kSwitchpoint{"switchpoint", "des Grenzwerts: %1 µS/cm (bei %2 °C)"};
constexpr Phrase kTdsvalue{"tdsvalue", "= %1 mg/l (Faktor %2 × %3 µS/cm bei 25 °C)"};
constexpr Phrase kPoint{"point", "Punkt %1: %2 µS/cm bei %3 °C"};
constexpr Phrase kPointshint{"pointshint", "Zwei Messungen bei verschiedenen Temperaturen "
                                           "übernehmen."};
constexpr Phrase kAlphavalue{"alphavalue", "α = %1 %/K"};
constexpr Phrase kAlphanone{"alphanone", "Aus diesen Punkten ergibt sich kein Koeffizient "
                                         "(gleiche Temperatur?)."};
constexpr Phrase kAlphaapplied{"alphaapplied", "α = %1 %/K; LinWert ist auf %2 %/K gesetzt – mit "
                                               "„Schreiben“ geht er zum Transmitter."};
} // namespace P

// The constructor requests these once. Phrases such as kUsppass or kAlphanone are otherwise asked
// for only after a reading or a button click, so a window that is created but not shown would not
// have requested them for the translation template.
constexpr const Phrase* kPhrases[] = {
    &P::kUsp,        &P::kSwitch,     &P::kAlpha,      &P::kPoint1,      &P::kPoint2,
    &P::kApplyalpha, &P::kTds,        &P::kNoreading,  &P::kValues,      &P::kUspoutside,
    &P::kUspmargin,  &P::kUsppass,    &P::kUspfail,    &P::kSwitchpoint, &P::kTdsvalue,
    &P::kPoint,      &P::kPointshint, &P::kAlphavalue, &P::kAlphanone,   &P::kAlphaapplied,
};

const QString kPassColour = QStringLiteral("#1b7a2e");
const QString kFailColour = QStringLiteral("#b3261e");
/// The range of LinWert (SE_TK_LIN) in the configuration window.
constexpr double kLinWertHighest = 6.0;

QLabel* plainLabel(QWidget* parent, const char* name)
{
    return PlainLabel(parent, name, true);
}

QDoubleSpinBox* numberBox(QWidget* parent, const char* name, double lowest, double highest,
                          double value, int decimals, const Texts& texts)
{
    QDoubleSpinBox* box =
        MakeNumberBox(parent, name, decimals, lowest, highest, decimals == 0 ? 5 : 0.01, texts);
    // Set before the constructor connects valueChanged, so this first value does not call refresh
    // while labels are still null pointers.
    box->setValue(value);
    return box;
}

} // namespace

PureWaterPanel::PureWaterPanel(Workbench& bench, const QString& folder, QWidget* parent)
    : QWidget(parent), m_bench(bench)
{
    QString error;
    // Without a folder the loader is not called and error stays empty; m_noFolder then marks that
    // case for retranslate. Missing limits leave out just the verdict and the switch point, while
    // the coefficient and the dissolved solids still work.
    m_limits =
        folder.isEmpty() ? std::nullopt : ReferenceData::LoadShippedUspLimits(folder, &error);
    // Without a folder the reason is said in the current language each time (retranslate).
    m_limitsProblem = error;
    m_noFolder = folder.isEmpty();

    auto* layout = new QVBoxLayout(this);
    m_values = plainLabel(this, "LabelPureValues");
    QFont large = m_values->font();
    large.setPointSizeF(large.pointSizeF() * 1.2);
    m_values->setFont(large);
    layout->addWidget(m_values);

    // One section under the other: wrapped texts get the height they need at any width.
    QFont bold = font();
    bold.setBold(true);
    const auto section = [this, layout, &bold](const char* name) {
        QLabel* caption = plainLabel(this, name);
        caption->setFont(bold);
        layout->addSpacing(6);
        layout->addWidget(caption);
        return caption;
    };
    // A line of controls; a wrapped text at its end takes the room left, and while it is
    // hidden the controls keep their size.
    const auto row = [layout](std::initializer_list<QWidget*> widgets) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets) {
            auto* label = qobject_cast<QLabel*>(w);
            // A wrapped label gets stretch 100 against 1 for the closing stretch, so about 100 of
            // 101 parts of the spare width. Once refresh hides it, the closing stretch takes that
            // width instead of the buttons and boxes.
            line->addWidget(w, label && label->wordWrap() ? 100 : 0);
        }
        line->addStretch(1);
        layout->addLayout(line);
    };

    m_uspCaption = section("LabelUspCaption");
    m_uspVerdict = plainLabel(this, "LabelUspVerdict");
    m_uspVerdict->setFont(bold);
    layout->addWidget(m_uspVerdict);
    m_uspSource = plainLabel(this, "LabelUspSource");
    QFont small = m_uspSource->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_uspSource->setFont(small);
    layout->addWidget(m_uspSource);
    m_switchCaption = plainLabel(this, "LabelSwitchCaption");
    // Has to come before row(), which reads wordWrap at the moment of the call: a caption that
    // still wraps would get stretch 100 and push the box away from its text.
    m_switchCaption->setWordWrap(false);
    m_switchPercent = numberBox(this, "FSE_SwitchPercent", 10, 100, 80, 0, bench.texts());
    m_switchPoint = plainLabel(this, "LabelSwitchPoint");
    row({m_switchCaption, m_switchPercent, m_switchPoint});

    m_alphaCaption = section("LabelAlphaCaption");
    m_point1 = new QPushButton(this);
    m_point1->setObjectName(QStringLiteral("BtnPoint1"));
    m_point2 = new QPushButton(this);
    m_point2->setObjectName(QStringLiteral("BtnPoint2"));
    m_applyAlpha = new QPushButton(this);
    m_applyAlpha->setObjectName(QStringLiteral("BtnApplyAlpha"));
    // Stays disabled until showCoefficient finds a coefficient that LinWert can take.
    m_applyAlpha->setEnabled(false);
    row({m_point1, m_point2, m_applyAlpha});
    m_pointsText = plainLabel(this, "LabelPoints");
    layout->addWidget(m_pointsText);
    m_alphaText = plainLabel(this, "LabelAlpha");
    layout->addWidget(m_alphaText);

    m_tdsCaption = section("LabelTdsCaption");
    m_tdsFactorCaption = plainLabel(this, "LabelTdsFactor");
    m_tdsFactorCaption->setWordWrap(false);
    m_tdsFactor = numberBox(this, "FSE_TdsFactor", kTdsFactorLowest, kTdsFactorHighest,
                            kTdsFactorDefault, 2, bench.texts());
    m_tds = plainLabel(this, "LabelTds");
    row({m_tdsFactorCaption, m_tdsFactor, m_tds});
    layout->addStretch(1);

    connect(&bench.dispatcher(), &ReplyDispatcher::measuredValuesReceived, this,
            &PureWaterPanel::reading);
    // Connected after the whole page is built, because refresh touches labels from several
    // sections. A changed percentage or factor recalculates from the stored reading without
    // waiting for a new one.
    connect(m_switchPercent, &QDoubleSpinBox::valueChanged, this, &PureWaterPanel::refresh);
    connect(m_tdsFactor, &QDoubleSpinBox::valueChanged, this, &PureWaterPanel::refresh);
    connect(m_point1, &QPushButton::clicked, this, [this] { takePoint(0); });
    connect(m_point2, &QPushButton::clicked, this, [this] { takePoint(1); });
    connect(m_applyAlpha, &QPushButton::clicked, this, &PureWaterPanel::applyCoefficient);
    connect(&bench.texts(), &Texts::changed, this, &PureWaterPanel::retranslate);
    // The results are dropped; the point of the loop is that each listed key has been requested.
    for (const Phrase* phrase : kPhrases)
        text(phrase->key, phrase->german);
    // Gives the widgets their first texts and, through showCoefficient and refresh, hides the
    // lines that have nothing to say yet.
    retranslate();
}

QString PureWaterPanel::text(const char* key, const char* german) const
{
    return m_bench.texts().window(QStringLiteral("tpurewater.") + QLatin1String(key),
                                  QString::fromUtf8(german));
}

void PureWaterPanel::retranslate()
{
    m_uspCaption->setText(text(P::kUsp.key, P::kUsp.german));
    m_switchCaption->setText(text(P::kSwitch.key, P::kSwitch.german));
    m_tdsFactorCaption->setText(text(P::kFactor.key, P::kFactor.german));
    // Runs after both captions have their new text, so the boxes are named in the current
    // language.
    NameAfterLabel(m_switchPercent, m_switchCaption);
    NameAfterLabel(m_tdsFactor, m_tdsFactorCaption);
    m_switchPercent->setSuffix(QStringLiteral(" %"));
    m_alphaCaption->setText(text(P::kAlpha.key, P::kAlpha.german));
    m_point1->setText(text(P::kPoint1.key, P::kPoint1.german));
    m_point2->setText(text(P::kPoint2.key, P::kPoint2.german));
    m_applyAlpha->setText(text(P::kApplyalpha.key, P::kApplyalpha.german));
    m_tdsCaption->setText(text(P::kTds.key, P::kTds.german));
    // Three cases: the source named by the loaded limits, a message built anew in the current
    // language when no folder was given, or the loader's error as it was stored at construction.
    ShowPlainText(*m_uspSource,
                  m_limits     ? m_limits->source
                  : m_noFolder ? calibrationText(&m_bench.texts(), CalibrationText::DataFileMissing)
                                     .arg(QLatin1String(ReferenceData::kFolderName))
                               : m_limitsProblem);
    showCoefficient();
    refresh();
}

void PureWaterPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Readings that came in while the page was hidden were stored but not worked out, so the
    // labels may be out of date here.
    refresh();
}

void PureWaterPanel::reading(const MeasuredReading& reading)
{
    // Stored even while hidden, so the next showEvent and takePoint work with the newest reading.
    m_latest = reading;
    // Worked out only while the page is shown.
    if (isVisible())
        refresh();
}

void PureWaterPanel::refresh()
{
    // Must come first: visibility is decided from the texts set here, not from those of the
    // previous reading.
    showAnswers();
    // A line without a text takes no room.
    for (QLabel* label : {m_uspVerdict, m_switchPoint, m_tds})
        label->setVisible(!label->text().isEmpty());
}

void PureWaterPanel::showAnswers()
{
    // Clearing the three answer lines makes refresh hide them. Until a first reading arrives,
    // turning the percent or factor box therefore changes nothing on the page.
    if (!m_latest) {
        m_values->setText(text(P::kNoreading.key, P::kNoreading.german));
        m_uspVerdict->clear();
        m_switchPoint->clear();
        m_tds->clear();
        return;
    }
    const MeasuredReading& m = *m_latest;
    m_values->setText(
        text(P::kValues.key, P::kValues.german)
            .arg(fixed(m.uncompensatedUs, 3), fixed(m.temperatureC, 1), fixed(m.compensatedUs, 3)));
    // The verdict takes the uncompensated conductivity together with the measured temperature,
    // whereas the dissolved solids below use the value compensated to 25 °C. Swapping the two
    // would give plausible but wrong answers.
    const std::optional<UspVerdict> verdict =
        m_limits ? UspStage1(*m_limits, m.uncompensatedUs, m.temperatureC) : std::nullopt;
    // No verdict has two causes: without limits the line stays empty and is hidden, with limits
    // the temperature has no step in the table and the text says so. Either way there is no limit
    // to take a switch point from.
    if (!verdict) {
        m_uspVerdict->setText(
            m_limits ? text(P::kUspoutside.key, P::kUspoutside.german).arg(fixed(m.temperatureC, 1))
                     : QString());
        // Removes the green or red of an earlier verdict, which would otherwise colour this
        // neutral message.
        m_uspVerdict->setStyleSheet(QString());
        m_switchPoint->clear();
    } else {
        const QString margin =
            text(P::kUspmargin.key, P::kUspmargin.german)
                .arg(fixed(verdict->limitUs, 1), fixed(verdict->stepC, 0),
                     fixed(verdict->marginUs, 3), fixed(verdict->marginPercent, 0));
        m_uspVerdict->setText((verdict->passes ? text(P::kUsppass.key, P::kUsppass.german)
                                               : text(P::kUspfail.key, P::kUspfail.german)) +
                              QStringLiteral(" – ") + margin);
        m_uspVerdict->setStyleSheet(
            QStringLiteral("color: %1;").arg(verdict->passes ? kPassColour : kFailColour));
        m_switchPoint->setText(
            text(P::kSwitchpoint.key, P::kSwitchpoint.german)
                .arg(fixed(SwitchPointAt(verdict->limitUs, m_switchPercent->value()), 3),
                     fixed(verdict->stepC, 0)));
    }
    // Stands outside the verdict branches, since it needs just the reading and the factor and is
    // shown even when no limits were loaded.
    m_tds->setText(text(P::kTdsvalue.key, P::kTdsvalue.german)
                       .arg(fixed(TotalDissolvedSolids(m.compensatedUs, m_tdsFactor->value()), 2),
                            fixed(m_tdsFactor->value(), 2), fixed(m.compensatedUs, 3)));
}

void PureWaterPanel::takePoint(int index)
{
    if (!m_latest)
        return;
    // A copy, so later readings do not move the point; taking the same point again replaces it.
    // The uncompensated value is needed because compensation would remove the very temperature
    // effect being measured.
    m_points[index] = Point{m_latest->uncompensatedUs, m_latest->temperatureC};
    // Drops the old coefficient first, so m_alpha never belongs to a point that has since been
    // replaced.
    m_alpha.reset();
    if (m_points[0] && m_points[1])
        m_alpha = LinearCoefficient(m_points[0]->kappa, m_points[0]->temperatureC,
                                    m_points[1]->kappa, m_points[1]->temperatureC);
    showCoefficient();
}

void PureWaterPanel::showCoefficient()
{
    QStringList points;
    // The first arg call fills %1 with the point's number, 1 or 2; the next fills the markers
    // left, %2 and %3, with conductivity and temperature.
    for (int i = 0; i < 2; ++i)
        if (m_points[i])
            points << text(P::kPoint.key, P::kPoint.german)
                          .arg(i + 1)
                          .arg(fixed(m_points[i]->kappa, 3), fixed(m_points[i]->temperatureC, 1));
    m_pointsText->setText(points.isEmpty() ? text(P::kPointshint.key, P::kPointshint.german)
                                           : points.join(QStringLiteral("; ")));
    // Three states: a coefficient, two points that yield none (for instance at equal
    // temperatures), or fewer than two points, where the line is emptied and hidden.
    if (m_alpha) {
        m_alphaText->setText(
            text(P::kAlphavalue.key, P::kAlphavalue.german).arg(fixed(*m_alpha, 2)));
    } else if (m_points[0] && m_points[1]) {
        m_alphaText->setText(text(P::kAlphanone.key, P::kAlphanone.german));
    } else {
        m_alphaText->clear();
    }
    m_alphaText->setVisible(!m_alphaText->text().isEmpty());
    // Both ends count: 0 and 6 %/K can be applied, while 7.5 or a negative coefficient is
    // displayed but leaves the button disabled.
    m_applyAlpha->setEnabled(m_alpha && *m_alpha >= 0.0 && *m_alpha <= kLinWertHighest);
}

void PureWaterPanel::applyCoefficient()
{
    if (!m_alpha)
        return;
    EditorModel& editor = m_bench.editor();
    // Read once, so that the radio button and the value below go to the same page: the names
    // ending in _1S belong to the case where the standard page is not visible.
    const bool standard = editor.standardPageVisible();
    const double tenths = TrimFormulas::Tenths(*m_alpha);
    editor.setChecked(standard ? QStringLiteral("RB_TK_LIN") : QStringLiteral("RB_TK_LIN_1S"),
                      true);
    editor.setValue(standard ? QStringLiteral("SE_TK_LIN") : QStringLiteral("SE_TK_LIN_1S"),
                    tenths);
    // Shows the coefficient with two decimals beside the value actually entered, with one. The
    // text goes straight to the label and stays until showCoefficient next runs, after a new point
    // or a language change.
    m_alphaText->setText(text(P::kAlphaapplied.key, P::kAlphaapplied.german)
                             .arg(fixed(*m_alpha, 2), fixed(tenths, 1)));
}
