/*
 * Uses Qt's file name encoding; the file need not exist.
 */
#include "base/narrow_file_name.h"

#include <QFile>

QByteArray NarrowFileName(const QString& path)
{
    return QFile::encodeName(path);
}
