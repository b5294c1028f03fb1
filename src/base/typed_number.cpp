#include "base/typed_number.h"

#include <QString>

namespace {

// ASCII digits only, unlike QChar::isDigit(), which also takes digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

/// Number of ASCII digits from `at` on.
qsizetype digitRun(QStringView text, qsizetype at)
{
    qsizetype n = 0;
    while (at + n < text.size() && isDigit(text[at + n]))
        ++n;
    return n;
}

} // namespace

std::optional<double> ParseTypedNumber(QStringView text, const QLocale& locale)
{
    text = text.trimmed();
    const QString negative = locale.negativeSign();
    const QString positive = locale.positiveSign();
    bool minus = false;
    // The plain "-" is accepted beside the locale's own sign, which may be another character or
    // longer than one. Just one sign is removed; a second one is rejected in the loop.
    if (text.startsWith(u'-') || (!negative.isEmpty() && text.startsWith(negative))) {
        minus = true;
        text = text.mid(text.startsWith(u'-') ? 1 : negative.size());
    } else if (text.startsWith(u'+') || (!positive.isEmpty() && text.startsWith(positive))) {
        text = text.mid(text.startsWith(u'+') ? 1 : positive.size());
    }
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    if (decimal.size() != 1 || text.isEmpty())
        return std::nullopt;
    const QChar point = decimal.front();
    // A null character switches grouping off for a locale whose separator is not a single
    // character.
    const QChar groupChar = group.size() == 1 ? group.front() : QChar();
    // Only a "." stands in for the decimal point where it cannot group thousands.
    const bool lenientGroup = groupChar == QLatin1Char('.') && point != groupChar;

    QString whole;
    QString fraction;
    bool inFraction = false;
    qsizetype run = 0; // digits of the current integer run
    bool grouped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isDigit(c)) {
            (inFraction ? fraction : whole).append(c);
            ++run;
            continue;
        }
        if (inFraction)
            return std::nullopt;
        if (c == point) {
            if (grouped && run != 3)
                return std::nullopt;
            inFraction = true;
            continue;
        }
        if (!groupChar.isNull() && c == groupChar) {
            // Looks ahead before deciding. In German, "1.234.567,8" passes both dots as separators
            // and gives 1234567.8, while "1234.567" has four digits in front, so its dot becomes
            // the decimal point.
            const qsizetype following = digitRun(text, i + 1);
            const qsizetype after = i + 1 + following;
            const bool endsGroup =
                after == text.size() || text[after] == point || text[after] == groupChar;
            const bool leadOk = grouped ? run == 3 : run >= 1 && run <= 3;
            if (following == 3 && endsGroup && leadOk) {
                grouped = true;
                run = 0;
                continue;
            }
            if (lenientGroup) {
                inFraction = true;
                continue;
            }
            // Without the lenient dot a misplaced separator is an error: "1,50" in an English
            // locale gives no value.
            return std::nullopt;
        }
        return std::nullopt;
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // Fills in what may be left out when typing: with a decimal comma ",5" becomes "0.5" and "5,"
    // becomes "5".
    const QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // Digits alone can still fail: a number too large for a double is reported here.
    if (!ok)
        return std::nullopt;
    return minus ? -value : value;
}
