/*
 * Stores a calibration record as lines of key=value and reads it back, and formats calibration
 * figures for display. toText() and fromText() mirror each other, so a key, word or escape changed
 * in one has to change in the other, and text already stored keeps the old form. Stored numbers
 * use a fixed, locale-independent notation, while the CalibrationNumbers functions follow the
 * user's locale and are not meant to be parsed again.
 */
#include "calibration/calibration_record.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

// The position in these lists is the numeric value of the enum, in both directions. Reordering a
// list or its enum alone would change the meaning of stored records.
const char* const kKinds[] = {"cell", "temperature"};
const char* const kVerdicts[] = {"passed", "failed", "refused", "aborted"};

// Keeps a value on one line, since fromText() splits at line breaks. The backslash goes first;
// done last, it would double the backslashes just added for "\n" and "\r".
QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return text;
}

// One pass from left to right, so an escaped backslash followed by the letter n comes back as
// those two characters and not as a line break. A lone backslash at the end is kept, and an
// unknown escape yields the character after the backslash.
QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        out += next == QLatin1Char('n')   ? QChar(u'\n')
               : next == QLatin1Char('r') ? QChar(u'\r')
                                          : next;
    }
    return out;
}

// Twelve significant digits with "." as decimal point, whatever the locale. Storing therefore
// rounds: 1234.56789012345 is written as 1234.56789012.
QString number(double v)
{
    return QString::number(v, 'g', 12);
}

// Returns -1 for a word not in the list, which also covers a missing key, as that arrives as an
// empty string.
template <std::size_t N> int indexOf(const char* const (&names)[N], const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    return -1;
}

// Writes nothing for an absent reading; takeReading() recognises the absence by the missing keys.
void putReading(QStringList& lines, const char* prefix,
                const std::optional<CalibrationReading>& reading)
{
    if (!reading)
        return;
    const QString p = QLatin1String(prefix);
    lines << p + QStringLiteral(".value=") + number(reading->value)
          << p + QStringLiteral(".reference=") + number(reading->reference)
          << p + QStringLiteral(".temperature=") + number(reading->temperatureC)
          << p + QStringLiteral(".deviation=") + number(reading->deviation);
}

std::optional<double> toNumber(const QHash<QString, QString>& values, const QString& key)
{
    bool ok = false;
    const double v = values.value(key).toDouble(&ok);
    return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

std::optional<CalibrationReading> takeReading(const QHash<QString, QString>& values,
                                              const char* prefix)
{
    const QString p = QLatin1String(prefix);
    const auto value = toNumber(values, p + QStringLiteral(".value"));
    const auto reference = toNumber(values, p + QStringLiteral(".reference"));
    const auto temperature = toNumber(values, p + QStringLiteral(".temperature"));
    const auto deviation = toNumber(values, p + QStringLiteral(".deviation"));
    // A reading counts only when complete. If one of the four numbers is missing or malformed, the
    // other three are dropped too, but the record itself is still read.
    if (!value || !reference || !temperature || !deviation)
        return std::nullopt;
    return CalibrationReading{*value, *reference, *temperature, *deviation};
}

} // namespace

QString CalibrationRecord::valueUnit() const
{
    return kind == CalibrationKind::CellConstant ? QString::fromUtf8("µS/cm")
                                                 : QString::fromUtf8("°C");
}

// The deviation of a cell constant is relative, that of a temperature an absolute difference,
// hence percent against kelvin.
QString CalibrationRecord::deviationUnit() const
{
    return kind == CalibrationKind::CellConstant ? QStringLiteral("%") : QStringLiteral("K");
}

QString CalibrationRecord::trimUnit() const
{
    return kind == CalibrationKind::CellConstant ? QStringLiteral("%") : QStringLiteral("Ohm");
}

QString CalibrationRecord::toText() const
{
    QStringList lines;
    // Keys are written as they are and must not contain "=", because fromText() splits at the
    // first one. Values may contain it.
    const auto put = [&lines](const char* key, const QString& value) {
        lines << QLatin1String(key) + QLatin1Char('=') + escaped(value);
    };
    put("kind", QLatin1String(kKinds[static_cast<int>(kind)]));
    put("verdict", QLatin1String(kVerdicts[static_cast<int>(verdict)]));
    // Converted to UTC first, so the text carries the UTC mark and reads back as the same instant
    // on a machine in another time zone.
    put("time", timeUtc.toUTC().toString(Qt::ISODateWithMs));
    put("type", QString::number(typeCode));
    put("product", product);
    put("standard.id", standardId);
    put("standard.name", standardName);
    put("standard.source", standardSource);
    put("lot", lot);
    // No expiry date is stored as an empty value, which fromText() turns back into an invalid
    // date.
    put("expiry", expiry.isValid() ? expiry.toString(Qt::ISODate) : QString());
    put("sensor", sensor);
    putReading(lines, "asfound", asFound);
    putReading(lines, "asleft", asLeft);
    put("trim.old", number(trimOld));
    put("trim.new", number(trimNew));
    put("written", written ? QStringLiteral("1") : QStringLiteral("0"));
    put("dryrun", dryRun ? QStringLiteral("1") : QStringLiteral("0"));
    put("multiplies", multiplies ? QStringLiteral("1") : QStringLiteral("0"));
    put("rounds", QString::number(rounds));
    put("tolerance", number(tolerance));
    put("technician", technician);
    put("comment", comment);
    put("reason", reason);
    return lines.join(QLatin1Char('\n'));
}

// Strict about the form of the lines and about kind, verdict, both trims and the tolerance;
// without these there is no record. Other fields fall back when missing or unreadable: empty text,
// 0, false, or an invalid date. Unknown keys are ignored.
std::optional<CalibrationRecord> CalibrationRecord::fromText(const QString& text)
{
    QHash<QString, QString> values;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Rejects the whole text for a line with no "=" or with nothing in front of it.
        if (equals <= 0)
            return std::nullopt;
        // Unescaping has to wait until the lines are split, or a line break inside a comment would
        // cut it in two. If a key occurs twice, the later line wins.
        values.insert(line.left(equals), unescaped(line.mid(equals + 1)));
    }
    const int kindIndex = indexOf(kKinds, values.value(QStringLiteral("kind")));
    const int verdictIndex = indexOf(kVerdicts, values.value(QStringLiteral("verdict")));
    const auto trimOld = toNumber(values, QStringLiteral("trim.old"));
    const auto trimNew = toNumber(values, QStringLiteral("trim.new"));
    const auto tolerance = toNumber(values, QStringLiteral("tolerance"));
    if (kindIndex < 0 || verdictIndex < 0 || !trimOld || !trimNew || !tolerance)
        return std::nullopt;
    CalibrationRecord r;
    r.kind = static_cast<CalibrationKind>(kindIndex);
    r.verdict = static_cast<CalibrationVerdict>(verdictIndex);
    r.timeUtc = QDateTime::fromString(values.value(QStringLiteral("time")), Qt::ISODateWithMs);
    r.typeCode = values.value(QStringLiteral("type")).toInt();
    r.product = values.value(QStringLiteral("product"));
    r.standardId = values.value(QStringLiteral("standard.id"));
    r.standardName = values.value(QStringLiteral("standard.name"));
    r.standardSource = values.value(QStringLiteral("standard.source"));
    r.lot = values.value(QStringLiteral("lot"));
    r.expiry = QDate::fromString(values.value(QStringLiteral("expiry")), Qt::ISODate);
    r.sensor = values.value(QStringLiteral("sensor"));
    r.asFound = takeReading(values, "asfound");
    r.asLeft = takeReading(values, "asleft");
    r.trimOld = *trimOld;
    r.trimNew = *trimNew;
    r.written = values.value(QStringLiteral("written")) == QLatin1String("1");
    r.dryRun = values.value(QStringLiteral("dryrun")) == QLatin1String("1");
    r.multiplies = values.value(QStringLiteral("multiplies")) == QLatin1String("1");
    r.rounds = values.value(QStringLiteral("rounds")).toInt();
    r.tolerance = *tolerance;
    r.technician = values.value(QStringLiteral("technician"));
    r.comment = values.value(QStringLiteral("comment"));
    r.reason = values.value(QStringLiteral("reason"));
    return r;
}

namespace CalibrationNumbers {

// For display: uses the default locale's decimal point and grouping, unlike number() above.
QString fixed(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QString signedFixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    // Also catches negative zero and passes a plain 0.0, so a tiny negative value shows neither
    // "-" nor "+".
    if (rounded == 0.0)
        return fixed(0.0, decimals);
    return (rounded > 0.0 ? QStringLiteral("+") : QString()) + fixed(rounded, decimals);
}

QString reading(CalibrationKind kind, double value)
{
    if (kind == CalibrationKind::Temperature)
        return fixed(value, 2) + QString::fromUtf8(" °C");
    // Fewer decimals as the value grows: 5 gets three, 84 two and 1413 one. The unrounded value
    // decides, so 9.9999 still gets three decimals and shows as 10.000 in an English locale.
    const int decimals = value < 10.0 ? 3 : value < 1000.0 ? 2 : 1;
    return fixed(value, decimals) + QString::fromUtf8(" µS/cm");
}

} // namespace CalibrationNumbers
