#pragma once

#include "link/hid_backend.h"

#include <QString>

#include <vector>

/// German original of the start window's note on several attached transmitters: %1 how many,
/// %2 the one the window talks to.
inline constexpr const char* kSeveralTransmittersText = "%1 Messumformer, verwendet: %2";

/// The note for `attached` when more than one transmitter is attached, from `pattern` (the
/// translated kSeveralTransmittersText); empty with one or none. The one used is the one
/// `selector` picks (SelectDevice), named by its path and serial number.
QString SeveralTransmittersNote(const std::vector<HidDeviceInfo>& attached, const QString& selector,
                                const QString& pattern);
