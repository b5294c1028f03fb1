/*
 * Compares the end of the path regardless of case and appends only when it differs.
 */
#include "base/file_extension.h"

QString WithExtension(const QString& path, QLatin1String extension)
{
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}
