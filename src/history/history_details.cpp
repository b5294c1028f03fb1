#include "history/history_details.h"

#include "base/display_text.h"
#include "base/texts.h"
#include "config/config_compare.h"
#include "config/konfig_fields.h"
#include "history/history_configuration.h"
#include "model/editor_model.h"

#include <QLocale>

#include <cstdlib>

namespace {

// The output-test payloads ('T', 'A', output, tenths of mA; 'T', 'O', 1, Hz) and the trims
// ('T', 'Z' or 'K', value x 10 low byte first) as the editor and the trim dialogs send them.
constexpr quint8 kAnalogFollowsMeasurement = 250;
constexpr quint8 kFrequencyFollowsMeasurement = 255;

/// A word of the details, translated under "history.detail.<key>".
struct Word
{
    const char* key;
    const char* german;
};

constexpr Word kUndecoded{"undecoded", "Daten (nicht entschlüsselt): %1"};
constexpr Word kChanged{"changed", "Geändert:"};
constexpr Word kConfiguration{"configuration", "Konfiguration:"};
constexpr Word kAnalogMeasure{"analogmeasure", "Analogausgang %1 → Messwert"};
constexpr Word kAnalog{"analog", "Analogausgang %1 → %2 mA"};
constexpr Word kFrequencyMeasure{"frequencymeasure", "Relais, Frequenztest → Messwert"};
constexpr Word kFrequency{"frequency", "Relais, Frequenztest → %1 Hz"};
constexpr Word kCellTrim{"celltrim", "ZK-Abgleich = %1 %"};
constexpr Word kTempTrim{"temptrim", "Kabelkompensation = %1 Ohm"};
constexpr Word kWhen{"when", "#%1  %2 (UTC%3)"};
constexpr Word kDevice{"device", "Gerät: %1 (Typ %2)"};
constexpr Word kProduct{"product", "Transmitter: %1"};
constexpr Word kUser{"user", "Benutzer: %1 auf %2, Programm %3"};
constexpr Word kSaved{"saved", "Gespeichert in: %1"};
constexpr Word kSaveFailed{"savefailed", "Nicht gespeichert: %1"};
constexpr Word kFile{"file", "Datei: %1"};
constexpr Word kMessage{"message", "Meldung: %1"};
constexpr Word kChecksum{"checksum", "Prüfsumme: %1"};

constexpr const Word* kWords[] = {
    &kUndecoded, &kChanged,  &kConfiguration, &kAnalogMeasure, &kAnalog,  &kFrequencyMeasure,
    &kFrequency, &kCellTrim, &kTempTrim,      &kWhen,          &kDevice,  &kProduct,
    &kUser,      &kSaved,    &kSaveFailed,    &kFile,          &kMessage, &kChecksum};

QString word(const Texts& texts, const Word& w)
{
    return texts.window(QStringLiteral("history.detail.") + QLatin1String(w.key),
                        QString::fromUtf8(w.german));
}

/// "+01:00": the local offset from UTC at that time.
QString offsetText(const QDateTime& local)
{
    const int minutes = local.offsetFromUtc() / 60;
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
}

QString choiceText(const std::vector<HistoryChoice>& choices, const QString& value,
                   const Texts& texts)
{
    for (const HistoryChoice& c : choices)
        if (value == c.value)
            return texts.window(
                QStringLiteral("thistoryform.%1.caption").arg(QString::fromLatin1(c.key).toLower()),
                QString::fromUtf8(c.german));
    return value;
}

QString tenths(int value)
{
    return QLocale().toString(value / 10.0, 'f', 1);
}

/// Milliamperes from tenths, without a decimal when whole ("20", "2,5").
QString milliamperes(int tenthsOfMa)
{
    return QLocale().toString(tenthsOfMa / 10.0, 'f', tenthsOfMa % 10 == 0 ? 0 : 1);
}

/// The fields the transmitter receives, "caption = value unit", changed ones first.
void appendConfiguration(QStringList& lines, const HistoryEntry& e, const Texts& texts)
{
    HistoryConfiguration configuration(texts);
    QString error;
    if (!configuration.decode(e, &error)) {
        lines << word(texts, kUndecoded).arg(QString::fromLatin1(e.block.toHex(' ').toUpper()));
        return;
    }
    const EditorModel& model = configuration.model();
    const auto fieldLine = [&](const KonfigField& f) {
        QString line = QStringLiteral("  %1 = %2")
                           .arg(ConfigCompare::caption(f, e.typeCode, texts),
                                ConfigCompare::displayValue(model, f, e.typeCode, texts));
        const QString unit = ConfigCompare::displayUnit(model, f, e.typeCode);
        return unit.isEmpty() ? line : line + QLatin1Char(' ') + unit;
    };
    const std::vector<const KonfigField*> fields = TKonfig::FieldsOfType(e.typeCode);
    if (!e.changed.isEmpty()) {
        lines << word(texts, kChanged);
        for (const KonfigField* f : fields)
            if (e.changed.contains(QLatin1String(f->name)))
                lines << fieldLine(*f);
    }
    lines << word(texts, kConfiguration);
    for (const KonfigField* f : fields)
        if (ConfigCompare::isSent(*f))
            lines << fieldLine(*f);
}

} // namespace

const std::vector<HistoryChoice>& HistoryActions()
{
    static const std::vector<HistoryChoice> actions = {
        {QLatin1String("read"), "ActionRead", "Lesen"},
        {QLatin1String("write"), "ActionWrite", "Schreiben"},
        {QLatin1String("trim-write"), "ActionTrim", "Abgleich schreiben"},
        {QLatin1String("output-test"), "ActionTest", "Ausgangstest"},
        {QLatin1String(kCalibrationAction), "ActionCalibration", "Kalibrierung"},
    };
    return actions;
}

const std::vector<HistoryChoice>& HistoryOutcomes()
{
    static const std::vector<HistoryChoice> outcomes = {
        {HistoryOutcome::Verified, "OutcomeVerified", "bestätigt"},
        {HistoryOutcome::Failed, "OutcomeFailed", "fehlgeschlagen"},
        {HistoryOutcome::TimedOut, "OutcomeTimedOut", "Zeit abgelaufen"},
        {HistoryOutcome::Interrupted, "OutcomeInterrupted", "unterbrochen"},
        {HistoryOutcome::Abandoned, "OutcomeAbandoned", "abgebrochen"},
    };
    return outcomes;
}

QString HistoryActionText(const QString& action, const Texts& texts)
{
    return choiceText(HistoryActions(), action, texts);
}

QString HistoryOutcomeText(const QString& outcome, const Texts& texts)
{
    return choiceText(HistoryOutcomes(), outcome, texts);
}

QString HistoryLocalTime(const HistoryEntry& entry)
{
    return entry.timeUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString HistoryCommandText(const HistoryEntry& e, const Texts& texts)
{
    const QByteArray& p = e.block;
    if (p.size() < 4 || p.at(0) != 'T')
        return {};
    const auto byte = [&p](int i) { return static_cast<quint8>(p.at(i)); };
    const int signed16 = static_cast<qint16>(byte(2) | (byte(3) << 8));
    switch (p.at(1)) {
    case 'A':
        if (byte(3) == kAnalogFollowsMeasurement)
            return word(texts, kAnalogMeasure).arg(byte(2));
        return word(texts, kAnalog).arg(byte(2)).arg(milliamperes(byte(3)));
    case 'O':
        if (byte(3) == kFrequencyFollowsMeasurement)
            return word(texts, kFrequencyMeasure);
        return word(texts, kFrequency).arg(byte(3));
    case 'Z':
        return word(texts, kCellTrim).arg(tenths(signed16));
    case 'K':
        return word(texts, kTempTrim).arg(tenths(signed16));
    default:
        return {};
    }
}

QStringList HistoryDetailLines(const HistoryEntry& e, const Texts& texts)
{
    QStringList lines = {
        word(texts, kWhen).arg(e.id).arg(HistoryLocalTime(e), offsetText(e.timeUtc.toLocalTime())),
        QStringLiteral("%1 – %2").arg(HistoryActionText(e.action, texts),
                                      HistoryOutcomeText(e.outcome, texts)),
        word(texts, kDevice).arg(e.typeName).arg(e.typeCode),
    };
    // What came from outside (the transmitter, the system, a file name) is shown as text.
    const auto shown = [](const QString& text) { return EscapeControlCharacters(text); };
    if (!e.product.isEmpty())
        lines << word(texts, kProduct).arg(shown(e.product));
    lines << word(texts, kUser).arg(shown(e.user), shown(e.host), shown(e.version));
    if (!e.file.isEmpty()) {
        if (e.fileOutcome == HistoryOutcome::Saved)
            lines << word(texts, kSaved).arg(shown(e.file));
        else if (e.fileOutcome == HistoryOutcome::SaveFailed)
            lines << word(texts, kSaveFailed).arg(shown(e.file));
        else
            lines << word(texts, kFile).arg(shown(e.file));
    }
    // A message keeps its lines (the checksum error has three).
    if (!e.message.isEmpty())
        lines << word(texts, kMessage).arg(EscapeControlCharacters(e.message, LineBreaks::Keep));
    if (!e.checksum.isEmpty())
        lines << word(texts, kChecksum).arg(e.checksum);
    const QString command = HistoryCommandText(e, texts);
    if (!command.isEmpty())
        lines << command;
    else if (HistoryConfiguration::holdsConfiguration(e) || !e.block.isEmpty())
        appendConfiguration(lines, e, texts);
    return lines;
}

void AskHistoryDetailTexts(const Texts& texts)
{
    for (const Word* w : kWords)
        word(texts, *w);
    for (const HistoryChoice& c : HistoryActions())
        HistoryActionText(c.value, texts);
    for (const HistoryChoice& c : HistoryOutcomes())
        HistoryOutcomeText(c.value, texts);
}
