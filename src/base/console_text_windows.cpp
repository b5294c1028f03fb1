#include "base/console_text.h"

#include <QByteArray>

#include <algorithm>

#include <windows.h>

namespace {

HANDLE standardHandle(std::FILE* stream)
{
    return GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

bool usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

/// Writes to `handle` when it is a console; false when it is none.
bool writeConsole(HANDLE handle, const QString& text)
{
    DWORD mode = 0;
    if (!usable(handle) || !GetConsoleMode(handle, &mode))
        return false;
    const auto* data = reinterpret_cast<const wchar_t*>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        // The console takes a bounded amount per call.
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(left, 8192));
        DWORD written = 0;
        if (!WriteConsoleW(handle, data, chunk, &written, nullptr) || written == 0)
            break;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

void WriteText(std::FILE* stream, const QString& text)
{
    // Whatever the C library still holds goes first, so the order stays as written.
    std::fflush(stream);
    if (writeConsole(standardHandle(stream), text))
        return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void ShowProgramText(const QString& text, bool isError)
{
    std::FILE* stream = isError ? stderr : stdout;
    // Redirected to a file or a pipe ("konfigsoftware --help > help.txt").
    if (const HANDLE handle = standardHandle(stream);
        usable(handle) && GetFileType(handle) != FILE_TYPE_UNKNOWN) {
        WriteText(stream, text);
        return;
    }
    // Started from cmd.exe or PowerShell: that console. The prompt has come back already,
    // since the shell does not wait for a windowed program, so the text starts on a new line.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool written = writeConsole(console, QStringLiteral("\n") + text);
        if (usable(console))
            CloseHandle(console);
        FreeConsole();
        if (written)
            return;
    }
    // Started from Explorer or a shortcut.
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.utf16()), L"Konfigurationssoftware",
                MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION));
}
