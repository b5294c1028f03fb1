#include "base/safe_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QString writeError(const QString& path, const QString& reason)
{
    return QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(path, reason);
}

/// Why no temporary file can be made in `folder`, or empty when one can.
QString temporaryFileProblem(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".konfig-XXXXXX")));
    if (probe.open())
        return {};
    return probe.errorString();
}

} // namespace

QString UnreadableFileReason(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("Kein Dateiname angegeben");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Die Datei \"%1\" gibt es nicht").arg(path);
    if (!info.isFile())
        return QStringLiteral("\"%1\" ist keine gewöhnliche Datei").arg(path);
    if (info.size() > kMaxReadBytes)
        return QStringLiteral("Die Datei \"%1\" ist größer als %2 MiB")
            .arg(path)
            .arg(kMaxReadBytes / (1024 * 1024));
    return {};
}

std::optional<QByteArray> ReadRegularFile(const QString& path, QString* error)
{
    if (const QString reason = UnreadableFileReason(path); !reason.isEmpty()) {
        fail(error, reason);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                        .arg(path, file.errorString()));
        return std::nullopt;
    }
    // The file may have grown since its size was asked.
    QByteArray bytes = file.read(kMaxReadBytes + 1);
    if (bytes.size() > kMaxReadBytes) {
        fail(error, QStringLiteral("Die Datei \"%1\" ist größer als %2 MiB")
                        .arg(path)
                        .arg(kMaxReadBytes / (1024 * 1024)));
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        fail(error, QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                        .arg(path, file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
        return fail(error, QStringLiteral("Kein Dateiname angegeben"));
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        return fail(error, writeError(path, QStringLiteral("keine gewöhnliche Datei")));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(
            error, writeError(path, QStringLiteral("den Ordner \"%1\" gibt es nicht").arg(folder)));

    QSaveFile file(path);
    // No direct-write fallback: writing in place would truncate the old file first.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a write error (a full disk) shows at the write, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QString problem = temporaryFileProblem(folder);
        if (!problem.isEmpty())
            return fail(error,
                        QStringLiteral("Die Datei \"%1\" wird nicht gespeichert: im Ordner "
                                       "\"%2\" kann keine temporäre Datei angelegt werden (%3), "
                                       "ohne die die alte Datei beim Schreiben verloren gehen "
                                       "könnte. Bitte in einem anderen Ordner speichern.")
                            .arg(path, folder, problem));
        return fail(error, writeError(path, file.errorString()));
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return fail(error, writeError(path, reason));
        }
        written += n;
    }
    if (!file.commit())
        return fail(error, writeError(path, file.errorString()));
    return true;
}
