/*
 * Scans an HTML template once for variables, "[[" escapes, boxes and table rows, and later builds
 * reports by replacing those spans of the source. parse runs the Scanner, which stops at the first
 * error and names its line, and then moves the text and the recorded offsets into the
 * ReportTemplate. The offsets are positions in exactly that text, so the two must stay together
 * unchanged. substitute and rewriteBoxes both end in replace, which sorts the spans and copies the
 * source between them.
 */
#include "report/report_template.h"

#include "base/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// A longer name is no error: readBracket then leaves the bracket as ordinary text.
constexpr qsizetype kMaxNameLength = 64;
// The two schemes tell a box from an ordinary picture. readBox reads them and boxTag writes them,
// so both must use the same ones.
const QString kPictureScheme = QStringLiteral("box:");
const QString kFrameScheme = QStringLiteral("frame:");

// Accepts letters of any script, so umlauts may stand in a name; a space or hyphen turns the
// bracket into plain text.
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString lineAt(const QString& text, qsizetype offset)
{
    const qsizetype line = text.left(offset).count(QLatin1Char('\n')) + 1;
    return QStringLiteral("Zeile %1").arg(line);
}

QString decodeEntities(QString s)
{
    s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    // Must come last: "&amp;lt;" has to become "&lt;", and with this step first it would end as
    // "<".
    s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return s;
}

/// Attribute name -> value of one tag's text (without "<" and ">"); names in lower case.
QList<QPair<QString, QString>> attributes(QStringView tag)
{
    QList<QPair<QString, QString>> result;
    qsizetype i = 0;
    const qsizetype n = tag.size();
    while (i < n && !tag[i].isSpace())
        ++i; // the tag name
    while (i < n) {
        // Slashes count as space between attributes, so the one that closes "<img ... />" does not
        // become a name.
        while (i < n && (tag[i].isSpace() || tag[i] == QLatin1Char('/')))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && !tag[i].isSpace() && tag[i] != QLatin1Char('=') &&
               tag[i] != QLatin1Char('/'))
            ++i;
        const QString name = tag.mid(nameStart, i - nameStart).toString().toLower();
        while (i < n && tag[i].isSpace())
            ++i;
        // Stays empty for an attribute without "=".
        QString value;
        if (i < n && tag[i] == QLatin1Char('=')) {
            ++i;
            while (i < n && tag[i].isSpace())
                ++i;
            if (i < n && (tag[i] == QLatin1Char('"') || tag[i] == QLatin1Char('\''))) {
                const QChar quote = tag[i++];
                const qsizetype valueStart = i;
                while (i < n && tag[i] != quote)
                    ++i;
                value = tag.mid(valueStart, i - valueStart).toString();
                // Steps over the closing quote. Without one, i ends beyond n, which the bounds
                // checks of the loops accept.
                ++i;
            } else {
                // An unquoted value runs to the next space, slashes included, so a relative path
                // such as a/b stays whole.
                const qsizetype valueStart = i;
                while (i < n && !tag[i].isSpace())
                    ++i;
                value = tag.mid(valueStart, i - valueStart).toString();
            }
        }
        // Trailing space or a stray "=" leaves an empty name, which is dropped.
        if (!name.isEmpty())
            result.append({name, decodeEntities(value)});
    }
    return result;
}

// The first of several equal names wins. A missing name gives a null string, which readBox then
// refuses as a width or height because it is no number.
QString attribute(const QList<QPair<QString, QString>>& attrs, const QString& name)
{
    for (const auto& [key, value] : attrs)
        if (key == name)
            return value;
    return QString();
}

/// Walks the template once and records variables, "[[" escapes and boxes.
class Scanner
{
  public:
    // Keeps a reference to the text, not a copy, so the text must outlive the scan and must not
    // change during it.
    Scanner(const QString& html, double maxBoxSide) : m_html(html), m_maxBoxSide(maxBoxSide) {}

    QString error;
    QList<ReportVariableUse> variables;
    QList<ReportBox> boxes;
    QList<qsizetype> escapes;
    /// Every table row: from its "<tr" to the end of its "</tr>".
    QList<QPair<qsizetype, qsizetype>> rows;

    // Moves i from construct to construct, each step going forward. After false the lists hold
    // only what came before the error and are not to be used.
    bool run()
    {
        const qsizetype n = m_html.size();
        qsizetype i = 0;
        bool sawHtml = false;
        while (i < n) {
            const QChar c = m_html[i];
            // A "<" that no letter, "/", "!" or "?" follows is text, as in "a < b".
            if (c == QLatin1Char('<') && startsTag(i)) {
                if (QStringView(m_html).mid(i, 4) == QLatin1String("<!--")) {
                    const qsizetype close = m_html.indexOf(QLatin1String("-->"), i + 4);
                    if (close < 0)
                        return fail(i, QStringLiteral("Kommentar ohne Ende"));
                    // Jumps over the whole comment, so brackets, boxes and rows inside it are not
                    // recorded and stay in the output as they are.
                    i = close + 3;
                    continue;
                }
                const qsizetype close = tagEnd(i);
                if (close < 0)
                    return fail(i, QStringLiteral("Tag ohne schließendes \">\""));
                const QStringView tag = QStringView(m_html).mid(i + 1, close - i - 1);
                // Empty for closing tags and for "<!DOCTYPE", since nameOf stops at the first
                // character that is no letter or digit.
                const QString tagName = nameOf(tag);
                if (!trackNesting(tag, tagName, i))
                    return false;
                if (tagName == QLatin1String("html"))
                    sawHtml = true;
                if (tagName == QLatin1String("img") && !readBox(tag, i, close + 1))
                    return false;
                trackRow(tag, tagName, i, close + 1);
                // Continues behind the ">", so a bracket inside a tag, such as in an attribute
                // value, is not taken for a variable.
                i = close + 1;
                if (tagName == QLatin1String("style")) {
                    // Style sheets may hold "[attr]" selectors; they are no variables.
                    const qsizetype endStyle =
                        m_html.indexOf(QLatin1String("</style"), i, Qt::CaseInsensitive);
                    if (endStyle < 0)
                        return fail(i, QStringLiteral("<style> ohne Ende"));
                    // Stops at the "</style" itself, so that the loop reads it as a normal closing
                    // tag.
                    i = endStyle;
                }
                continue;
            }
            if (c == QLatin1Char('[')) {
                i = readBracket(i);
                continue;
            }
            ++i;
        }
        // Checked last, so an error met during the scan is reported before a missing <html>.
        if (!sawHtml)
            return fail(0, QStringLiteral("keine HTML-Vorlage (kein <html>)"));
        return true;
    }

  private:
    /// Qt's text layout takes time exponential in the nesting of tables and blocks, and
    /// recursion deep enough to crash; a template is held far below either.
    bool trackNesting(QStringView tag, const QString& tagName, qsizetype at)
    {
        if (tag.startsWith(QLatin1Char('!')) || tag.startsWith(QLatin1Char('?')))
            return true;
        if (tag.startsWith(QLatin1Char('/'))) {
            const QString closed = nameOf(tag.mid(1));
            // Searches from the innermost open element outwards.
            const auto open = std::find(m_open.rbegin(), m_open.rend(), closed);
            // Also drops elements left open inside the closed one: with table, div, table open,
            // "</div>" leaves only the outer table. A closing tag without a partner changes
            // nothing.
            if (open != m_open.rend())
                m_open.erase(std::next(open).base(), m_open.end());
            return true;
        }
        // Counts opening tags of every kind, those without a closing tag included.
        if (++m_elements > ReportTemplate::kMaxElements)
            return fail(at,
                        QStringLiteral("mehr als %1 Elemente").arg(ReportTemplate::kMaxElements));
        if (!kNestingTags.contains(tagName) || tag.endsWith(QLatin1Char('/')))
            return true;
        m_open.push_back(tagName);
        // Tested after the push, so kMaxNesting levels are allowed and the next one fails.
        if (static_cast<int>(m_open.size()) > ReportTemplate::kMaxNesting)
            return fail(at, QStringLiteral("<%1> tiefer als %2 Ebenen verschachtelt")
                                .arg(tagName, QString::number(ReportTemplate::kMaxNesting)));
        return true;
    }

    // Keeps the starts of open rows on a stack, so each "</tr>" pairs with the nearest open "<tr".
    // Inner rows are therefore recorded before the row around them, and a row that is never closed
    // is not recorded and cannot repeat.
    void trackRow(QStringView tag, const QString& tagName, qsizetype begin, qsizetype end)
    {
        if (tagName == QLatin1String("tr")) {
            m_openRows.push_back(begin);
        } else if (tag.startsWith(QLatin1Char('/')) && nameOf(tag.mid(1)) == QLatin1String("tr") &&
                   !m_openRows.empty()) {
            rows.append({m_openRows.back(), end});
            m_openRows.pop_back();
        }
    }

    // Returns false so that callers can report and leave in one statement.
    bool fail(qsizetype at, const QString& what)
    {
        error = lineAt(m_html, at) + QStringLiteral(": ") + what;
        return false;
    }

    bool startsTag(qsizetype i) const
    {
        if (i + 1 >= m_html.size())
            return false;
        const QChar next = m_html[i + 1];
        return next.isLetter() || next == QLatin1Char('/') || next == QLatin1Char('!') ||
               next == QLatin1Char('?');
    }

    /// The ">" that ends the tag at `open`, skipping quoted attribute values; -1 if none.
    qsizetype tagEnd(qsizetype open) const
    {
        // A null character means outside quotes. It is what lets the ">" in alt="a > b" pass
        // without ending the tag.
        QChar quote;
        for (qsizetype i = open + 1; i < m_html.size(); ++i) {
            const QChar c = m_html[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                return i;
            }
        }
        return -1;
    }

    // Lower case makes "<TABLE>" and "</table>" match. For a closing tag the caller must cut the
    // slash off first.
    static QString nameOf(QStringView tag)
    {
        qsizetype i = 0;
        while (i < tag.size() && (tag[i].isLetterOrNumber()))
            ++i;
        return tag.left(i).toString().toLower();
    }

    // Returns where the scan continues, at least one character on, so run cannot stall.
    qsizetype readBracket(qsizetype i)
    {
        const qsizetype n = m_html.size();
        if (i + 1 < n && m_html[i + 1] == QLatin1Char('[')) {
            // Both brackets are used up here, so "[[Name]" records no variable and prints as
            // "[Name]".
            escapes.append(i);
            return i + 2;
        }
        qsizetype j = i + 1;
        while (j < n && j - i - 1 < kMaxNameLength && isNameChar(m_html[j]))
            ++j;
        // Needs at least one character between the brackets, so "[]" stays text.
        if (j > i + 1 && j < n && m_html[j] == QLatin1Char(']')) {
            variables.append({m_html.mid(i + 1, j - i - 1), i, j + 1});
            return j + 1;
        }
        // Skips only the bracket, so the variable in "[a [Name]" is still found.
        return i + 1; // an ordinary "["
    }

    // True also for an ordinary picture, which is left alone; false only after fail has set the
    // error.
    bool readBox(QStringView tag, qsizetype begin, qsizetype end)
    {
        const auto attrs = attributes(tag);
        const QString src = attribute(attrs, QStringLiteral("src"));
        ReportBox box;
        QString encoded;
        if (src.startsWith(kPictureScheme)) {
            box.kind = ReportBoxKind::Picture;
            encoded = src.mid(kPictureScheme.size());
        } else if (src.startsWith(kFrameScheme)) {
            box.kind = ReportBoxKind::Frame;
            encoded = src.mid(kFrameScheme.size());
        } else {
            return true; // an ordinary picture
        }
        // Undoes the percent-encoding of boxTag; attributes has already decoded the entities
        // around it.
        box.text = QUrl::fromPercentEncoding(encoded.toUtf8());
        box.text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        box.begin = begin;
        box.end = end;
        bool okWidth = false;
        bool okHeight = false;
        box.widthMm = attribute(attrs, QStringLiteral("width")).toDouble(&okWidth);
        box.heightMm = attribute(attrs, QStringLiteral("height")).toDouble(&okHeight);
        // A missing number, "50mm", zero, infinity and NaN all fail here, the last because no
        // comparison with it is true.
        const auto sane = [this](bool ok, double v) { return ok && v > 0.0 && v <= m_maxBoxSide; };
        if (!sane(okWidth, box.widthMm) || !sane(okHeight, box.heightMm))
            return fail(begin, QStringLiteral(
                                   "Box \"%1\": Breite und Höhe müssen zwischen 0 und %2 mm liegen")
                                   .arg(box.lines().value(0), QString::number(m_maxBoxSide)));
        if (boxes.size() >= ReportTemplate::kMaxBoxes)
            return fail(begin, QStringLiteral("mehr als %1 Boxen").arg(ReportTemplate::kMaxBoxes));
        // Sides are in the unit of the text, which the largest side gives in millimetres.
        const double perMm = m_maxBoxSide / ReportTemplate::kMaxBoxMm;
        // The sides are brought back to millimetres first: if m_maxBoxSide is twice kMaxBoxMm, a
        // box of 100 x 50 counts as 50 x 25 = 1250 mm².
        m_boxAreaMm2 += (box.widthMm / perMm) * (box.heightMm / perMm);
        if (m_boxAreaMm2 > ReportTemplate::kMaxBoxAreaMm2)
            return fail(
                begin,
                QStringLiteral("die Boxen sind zusammen größer als %1 mm²")
                    .arg(
                        QLocale(QLocale::German).toString(ReportTemplate::kMaxBoxAreaMm2, 'f', 0)));
        boxes.append(box);
        return true;
    }

    /// The elements whose nesting the layout pays for; each is closed explicitly.
    inline static const QStringList kNestingTags = {
        QStringLiteral("table"), QStringLiteral("div"), QStringLiteral("ul"),
        QStringLiteral("ol"),    QStringLiteral("dl"),  QStringLiteral("blockquote")};

    // Refers to the local text of parse, which is moved away only after run has finished.
    const QString& m_html;
    double m_maxBoxSide;
    // Open elements from kNestingTags, the innermost last; its size is the current depth.
    std::vector<QString> m_open;
    std::vector<qsizetype> m_openRows;
    int m_elements = 0;
    double m_boxAreaMm2 = 0.0;
};

} // namespace

QStringList ReportBox::lines() const
{
    // Splitting an empty text would give one empty line; a box without text has none.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

std::optional<ReportTemplate> ReportTemplate::parse(const QByteArray& data, QString* error,
                                                    double maxBoxSide)
{
    const auto failWith = [error](const QString& what) {
        if (error)
            *error = what;
        return std::nullopt;
    };
    // Tested before decoding, so an oversized file costs no conversion.
    if (data.size() > kMaxBytes)
        return failWith(QStringLiteral("die Datei ist zu groß"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString html = decoder.decode(data);
    if (decoder.hasError())
        return failWith(QStringLiteral("die Datei ist kein UTF-8-Text"));
    if (html.trimmed().isEmpty())
        return failWith(QStringLiteral("die Datei ist leer"));

    Scanner scanner(html, maxBoxSide);
    if (!scanner.run())
        return failWith(scanner.error);
    ReportTemplate t;
    // Must come after the scan, because the Scanner reads this string by reference.
    t.m_html = std::move(html);
    t.m_variables = std::move(scanner.variables);
    t.m_boxes = std::move(scanner.boxes);
    t.m_escapes = std::move(scanner.escapes);
    t.m_rows = std::move(scanner.rows);
    return t;
}

std::optional<ReportTemplate> ReportTemplate::load(const QString& path, QString* error)
{
    const std::optional<QByteArray> bytes = ReadRegularFile(path, error);
    if (!bytes)
        return std::nullopt;
    std::optional<ReportTemplate> report = parse(*bytes, error);
    // Only load knows a folder. The absolute path keeps it valid when the working directory
    // changes later.
    if (report)
        report->setFolder(QFileInfo(path).absolutePath());
    return report;
}

QString ReportTemplate::leadingComment() const
{
    const QString trimmed = m_html.trimmed();
    if (!trimmed.startsWith(QLatin1String("<!--")))
        return QString();
    // The end is found, since parse refuses a comment without one.
    const qsizetype close = trimmed.indexOf(QLatin1String("-->"));
    return trimmed.left(close + 3);
}

// What the callbacks return goes into the HTML as it is and is not scanned again, so plain text
// must first pass through valueHtml.
QString ReportTemplate::substitute(const std::function<QString(const QString&)>& value,
                                   const std::function<QString(const ReportBox&, int)>& boxTag,
                                   const ReportRows* rows) const
{
    return replace(&value, boxTag, rows);
}

QString
ReportTemplate::rewriteBoxes(const std::function<QString(const ReportBox&, int)>& boxTag) const
{
    // Without a value function, variables and escapes stay as written, so the result can be parsed
    // as a template again.
    return replace(nullptr, boxTag, nullptr);
}

bool ReportTemplate::isRowVariable(const QString& name, const QString& prefix)
{
    // Every name starts with an empty prefix, so that case is excluded; otherwise all variables
    // would count as row variables.
    return !prefix.isEmpty() && name.startsWith(prefix);
}

QList<QPair<qsizetype, qsizetype>> ReportTemplate::repeatedRows(const QString& prefix) const
{
    // The innermost row around each use of a row variable, each row once, in source order.
    QList<QPair<qsizetype, qsizetype>> spans;
    for (const ReportVariableUse& v : m_variables) {
        if (!isRowVariable(v.name, prefix))
            continue;
        // Of the rows that enclose the variable, the one that starts last is the innermost.
        // Outside any row this stays null and nothing repeats.
        const QPair<qsizetype, qsizetype>* inner = nullptr;
        for (const auto& row : m_rows)
            if (row.first < v.begin && v.end <= row.second && (!inner || row.first > inner->first))
                inner = &row;
        if (inner && !spans.contains(*inner))
            spans.append(*inner);
    }
    std::sort(spans.begin(), spans.end());
    // A row inside another repeated one repeats with it.
    QList<QPair<qsizetype, qsizetype>> outer;
    // Sorted by start, a span that begins before the last kept one ends lies inside it: (10,90),
    // (20,40), (95,120) leaves (10,90) and (95,120).
    for (const auto& span : spans)
        if (outer.isEmpty() || span.first >= outer.back().second)
            outer.append(span);
    return outer;
}

QString ReportTemplate::replace(const std::function<QString(const QString&)>* value,
                                const std::function<QString(const ReportBox&, int)>& boxTag,
                                const ReportRows* rows) const
{
    // Every replacement as (begin, end, variable or text), in source order.
    struct Cut
    {
        qsizetype begin;
        qsizetype end;
        QString text;
        // Null for fixed text. A variable is resolved only while copying, because its value can
        // depend on the row.
        const ReportVariableUse* variable = nullptr;
    };
    QList<Cut> cuts;
    if (value) {
        for (const ReportVariableUse& v : m_variables)
            cuts.append({v.begin, v.end, QString(), &v});
        for (qsizetype at : m_escapes)
            cuts.append({at, at + 2, QStringLiteral("[")});
    }
    // boxTag runs once per box, even if the box stands in a repeated row; every copy then gets the
    // same tag.
    for (int i = 0; i < m_boxes.size(); ++i)
        cuts.append({m_boxes[i].begin, m_boxes[i].end, boxTag(m_boxes[i], i)});
    // The scan records spans that do not overlap, so the start alone gives a clear order.
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.begin < b.begin; });

    QString out;
    out.reserve(m_html.size());
    // The source from `from` to `to` with its cuts, a row variable taken from row `row`.
    const auto copy = [&](qsizetype from, qsizetype to, int row) {
        qsizetype at = from;
        for (const Cut& cut : cuts) {
            // Row borders lie at tag edges, so a cut is either wholly inside the range or wholly
            // outside.
            if (cut.begin < from || cut.end > to)
                continue;
            out += QStringView(m_html).mid(at, cut.begin - at);
            if (!cut.variable)
                out += cut.text;
            else if (rows && isRowVariable(cut.variable->name, rows->prefix))
                out += row >= 0 && rows->value ? rows->value(cut.variable->name, row) : QString();
            else
                out += (*value)(cut.variable->name);
            at = cut.end;
        }
        out += QStringView(m_html).mid(at, to - at);
    };
    qsizetype at = 0;
    if (value && rows) {
        for (const auto& [begin, end] : repeatedRows(rows->prefix)) {
            copy(at, begin, -1);
            // With rows at (10,30), two data rows and 50 characters, this copies 0-10, 10-30 twice
            // and then 30-50. A count of 0 removes the template row from the output.
            for (int row = 0; row < rows->count; ++row)
                copy(begin, end, row);
            at = end;
        }
    }
    // Row -1 marks text outside repeated rows, where a row variable prints nothing.
    copy(at, m_html.size(), -1);
    return out;
}

QString ReportTemplate::boxTag(ReportBoxKind kind, const QString& text, double width, double height)
{
    const QString scheme = kind == ReportBoxKind::Picture ? kPictureScheme : kFrameScheme;
    // A line break becomes "%0A", so a text of several lines fits one attribute; spaces stay
    // readable.
    const QString src = scheme + QString::fromUtf8(QUrl::toPercentEncoding(text, " "));
    // All three values go in with a single arg call. Chained calls could take a "%26" in the
    // encoded text for a place marker.
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" />")
        .arg(src.toHtmlEscaped(), QString::number(width, 'g', 6), QString::number(height, 'g', 6));
}

QString ReportTemplate::valueHtml(const QString& value)
{
    // Escaping comes first, or the inserted "<br />" would be escaped too. "\r\n" is then replaced
    // before its single characters, or it would give two breaks.
    QString html = value.toHtmlEscaped();
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br />"));
    html.replace(QLatin1Char('\n'), QStringLiteral("<br />"));
    html.replace(QLatin1Char('\r'), QStringLiteral("<br />"));
    return html;
}
