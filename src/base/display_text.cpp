/*
 * Prepares outside text for display in two independent ways. EscapeControlCharacters spells out
 * the characters that isControl or reordersText picks. HideUrlCredentials finds web addresses by
 * pattern and has withoutCredentials rebuild each with its secret parts starred out. Neither calls
 * the other, so a caller that needs both effects must apply both.
 */
#include "base/display_text.h"

#include <QRegularExpression>

namespace {

/// Characters that are no control characters, yet change how the text around them is laid
/// out: directional marks, embeddings, overrides and isolates, and the Unicode line and
/// paragraph separators.
bool reordersText(char16_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

bool isControl(char16_t c)
{
    // The second range covers DEL and the C1 controls; some terminals take U+009B as the start of
    // an escape sequence.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString EscapeControlCharacters(const QString& text, LineBreaks breaks)
{
    const auto needsEscape = [breaks](char16_t c) {
        if (breaks == LineBreaks::Keep && (c == u'\n' || c == u'\t'))
            return false;
        return isControl(c) || reordersText(c);
    };
    // Looks for the first character to escape; when there is none, the string is returned without
    // building a new one.
    qsizetype first = 0;
    while (first < text.size() && !needsEscape(text[first].unicode()))
        ++first;
    if (first == text.size())
        return text;

    QString shown = text.left(first);
    shown.reserve(text.size() + 8);
    for (qsizetype i = first; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!needsEscape(c)) {
            shown += QChar(c);
            continue;
        }
        switch (c) {
        case u'\n':
            shown += QLatin1String("\\n");
            break;
        case u'\r':
            shown += QLatin1String("\\r");
            break;
        case u'\t':
            shown += QLatin1String("\\t");
            break;
        default:
            shown += (c < 0x80 ? QLatin1String("\\x") : QLatin1String("\\u")) +
                     QString::number(int(c), 16)
                         .toUpper()
                         .rightJustified(c < 0x80 ? 2 : 4, QLatin1Char('0'));
        }
    }
    return shown;
}

namespace {

/// One address without its credentials: `address` starts after its "scheme://".
QString withoutCredentials(QStringView address)
{
    // The host part ends at the first "/", "?" or "#", so an "@" further on is not mistaken for
    // the end of a password: "host/a@b" stays as it is.
    const qsizetype end = [&] {
        for (qsizetype i = 0; i < address.size(); ++i)
            if (address[i] == u'/' || address[i] == u'?' || address[i] == u'#')
                return i;
        return address.size();
    }();
    QString shown;
    const QStringView authority = address.left(end);
    // The last "@" counts, so a password that contains one is hidden whole: "u:p@x@host" becomes
    // "***@host".
    const qsizetype at = authority.lastIndexOf(u'@');
    shown += at < 0 ? authority.toString() : QStringLiteral("***") + authority.mid(at).toString();
    QStringView rest = address.mid(end);
    // The fragment is split off before the query is looked for, since a "?" after "#" belongs to
    // the fragment.
    const qsizetype hash = rest.indexOf(u'#');
    const QStringView fragment = hash < 0 ? QStringView() : rest.mid(hash);
    if (hash >= 0)
        rest = rest.left(hash);
    const qsizetype question = rest.indexOf(u'?');
    shown += rest.left(question < 0 ? rest.size() : question);
    if (question >= 0) {
        QStringList parameters;
        for (QStringView parameter : rest.mid(question + 1).split(u'&')) {
            // The first "=" ends the name, so "?a=1&c=x=y" becomes "?a=***&c=***".
            const qsizetype equals = parameter.indexOf(u'=');
            parameters << (equals < 0
                               ? parameter.toString()
                               : parameter.left(equals + 1).toString() + QStringLiteral("***"));
        }
        shown += QLatin1Char('?') + parameters.join(QLatin1Char('&'));
    }
    // A lone "#" has nothing behind it to hide and is kept.
    if (fragment.size() > 1)
        shown += QStringLiteral("#***");
    else
        shown += fragment;
    return shown;
}

} // namespace

QString HideUrlCredentials(const QString& text)
{
    // An address ends at white space, a quote or an angle bracket, so the markup or quoting around
    // it is copied unchanged.
    static const QRegularExpression address(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)([^\\s\"'<>]*)"));
    QString shown;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : address.globalMatch(text)) {
        shown += QStringView(text).mid(at, m.capturedStart() - at);
        shown += m.captured(1) + withoutCredentials(m.capturedView(2));
        at = m.capturedEnd();
    }
    // A match has at least a scheme and "://", so its end is above 0; 0 here means no address was
    // found.
    if (at == 0)
        return text;
    shown += QStringView(text).mid(at);
    return shown;
}
