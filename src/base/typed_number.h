#pragma once

#include <QLocale>
#include <QStringView>

#include <optional>

/// Reads a number as a technician types it into a number box, in `locale`'s format. Where the
/// locale's thousands separator is "." (German), a "." that cannot be one — not followed by
/// exactly three digits, or after a group of more than three — is taken as the decimal point,
/// so "0.5" is 0,5 and never 5. "1.500" stays 1500. Blanks around the number, a leading "+"
/// or "-" and a missing fraction ("5,") are accepted; an exponent, a lone sign, letters,
/// misplaced separators and an empty text are not.
[[nodiscard]] std::optional<double> ParseTypedNumber(QStringView text,
                                                     const QLocale& locale = QLocale());
