/*
 * Works out which fields a write or a trim changed, keeps them as JSON text and words them for
 * display. ofConfiguration decodes the written block and its basis and filters the rows of
 * ConfigCompare; ofTrim reads a trim payload by the table kTrims. Both yield FieldChange values,
 * which toText and fromText carry to and from the stored form. A missing old value stays missing
 * all the way and is only worded in line.
 */
#include "history/audit_changes.h"

#include "base/texts.h"
#include "config/config_compare.h"
#include "config/konfig_fields.h"
#include "history/history_configuration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

/// The keys of one change in the history's text.
const QString kField = QStringLiteral("field");
const QString kOld = QStringLiteral("old");
const QString kNew = QStringLiteral("new");
const QString kUnit = QStringLiteral("unit");
const QString kNumber = QStringLiteral("number");

/// A block as the history keeps a verified transfer of it, so it decodes the same way.
HistoryEntry carrying(int code, const QByteArray& block)
{
    HistoryEntry e;
    e.typeCode = code;
    e.action = HistoryAction::Write;
    e.outcome = HistoryOutcome::Verified;
    e.block = block;
    return e;
}

struct Trim
{
    // Second byte of the trim payload, after 'T'; it selects the row.
    char sub;
    const char* field;
    const char* unit;
    const char* key;
    const char* german;
};

constexpr Trim kTrims[] = {
    {'Z', AuditChanges::kCellTrim, "%", "history.detail.celltrimfield", "ZK-Abgleich"},
    {'K', AuditChanges::kCableTrim, "Ohm", "history.detail.cabletrimfield", "Kabelkompensation"},
};

QString withUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

} // namespace

namespace AuditChanges {

QString toText(const std::vector<FieldChange>& changes)
{
    // No changes give an empty string, not "[]"; fromText reads both as an empty list.
    if (changes.empty())
        return {};
    QJsonArray list;
    for (const FieldChange& c : changes) {
        QJsonObject o;
        o.insert(kField, c.field);
        // An unknown old value leaves the key out, which keeps it apart from a known but empty
        // one.
        if (c.oldValue)
            o.insert(kOld, *c.oldValue);
        o.insert(kNew, c.newValue);
        if (!c.unit.isEmpty())
            o.insert(kUnit, c.unit);
        if (c.newNumber)
            o.insert(kNumber, *c.newNumber);
        list.append(o);
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::vector<FieldChange> fromText(const QString& text)
{
    std::vector<FieldChange> changes;
    if (text.isEmpty())
        return changes;
    // Text that is no JSON gives a null document, whose array() is empty, so the loop does not
    // run.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    for (const QJsonValue& v : document.array()) {
        const QJsonObject o = v.toObject();
        FieldChange c;
        c.field = o.value(kField).toString();
        if (o.contains(kOld))
            c.oldValue = o.value(kOld).toString();
        c.newValue = o.value(kNew).toString();
        c.unit = o.value(kUnit).toString();
        if (o.value(kNumber).isDouble())
            c.newNumber = o.value(kNumber).toDouble();
        // Elements that are no objects come out with an empty field name and are dropped here.
        if (!c.field.isEmpty())
            changes.push_back(std::move(c));
    }
    return changes;
}

std::vector<FieldChange> ofConfiguration(int code, const QByteArray& written,
                                         const std::optional<QByteArray>& basis, const Texts& texts)
{
    std::vector<FieldChange> changes;
    HistoryConfiguration after(texts);
    QString error;
    if (!after.decode(carrying(code, written), &error))
        return changes;
    HistoryConfiguration before(texts);
    const bool known = basis && before.decode(carrying(code, *basis), &error);
    // Without a readable basis the new configuration is compared with itself, only to get its
    // rows; `differs` is then not looked at.
    const std::vector<FieldComparison> rows =
        ConfigCompare::compare(known ? before.model() : after.model(), after.model(), code, texts);
    for (const FieldComparison& r : rows) {
        if (!r.sent || (known && !r.differs))
            continue;
        FieldChange c;
        c.field = QString::fromLatin1(r.field->name);
        c.newValue = r.valueB;
        c.unit = r.unitB;
        // line() adds the unit to the new value alone, so an old value carries its own unit only
        // when that was a different one.
        if (known)
            c.oldValue = r.unitA == r.unitB ? r.valueA : withUnit(r.valueA, r.unitA);
        changes.push_back(std::move(c));
    }
    return changes;
}

std::optional<FieldChange> ofTrim(const QByteArray& payload, std::optional<double> oldValue)
{
    if (payload.size() < 4 || payload.at(0) != 'T')
        return std::nullopt;
    for (const Trim& t : kTrims) {
        if (payload.at(1) != t.sub)
            continue;
        const auto byte = [&payload](int i) { return static_cast<quint8>(payload.at(i)); };
        // Little-endian, signed, in tenths: bytes 0C 00 give 12 and so 1.2, while F4 FF give
        // 65524, which the cast to qint16 turns into -12 and so -1.2. The bytes pass through
        // quint8 because a signed char would spread its sign bit over the upper bits.
        const double value = static_cast<qint16>(byte(2) | (byte(3) << 8)) / 10.0;
        FieldChange c;
        c.field = QLatin1String(t.field);
        c.newValue = trimText(value);
        c.newNumber = value;
        c.unit = QLatin1String(t.unit);
        if (oldValue)
            c.oldValue = trimText(*oldValue);
        return c;
    }
    return std::nullopt;
}

QString caption(const FieldChange& change, int code, const Texts& texts)
{
    for (const Trim& t : kTrims)
        if (change.field == QLatin1String(t.field))
            return texts.window(QLatin1String(t.key), QString::fromUtf8(t.german));
    if (const KonfigField* f = TKonfig::find(change.field))
        return ConfigCompare::caption(*f, code, texts);
    return change.field;
}

QString unknownText(const Texts& texts)
{
    return texts.window(QStringLiteral("history.detail.unknown"), QStringLiteral("unbekannt"));
}

QString line(const FieldChange& change, int code, const Texts& texts)
{
    const QString old = change.oldValue ? *change.oldValue : unknownText(texts);
    // One arg call with three texts fills all places in one pass, so a "%1" inside a value is not
    // taken for a placeholder.
    return QStringLiteral("%1: %2 → %3")
        .arg(caption(change, code, texts), old, withUnit(change.newValue, change.unit));
}

QStringList lines(const QString& changes, int code, const Texts& texts)
{
    QStringList out;
    for (const FieldChange& c : fromText(changes))
        out << line(c, code, texts);
    return out;
}

QString trimText(double value)
{
    // Uses the default locale, so the comma in "1,2" depends on that locale.
    return QLocale().toString(value, 'f', 1);
}

} // namespace AuditChanges
