#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

/// Largest command line a later start hands over; anything longer is no message of ours.
inline constexpr qsizetype kMaxInstanceMessageBytes = 64 * 1024;

/// The bytes a later start sends to the running instance: its arguments in UTF-8, each ended
/// by a NUL (no argument can hold one).
QByteArray EncodeInstanceMessage(const QStringList& arguments);
/// The arguments of a message; nothing for one that is too long or not NUL-terminated.
std::optional<QStringList> DecodeInstanceMessage(const QByteArray& bytes);
