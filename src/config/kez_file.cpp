#include "config/kez_file.h"

#include "base/safe_file.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "base/version.h"
#include "config/config_compare.h"
#include "config/ini_document.h"
#include "config/konfig_fields.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kProg = QStringLiteral("Prog");
const QString kProgramType = QStringLiteral("Konfigsoftware");

QString versionWarning(const Texts& texts, const QString& found)
{
    return texts.rs(u"rsversionswarnung1") + QLatin1Char('\n') + texts.rs(u"rsversionswarnung2") +
           QStringLiteral(": ") + found + QLatin1Char('\n') + texts.rs(u"rsversionswarnung3") +
           QStringLiteral(": ") + GetFileVersion() + QLatin1Char('\n') +
           texts.rs(u"rsversionswarnung4");
}

} // namespace

QString WithKezExtension(const QString& path)
{
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? fileName.mid(dot) : QString();
    return extension == QLatin1String(".kez") ? path : path + QStringLiteral(".kez");
}

bool CheckKezDelays(const EditorModel& model, int code, QString* error)
{
    for (const KonfigField* f : TKonfig::FieldsOfType(code)) {
        if (f->kind != FieldKind::Seconds)
            continue;
        // Any integer is kept; the 0..255 range is checked when sending.
        if (!TKonfig::parseDelayInteger(model.text(TKonfig::controlOf(*f, code)), error,
                                        &model.texts())) {
            if (error)
                *error =
                    ConfigCompare::caption(*f, code, model.texts()) + QStringLiteral(": ") + *error;
            return false;
        }
    }
    return true;
}

void WriteKez(IniDocument& doc, const EditorModel& model, int code)
{
    doc.setValue(kProg, QStringLiteral("Type"), kProgramType);
    doc.setValue(kProg, QStringLiteral("Version"), GetFileVersion());
    if (TKonfig::writesDeviceVersion(code))
        doc.setValue(TKonfig::sectionName(Section::Device), QStringLiteral("Version"),
                     QStringLiteral("1"));
    for (const KonfigField* f : TKonfig::FieldsOfType(code))
        doc.setValue(TKonfig::sectionName(f->section), QLatin1String(f->key),
                     TKonfig::valueText(model, *f, code));
}

bool SaveKez(const QString& path, const EditorModel& model, int code, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (!DeviceCatalog::byCode(code))
        return fail(QStringLiteral("Unknown device type %1").arg(code));
    if (!CheckKezDelays(model, code, error))
        return false;

    IniDocument doc;
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        // What the old file holds beyond the configuration is kept, so it is read first; a
        // folder, a FIFO or a device there is refused rather than read.
        if (!target.isFile())
            return fail(model.texts()
                            .message(u"savefailed")
                            .arg(QDir::toNativeSeparators(path),
                                 model.texts().message(u"notregularreason")));
        const std::optional<QByteArray> old = ReadRegularFile(path, error, &model.texts());
        if (!old)
            return false;
        doc = IniDocument::fromBytes(*old);
    }
    WriteKez(doc, model, code);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return WriteFileAtomically(path, doc.toBytes(), error, &model.texts());
}

bool LoadKezDocument(const IniDocument& doc, EditorModel& model, int code, UserMessages& messages)
{
    if (!DeviceCatalog::byCode(code))
        return false;
    const Texts& texts = model.texts();
    const QString type = doc.value(kProg, QStringLiteral("Type")).value_or(QString());
    if (type != kProgramType) {
        messages.showMessage(texts.rs(u"rsdevicefalsch") + type);
        return false;
    }
    const QString version =
        doc.value(kProg, QStringLiteral("Version")).value_or(QStringLiteral("n/f"));
    if (version != GetFileVersion())
        messages.showMessage(versionWarning(texts, version));

    // Fields that ApplyMeasuringRange reads come before the fields it limits: the range runs
    // once they are all in, so a point is clamped by the limits of its own file's settings.
    bool rangePending = false;
    for (const KonfigField* f : TKonfig::loadOrder(code)) {
        if (rangePending && !f->drivesRange) {
            model.ApplyMeasuringRange();
            rangePending = false;
        }
        TKonfig::applyValueText(model, *f, code,
                                doc.value(TKonfig::sectionName(f->section), QLatin1String(f->key)));
        rangePending = rangePending || f->drivesRange;
    }
    // Once more with everything loaded: limits, units, hints and the pulse function follow the
    // loaded sources and functions.
    model.ApplyMeasuringRange();
    model.setText(QStringLiteral("StatusPanel0"), QString());
    model.ShowDeviceTabs();
    return true;
}

bool LoadKez(const QString& path, EditorModel& model, int code, UserMessages& messages)
{
    if (!DeviceCatalog::byCode(code))
        return false;
    // A missing file reads as empty; anything else that cannot be read is said as such.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return LoadKezDocument(IniDocument(), model, code, messages);
    QString error;
    const std::optional<QByteArray> bytes = ReadRegularFile(path, &error, &model.texts());
    if (!bytes) {
        messages.showMessage(error);
        return false;
    }
    return LoadKezDocument(IniDocument::fromBytes(*bytes), model, code, messages);
}
