/*
 * Turns a history entry into the texts shown to a user, from single phrases such as the action or
 * the transmitter up to the full list of detail lines. Fixed wording is looked up in Texts by key,
 * with the German text beside the key passed along. HistoryDetailLines() puts the phrases together
 * in a fixed order and ends with the block, shown as a command, as decoded fields or as raw
 * hexadecimal. Texts from the transmitter, the system or the user pass through
 * EscapeControlCharacters() before they are placed in a line. The last function requests the same
 * wording without an entry, for the translation template.
 */
#include "history/history_details.h"

#include "base/audit_reason.h"
#include "base/display_text.h"
#include "base/texts.h"
#include "config/config_compare.h"
#include "config/konfig_fields.h"
#include "history/audit_changes.h"
#include "history/history_configuration.h"
#include "model/editor_model.h"

#include <QLocale>

#include <cstdlib>

namespace {

// The output-test payloads ('T', 'A', output, tenths of mA; 'T', 'O', 1, Hz) and the trims
// ('T', 'Z' or 'K', value x 10 low byte first) as the editor and the trim dialogs send them.
constexpr quint8 kAnalogFollowsMeasurement = 250;
// Stands in the byte that otherwise holds the frequency, so it must be tested before that byte is
// formatted, or the line would read "255 Hz".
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
// The last percent sign is literal: QString::arg replaces only a percent sign followed by a
// number.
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
constexpr Word kSerial{"serial", "Seriennummer: %1 (%2)"};
constexpr Word kNotIdentified{"notidentified", "nicht identifiziert"};
constexpr Word kUnidentified{"unidentified", "Transmitter nicht identifiziert, Pfad %1"};
constexpr Word kDeviceChecksums{"devicechecksums", "CRC-Summen beim Verbinden: %1"};
constexpr Word kDisplayName{"displayname", "Benutzer: %1 (%2) auf %3, Programm %4"};
constexpr Word kReason{"reason", "Grund: %1"};
constexpr Word kNoReason{"noreason", "Grund: keiner angegeben"};
constexpr Word kOldNew{"oldnew", "Alt → neu:"};
constexpr Word kRestoredFrom{"restoredfrom", "Wiederhergestellt aus Eintrag #%1"};
constexpr Word kClockChange{"clockchange",
                            "Uhr zurückgestellt: die Zeit liegt vor der des vorigen Eintrags"};
constexpr Word kBeforeAudit{"beforeaudit", "Aufgezeichnet vor Beginn des Prüfpfads"};
constexpr Word kChain{"chain", "Kette: Platz %1, %2"};

// AskHistoryDetailTexts() walks this list, so a new Word must be added here too, or that function
// does not ask for it.
constexpr const Word* kWords[] = {&kUndecoded,     &kChanged,
                                  &kConfiguration, &kAnalogMeasure,
                                  &kAnalog,        &kFrequencyMeasure,
                                  &kFrequency,     &kCellTrim,
                                  &kTempTrim,      &kWhen,
                                  &kDevice,        &kProduct,
                                  &kUser,          &kSaved,
                                  &kSaveFailed,    &kFile,
                                  &kMessage,       &kChecksum,
                                  &kSerial,        &kNotIdentified,
                                  &kUnidentified,  &kDeviceChecksums,
                                  &kDisplayName,   &kReason,
                                  &kNoReason,      &kOldNew,
                                  &kRestoredFrom,  &kClockChange,
                                  &kBeforeAudit,   &kChain};

QString word(const Texts& texts, const Word& w)
{
    return texts.window(QStringLiteral("history.detail.") + QLatin1String(w.key),
                        QString::fromUtf8(w.german));
}

/// "+01:00": the local offset from UTC at that time.
QString offsetText(const QDateTime& local)
{
    // The sign is taken from the whole offset and the parts from its absolute value. Thus -210
    // minutes gives "-03:30", and -30 minutes keeps its minus sign as "-00:30" although its hour
    // part is 0.
    const int minutes = local.offsetFromUtc() / 60;
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
}

// Finds the stored word in the list and asks for its caption: "read" has the key ActionRead and is
// looked up as "thistoryform.actionread.caption". A word that is not in the list is returned
// unchanged, so an unknown action stays visible.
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

// The decimal sign follows the default locale: -100 gives "-10,0" in German and "-10.0" in
// English.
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
    // The model and the lambda below refer into this object, so it must live until the last line
    // is made.
    HistoryConfiguration configuration(texts);
    QString error;
    // The reason for the failure is dropped and the bytes themselves are shown, so the content of
    // the block is not lost to the reader.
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
        // Goes through the type's fields, not through e.changed, so the lines follow the field
        // order and a recorded name the type does not have is passed over.
        for (const KonfigField* f : fields)
            if (e.changed.contains(QLatin1String(f->name)))
                lines << fieldLine(*f);
    }
    // Lists every sent field, so a changed one that is sent appears a second time here.
    lines << word(texts, kConfiguration);
    for (const KonfigField* f : fields)
        if (ConfigCompare::isSent(*f))
            lines << fieldLine(*f);
}

} // namespace

// Pairs each stored action with its caption key and German text. The stored words are compared
// exactly, so changing one here would leave entries already recorded with it without a caption.
const std::vector<HistoryChoice>& HistoryActions()
{
    static const std::vector<HistoryChoice> actions = {
        {QLatin1String("read"), "ActionRead", "Lesen"},
        {QLatin1String("write"), "ActionWrite", "Schreiben"},
        {QLatin1String("trim-write"), "ActionTrim", "Abgleich schreiben"},
        {QLatin1String("output-test"), "ActionTest", "Ausgangstest"},
        {QLatin1String(kCalibrationAction), "ActionCalibration", "Kalibrierung"},
        {HistoryAction::Restore, "ActionRestore", "Wiederherstellen"},
        {HistoryAction::UnrecordedChange, "ActionUnrecorded", "geändert ohne Aufzeichnung"},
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
        {HistoryOutcome::Observed, "OutcomeObserved", "beobachtet"},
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
    // Carries no offset, so the hour repeated when summer time ends reads the same twice.
    // HistoryDetailLines() adds the offset for that reason.
    return entry.timeUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Reads the block as a four-byte command: 'T', 'A', 1, 125 gives "Analogausgang 1 → 12,5 mA" with
// the German texts and locale. An empty result means that the block is no known command, and
// HistoryDetailLines() then treats it as a configuration.
QString HistoryCommandText(const HistoryEntry& e, const Texts& texts)
{
    const QByteArray& p = e.block;
    // The length check covers all the reads below, which go no further than index 3.
    if (p.size() < 4 || p.at(0) != 'T')
        return {};
    // The cast to unsigned matters where char is signed: a byte such as 0x9C would otherwise turn
    // negative and spoil both the comparisons and the 16-bit value.
    const auto byte = [&p](int i) { return static_cast<quint8>(p.at(i)); };
    // The low byte comes first: 0x9C 0xFF is 0xFF9C, which is -100 as a signed number and is shown
    // as a trim of -10.0. Only the two trim cases use it.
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

// Has three results: the serial number if there is one, "not identified" with the path if known
// when only a transmitter number or path was recorded, and an empty text when the entry has none
// of them.
QString HistoryTransmitterText(const HistoryEntry& e, const Texts& texts)
{
    if (!e.serial.isEmpty())
        return EscapeControlCharacters(e.serial);
    if (e.transmitter > 0 || !e.devicePath.isEmpty())
        return word(texts, kNotIdentified) +
               (e.devicePath.isEmpty()
                    ? QString()
                    : QStringLiteral(" (%1)").arg(EscapeControlCharacters(e.devicePath)));
    return {};
}

// With a display name the result is "display name (user)", otherwise the user alone.
QString HistoryUserText(const HistoryEntry& e)
{
    const QString user = EscapeControlCharacters(e.user);
    return e.displayName.isEmpty()
               ? user
               : QStringLiteral("%1 (%2)").arg(EscapeControlCharacters(e.displayName), user);
}

QString HistoryReasonText(const HistoryEntry& e, const Texts& texts)
{
    // Escaped after the text is composed, so that the free-text reason is covered along with the
    // wording around it.
    return EscapeControlCharacters(AuditReasonText({e.reasonKind, e.reason}, texts));
}

// The stored changes are turned into captions for the entry's own type, and each line is escaped
// separately, so the list keeps one element per change.
QStringList HistoryChangeLines(const HistoryEntry& e, const Texts& texts)
{
    QStringList lines;
    for (const QString& line : AuditChanges::lines(e.changes, e.typeCode, texts))
        lines << EscapeControlCharacters(line);
    return lines;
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
    // Follows the same cases as HistoryTransmitterText(), but gives the path a place of its own.
    // The path is empty when only the transmitter number is known.
    if (!e.serial.isEmpty())
        lines << word(texts, kSerial).arg(shown(e.serial), shown(e.devicePath));
    else if (e.transmitter > 0 || !e.devicePath.isEmpty())
        lines << word(texts, kUnidentified).arg(shown(e.devicePath));
    if (!e.product.isEmpty())
        lines << word(texts, kProduct).arg(shown(e.product));
    if (!e.deviceChecksums.isEmpty())
        lines << word(texts, kDeviceChecksums).arg(shown(e.deviceChecksums));
    // The strings go into one arg() call, which replaces all markers in a single pass. With
    // chained calls, a user named "%2" would be replaced by the host.
    if (e.displayName.isEmpty())
        lines << word(texts, kUser).arg(shown(e.user), shown(e.host), shown(e.version));
    else
        lines << word(texts, kDisplayName)
                     .arg(shown(e.displayName), shown(e.user), shown(e.host), shown(e.version));
    const QString reason = HistoryReasonText(e, texts);
    // A missing reason is pointed out only where one could be expected: not for a read, not for a
    // change found without a record, and not for an entry from before the audit trail.
    if (!reason.isEmpty())
        lines << word(texts, kReason).arg(reason);
    else if (e.action != HistoryAction::Read && e.action != HistoryAction::UnrecordedChange &&
             !e.beforeAudit)
        lines << word(texts, kNoReason);
    // Entry numbers are positive, and 0 stands for no source entry.
    if (e.sourceEntry > 0)
        lines << word(texts, kRestoredFrom).arg(e.sourceEntry);
    if (e.clockChange)
        lines << word(texts, kClockChange);
    if (e.beforeAudit)
        lines << word(texts, kBeforeAudit);
    if (!e.file.isEmpty()) {
        // Any other file outcome, including an empty one, gets the neutral wording, which claims
        // neither success nor failure.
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
    if (!e.chain.isEmpty())
        lines << word(texts, kChain).arg(e.seq).arg(e.chain);
    // The heading appears only when there are lines to put under it.
    const QStringList changes = HistoryChangeLines(e, texts);
    if (!changes.isEmpty()) {
        lines << word(texts, kOldNew);
        for (const QString& line : changes)
            lines << QStringLiteral("  ") + line;
    }
    // The command is tried first because it also sits in the block. Otherwise any non-empty block
    // goes to appendConfiguration(): a verified write is listed field by field, while a failed
    // write, which decode() refuses, appears in hexadecimal.
    const QString command = HistoryCommandText(e, texts);
    if (!command.isEmpty())
        lines << command;
    else if (HistoryConfiguration::holdsConfiguration(e) || !e.block.isEmpty())
        appendConfiguration(lines, e, texts);
    return lines;
}

// Calls the same functions that build the display and discards their results, so the keys asked
// for here are formed just as they are there.
void AskHistoryDetailTexts(const Texts& texts)
{
    for (const Word* w : kWords)
        word(texts, *w);
    // Each value comes from the list that is searched, so the lookup always reaches a caption key.
    for (const HistoryChoice& c : HistoryActions())
        HistoryActionText(c.value, texts);
    for (const HistoryChoice& c : HistoryOutcomes())
        HistoryOutcomeText(c.value, texts);
    AuditChanges::unknownText(texts);
    // A change with only its name filled in and type 0 is enough to ask for the trim captions.
    for (const char* trim : {AuditChanges::kCellTrim, AuditChanges::kCableTrim})
        AuditChanges::caption(FieldChange{QLatin1String(trim), {}, {}, {}, {}}, 0, texts);
    AskAuditReasonTexts(texts);
}
