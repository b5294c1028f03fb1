/*
 * Writes text as UTF-8 whatever the locale, and flushes so that it does not linger in the buffer.
 */
#include "base/console_text.h"

#include <QByteArray>

void WriteText(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void ShowProgramText(const QString& text, bool isError)
{
    WriteText(isError ? stderr : stdout, text);
}
