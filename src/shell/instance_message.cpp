/*
 * Packs a program's argument list into one byte string and unpacks it again, with a NUL after each
 * argument as the only framing.
 */
#include "shell/instance_message.h"

QByteArray EncodeInstanceMessage(const QStringList& arguments)
{
    QByteArray bytes;
    for (const QString& argument : arguments) {
        bytes += argument.toUtf8();
        bytes += '\0';
    }
    return bytes;
}

std::optional<QStringList> DecodeInstanceMessage(const QByteArray& bytes)
{
    // Zero arguments encode to zero bytes, so an empty message is valid and yields an empty list.
    if (bytes.size() > kMaxInstanceMessageBytes || (!bytes.isEmpty() && !bytes.endsWith('\0')))
        return std::nullopt;
    QStringList arguments;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\0', start);
        arguments << QString::fromUtf8(bytes.constData() + start, end - start);
        start = end + 1;
    }
    return arguments;
}
