/*
 * Reads a picture for a report template after a chain of checks, first on the URL's text and then
 * on the place the file really has. Each failed check leaves through refuse, which stores a short
 * German reason if the caller wants one. The text checks must come first, because the later ones
 * join the path to the folder.
 */
#include "report/report_pictures.h"

#include "base/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {

std::optional<QByteArray> refuse(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> ReadTemplatePicture(const QString& templateFolder, const QUrl& source,
                                              QString* why)
{
    if (templateFolder.isEmpty())
        return refuse(why, QStringLiteral("die Vorlage hat keinen eigenen Ordner"));
    // A drive letter reads as a scheme of one letter; both are places outside the folder.
    if (!source.scheme().isEmpty() || !source.host().isEmpty() || source.hasQuery() ||
        source.hasFragment())
        return refuse(why, QStringLiteral("nur Bilder aus dem Ordner der Vorlage"));
    // Decoded before the checks, so "%2e%2e" is seen as "..".
    const QString path = source.path(QUrl::FullyDecoded);
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char('/')) ||
        path.startsWith(QLatin1Char('\\')) || path.contains(QLatin1Char(':')))
        return refuse(why, QStringLiteral("kein absoluter Pfad"));
    for (const QString& part : path.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part == QLatin1String(".."))
            return refuse(why, QStringLiteral("kein \"..\" im Pfad"));

    const QString folder = QFileInfo(templateFolder).canonicalFilePath();
    const QString file = QDir(templateFolder).filePath(path);
    // Links are followed to where they lead, which must be inside the folder as well.
    const QString target = QFileInfo(file).canonicalFilePath();
    // A place that does not exist has an empty canonical path. An empty folder must stop here,
    // since the prefix below would shrink to "/".
    if (folder.isEmpty() || target.isEmpty())
        return refuse(why, QStringLiteral("die Datei gibt es nicht"));
    // The added slash keeps a neighbour out: "/a/t2/x.png" starts with "/a/t" but not with
    // "/a/t/".
    if (!target.startsWith(folder + QLatin1Char('/')))
        return refuse(why, QStringLiteral("die Datei liegt nicht im Ordner der Vorlage"));
    QString error;
    std::optional<QByteArray> bytes = ReadRegularFile(target, &error);
    if (!bytes)
        return refuse(why, error);
    return bytes;
}
