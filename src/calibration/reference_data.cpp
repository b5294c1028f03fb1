/*
 * Loads the calibration reference data from JSON files (standard solutions, USP limits, platinum
 * coefficients) and saves the user's own solutions. Loading opens the file through a Reader, which
 * also carries the path and texts for the error message, then checks the fields with number(),
 * text() and rows() while it builds the result. A load gives complete data or nothing: the first
 * broken rule ends it and is named in `error`. SaveOwnSolutions writes through toJson the layout
 * that LoadSolutions reads through solution(), so the two must change together.
 */
#include "calibration/reference_data.h"

#include "base/data_folders.h"
#include "base/safe_file.h"
#include "calibration/calibration_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace ReferenceData {

namespace {

const QString kSolutionsFile = QStringLiteral("solutions.json");
const QString kUspFile = QStringLiteral("usp645.json");
const QString kIecFile = QStringLiteral("iec60751.json");
// Written by SaveOwnSolutions and demanded by LoadSolutions: after a change here, files saved
// earlier would be refused.
const QString kSolutionsFormat = QStringLiteral("konfigsoftware-solutions");

/// Reading one file: the first rule it breaks, named by where in the file.
class Reader
{
  public:
    // Keeps the pointer to `texts`, so that object must outlive the reader; null gives the German
    // messages.
    Reader(const QString& path, const Texts* texts) : m_path(path), m_texts(texts) {}

    // Parses the file and hands back its root object. For a read failure no message is added here,
    // as `error` goes to ReadRegularFile; a parse failure is reported through fail().
    std::optional<QJsonObject> open(QString* error)
    {
        const std::optional<QByteArray> bytes = ReadRegularFile(m_path, error, m_texts);
        if (!bytes)
            return std::nullopt;
        QJsonParseError parse;
        const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parse);
        // Valid JSON can still have an array at its root. The parser has no error text for that
        // case, so the message supplies one.
        if (parse.error != QJsonParseError::NoError || !document.isObject()) {
            fail(error, QStringLiteral("JSON, offset %1: %2")
                            .arg(parse.offset)
                            .arg(parse.error != QJsonParseError::NoError
                                     ? parse.errorString()
                                     : QStringLiteral("not an object")));
            return std::nullopt;
        }
        return document.object();
    }

    // `error` may be null, and then nothing is reported. The result is false either way and does
    // not tell whether a message was set.
    bool fail(QString* error, const QString& reason) const
    {
        // Path and reason go into one arg() call: with chained calls, a `%2` inside the path
        // itself would be replaced by the reason.
        if (error)
            *error = calibrationText(m_texts, CalibrationText::DataFileInvalid)
                         .arg(QDir::toNativeSeparators(m_path), reason);
        return false;
    }

    const Texts* texts() const { return m_texts; }

  private:
    QString m_path;
    const Texts* m_texts;
};

// Accepts a JSON number only. A quoted "1.5", null or a missing key gives nothing, so callers need
// no separate test for presence.
std::optional<double> number(const QJsonValue& value)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    return value.toDouble();
}

/// A text of the file: present, not too long, no control characters.
std::optional<QString> text(const QJsonObject& object, const char* key, bool required)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Missing and null differ: an optional key may be left out and reads as empty, but null goes
    // on to the string check and is refused.
    if (value.isUndefined() && !required)
        return QString();
    if (!value.isString())
        return std::nullopt;
    const QString s = value.toString();
    // Trimmed for this test only: a text of blanks counts as missing, while an accepted one keeps
    // its outer spaces.
    if ((required && s.trimmed().isEmpty()) || s.size() > kMaxTextLength)
        return std::nullopt;
    // Tabs and line feeds are control characters too and are refused.
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    return s;
}

/// Rows [[T, value], ...].
std::optional<QList<TablePoint>> rows(const QJsonValue& value)
{
    // An empty array passes and gives an empty list; a caller that needs at least one row must
    // check for it.
    if (!value.isArray() || value.toArray().size() > kMaxRows)
        return std::nullopt;
    QList<TablePoint> points;
    for (const QJsonValue& row : value.toArray()) {
        const QJsonArray pair = row.toArray();
        // A row that is not an array has become an empty one here, and at() beyond the end gives
        // an undefined value. Short rows can therefore be read before the size is tested below.
        const std::optional<double> t = number(pair.at(0));
        const std::optional<double> v = number(pair.at(1));
        if (!row.isArray() || pair.size() != 2 || !t || !v)
            return std::nullopt;
        points.append({*t, *v});
    }
    return points;
}

// field(2, "id") gives `solutions[2].id`; the index counts from 0.
QString field(int index, const char* key)
{
    return QStringLiteral("solutions[%1].%2").arg(index).arg(QLatin1String(key));
}

// Turns one array entry into a solution. The form of each field is checked in turn, and the
// solution as a whole by StandardSolution::problem at the end. `own` marks the entry and makes its
// source optional. Whether the id is unique is left to LoadSolutions, which knows the other
// entries.
std::optional<StandardSolution> solution(const Reader& reader, const QJsonValue& value, int index,
                                         bool own, QString* error)
{
    const QJsonObject o = value.toObject();
    // Returns std::nullopt itself, which converts to the function's optional, so reporting and
    // leaving fit into one return statement.
    const auto bad = [&](const char* key) {
        reader.fail(error, field(index, key));
        return std::nullopt;
    };
    if (!value.isObject())
        return bad("");
    StandardSolution s;
    s.own = own;
    const std::optional<QString> id = text(o, "id", true);
    if (!id || !IsValidId(*id))
        return bad("id");
    s.id = *id;
    const std::optional<QString> name = text(o, "name", true);
    if (!name)
        return bad("name");
    s.name = *name;
    // A shipped table without its source is not used.
    const std::optional<QString> source = text(o, "source", !own);
    if (!source)
        return bad("source");
    s.source = *source;
    const std::optional<double> nominal = number(o.value(QLatin1String("nominal_uS_cm")));
    if (!nominal || *nominal <= 0.0)
        return bad("nominal_uS_cm");
    s.nominalUs = *nominal;
    // contains() tells a table left out, which is accepted at this point, from one that is present
    // but unreadable, which is refused. The coefficient below is handled the same way.
    if (o.contains(QLatin1String("table"))) {
        const std::optional<QList<TablePoint>> table = rows(o.value(QLatin1String("table")));
        if (!table)
            return bad("table");
        s.table = TemperatureTable(*table);
    }
    if (o.contains(QLatin1String("coefficient_percent_per_K"))) {
        const std::optional<double> alpha =
            number(o.value(QLatin1String("coefficient_percent_per_K")));
        if (!alpha)
            return bad("coefficient_percent_per_K");
        s.coefficientPercentPerK = alpha;
    }
    // Runs once the fields are set; an empty text means there is no problem.
    if (const QString problem = s.problem(reader.texts()); !problem.isEmpty()) {
        reader.fail(error, field(index, "") + QStringLiteral(" ") + problem);
        return std::nullopt;
    }
    return s;
}

// The inverse of solution(), with the same keys. An absent table or coefficient is left out, not
// written as null, because solution() refuses null for both.
QJsonObject toJson(const StandardSolution& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), s.id);
    o.insert(QStringLiteral("name"), s.name);
    o.insert(QStringLiteral("nominal_uS_cm"), s.nominalUs);
    o.insert(QStringLiteral("source"), s.source);
    if (!s.table.isEmpty()) {
        QJsonArray table;
        for (const TablePoint& p : s.table.points())
            table.append(QJsonArray{p.temperatureC, p.value});
        o.insert(QStringLiteral("table"), table);
    }
    if (s.coefficientPercentPerK)
        o.insert(QStringLiteral("coefficient_percent_per_K"), *s.coefficientPercentPerK);
    return o;
}

} // namespace

QString ShippedFolder()
{
    return FirstDataSubfolder(ProgramDataFolders(), QLatin1String(kFolderName));
}

// Only names the file; SaveOwnSolutions creates its folder when it saves.
QString OwnSolutionsPath()
{
    return QDir(UserDataFolder())
        .filePath(QLatin1String(kFolderName) + QStringLiteral("/own-solutions.json"));
}

bool IsValidId(const QString& id)
{
    // The anchors make the whole id count: `kcl-1413` fits, `KCl 0.01` fails at the space. Being
    // static, the pattern is built once and not for each entry.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]{1,40}$"));
    return pattern.match(id).hasMatch();
}

// One bad entry rejects the whole list. An empty `solutions` array is valid and gives an empty
// list, which callers must tell apart from nothing, the sign of a failure.
std::optional<QList<StandardSolution>> LoadSolutions(const QString& path, bool own, QString* error,
                                                     const Texts* texts)
{
    Reader reader(path, texts);
    const std::optional<QJsonObject> root = reader.open(error);
    if (!root)
        return std::nullopt;
    // A missing format, or one that is not a text, reads as an empty string and is refused as
    // well.
    if (root->value(QLatin1String("format")).toString() != kSolutionsFormat) {
        reader.fail(error, QStringLiteral("format"));
        return std::nullopt;
    }
    const QJsonValue list = root->value(QLatin1String("solutions"));
    if (!list.isArray() || list.toArray().size() > kMaxSolutions) {
        reader.fail(error, QStringLiteral("solutions"));
        return std::nullopt;
    }
    QList<StandardSolution> solutions;
    int index = 0;
    for (const QJsonValue& value : list.toArray()) {
        std::optional<StandardSolution> s = solution(reader, value, index, own, error);
        if (!s)
            return std::nullopt;
        // Case is ignored, so `KCl-A` after `kcl-a` is a duplicate. FindSolution returns the first
        // match, so a second entry could never be reached by its id.
        if (FindSolution(solutions, s->id)) {
            reader.fail(error, field(index, "id") + QStringLiteral(" ") + s->id);
            return std::nullopt;
        }
        solutions.append(*s);
        ++index;
    }
    return solutions;
}

std::optional<UspStage1Limits> LoadUspLimits(const QString& path, QString* error,
                                             const Texts* texts)
{
    Reader reader(path, texts);
    const std::optional<QJsonObject> root = reader.open(error);
    if (!root)
        return std::nullopt;
    UspStage1Limits limits;
    const std::optional<QString> source = text(*root, "source", true);
    const std::optional<double> step = number(root->value(QLatin1String("step_C")));
    const std::optional<QList<TablePoint>> table = rows(root->value(QLatin1String("limits_uS_cm")));
    // The order matters: `step` and `table` are dereferenced only after their own presence test.
    // The message goes through the fields in the same order and names the first one that fails.
    if (!source || !step || *step <= 0.0 || !table || table->isEmpty()) {
        reader.fail(error, !source                 ? QStringLiteral("source")
                           : !step || *step <= 0.0 ? QStringLiteral("step_C")
                                                   : QStringLiteral("limits_uS_cm"));
        return std::nullopt;
    }
    limits.source = *source;
    limits.stepC = *step;
    for (qsizetype i = 0; i < table->size(); ++i) {
        const TablePoint& p = table->at(i);
        // One row per step, in order: the verdict looks the step up.
        const double expected = table->first().temperatureC + static_cast<double>(i) * *step;
        // With a first row at 0 and a step of 5, row 3 must stand at 15. A gap would leave
        // UspStage1 with a step it has no row for. The tolerance absorbs the rounding of the
        // multiplication.
        if (std::abs(p.temperatureC - expected) > 1e-6 || p.value <= 0.0) {
            reader.fail(error, QStringLiteral("limits_uS_cm[%1]").arg(i));
            return std::nullopt;
        }
        limits.rows.append({p.temperatureC, p.value});
    }
    return limits;
}

// B and C need only be finite numbers. The range of A and the positive R0 also keep
// PlatinumSensor::temperature() away from its zero divisors.
std::optional<PlatinumSensor> LoadPlatinumSensor(const QString& path, QString* error,
                                                 const Texts* texts)
{
    Reader reader(path, texts);
    const std::optional<QJsonObject> root = reader.open(error);
    if (!root)
        return std::nullopt;
    PlatinumSensor pt;
    const std::optional<QString> source = text(*root, "source", true);
    const std::optional<double> a = number(root->value(QLatin1String("A")));
    const std::optional<double> b = number(root->value(QLatin1String("B")));
    const std::optional<double> c = number(root->value(QLatin1String("C")));
    // A falls between 3 and 5 per mille per kelvin for every platinum sensor.
    if (!source || !a || *a < 3e-3 || *a > 5e-3 || !b || !c) {
        reader.fail(error, !source ? QStringLiteral("source") : QStringLiteral("A, B, C"));
        return std::nullopt;
    }
    pt.source = *source;
    pt.a = *a;
    pt.b = *b;
    pt.c = *c;
    const QJsonValue sensors = root->value(QLatin1String("sensors"));
    if (!sensors.isArray() || sensors.toArray().isEmpty() || sensors.toArray().size() > kMaxRows) {
        reader.fail(error, QStringLiteral("sensors"));
        return std::nullopt;
    }
    int index = 0;
    for (const QJsonValue& value : sensors.toArray()) {
        const QJsonObject o = value.toObject();
        const std::optional<QString> id = text(o, "id", true);
        const std::optional<QString> name = text(o, "name", true);
        const std::optional<double> r0 = number(o.value(QLatin1String("R0_ohm")));
        // Presence is tested before `*id` and `*r0` are read. pt.sensor() searches the types
        // appended so far, so it finds a repeated id in whatever case it is written.
        if (!value.isObject() || !id || !IsValidId(*id) || !name || !r0 || *r0 <= 0.0 ||
            pt.sensor(*id)) {
            reader.fail(error, QStringLiteral("sensors[%1]").arg(index));
            return std::nullopt;
        }
        pt.sensors.append({*id, *name, *r0});
        ++index;
    }
    return pt;
}

std::optional<QList<StandardSolution>> LoadShippedSolutions(const QString& folder, QString* error,
                                                            const Texts* texts)
{
    // `false` marks the entries as shipped, so one without a source fails the load.
    return LoadSolutions(QDir(folder).filePath(kSolutionsFile), false, error, texts);
}

std::optional<UspStage1Limits> LoadShippedUspLimits(const QString& folder, QString* error,
                                                    const Texts* texts)
{
    return LoadUspLimits(QDir(folder).filePath(kUspFile), error, texts);
}

std::optional<PlatinumSensor> LoadShippedPlatinumSensor(const QString& folder, QString* error,
                                                        const Texts* texts)
{
    return LoadPlatinumSensor(QDir(folder).filePath(kIecFile), error, texts);
}

// The solutions must already meet the rules of solution() and have distinct ids. Nothing is
// checked here, and a single entry that breaks them makes LoadSolutions refuse the whole file.
bool SaveOwnSolutions(const QString& path, const QList<StandardSolution>& solutions, QString* error,
                      const Texts* texts)
{
    QJsonArray list;
    for (const StandardSolution& s : solutions)
        list.append(toJson(s));
    QJsonObject root;
    root.insert(QStringLiteral("format"), kSolutionsFormat);
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("solutions"), list);
    // The folder may not exist yet at the first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFileAtomically(path, QJsonDocument(root).toJson(QJsonDocument::Indented), error,
                               texts);
}

// The pointer leads into `solutions` and holds only while that list lives and is not changed, so
// do not keep the result of a search in a temporary list.
const StandardSolution* FindSolution(const QList<StandardSolution>& solutions, const QString& id)
{
    for (const StandardSolution& s : solutions)
        if (s.id.compare(id, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

} // namespace ReferenceData
