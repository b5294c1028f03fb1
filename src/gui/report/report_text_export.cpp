/*
 * Turns a rich text document into plain text by walking its frame tree. Paragraphs become lines
 * placed within a fixed page width, and tables become columns padded with spaces. Frames and cells
 * can contain further frames, so the helpers call each other recursively and hand lists of lines
 * upward. Padding and surplus empty lines are left in on the way and removed at the end by
 * ReportPlainText.
 */
#include "gui/report/report_engine.h"

#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

namespace {

/// Width of a text page; centred and right-aligned paragraphs are placed within it.
constexpr int kLineWidth = 78;
// Limits the padding, not the text: a longer line is printed in full and pushes the cells to its
// right further along.
constexpr qsizetype kMaxColumnWidth = 40;

// Soft line breaks within a paragraph become '\n', at which the callers split.
QString cleaned(QString text)
{
    text.remove(QChar::ObjectReplacementCharacter); // pictures have no text
    text.remove(QChar(0x200B));                     // what stands for an empty value
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

/// Paragraphs set off by space above (headings) get an empty line above in the text too.
constexpr double kSpacedParagraphPx = 8.0;

// Aligns each line on its own: 18 centred characters leave 60 free and get 30 spaces in front,
// right-aligned they get all 60. Lines of 78 characters or more stay as they are and are not
// wrapped.
QStringList blockLines(const QTextBlock& block)
{
    QStringList lines = cleaned(block.text()).split(QLatin1Char('\n'));
    if (block.blockFormat().topMargin() >= kSpacedParagraphPx)
        lines.prepend(QString());
    const Qt::Alignment align = block.blockFormat().alignment();
    for (QString& line : lines) {
        line = line.trimmed();
        const int room = kLineWidth - static_cast<int>(line.size());
        if (room <= 0)
            continue;
        if (align & Qt::AlignHCenter)
            line.prepend(QString(room / 2, QLatin1Char(' ')));
        else if (align & Qt::AlignRight)
            line.prepend(QString(room, QLatin1Char(' ')));
    }
    return lines;
}

// Declared early because cells and frames contain each other.
QStringList frameLines(QTextFrame* frame);

QStringList cellLines(const QTextTableCell& cell)
{
    QStringList lines;
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame())
            lines << frameLines(child);
        else if (it.currentBlock().isValid())
            lines << cleaned(it.currentBlock().text()).split(QLatin1Char('\n'));
    }
    // Alignment inside a cell is dropped, also that of nested frames; tableLines pads every cell
    // on the right instead.
    for (QString& line : lines)
        line = line.trimmed();
    // Trailing empty lines would make the row higher. A cell without text ends up with no lines at
    // all.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Works in two passes, since a column's width must be known before its first row can be padded.
QStringList tableLines(QTextTable* table)
{
    const int rows = table->rows();
    const int columns = table->columns();
    QList<qsizetype> widths(columns, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the same cell for every position it covers, so only its origin
            // counts. Cells across several columns are left out, or their text would widen a
            // single column.
            if (cell.row() != r || cell.column() != c || cell.columnSpan() != 1)
                continue;
            for (const QString& line : cellLines(cell))
                widths[c] = std::max(widths[c], std::min(line.size(), kMaxColumnWidth));
        }

    QStringList out;
    for (int r = 0; r < rows; ++r) {
        QList<QStringList> cells;
        QList<qsizetype> cellWidths;
        qsizetype height = 0;
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = table->cellAt(r, c);
            const int span = std::max(1, cell.columnSpan());
            qsizetype width = 0;
            // A spanning cell also takes the two-space gaps it covers: columns of 10 and 12 give
            // 24, so the next cell still lines up.
            for (int k = c; k < std::min(columns, c + span); ++k)
                width += widths[k] + (k > c ? 2 : 0);
            // A cell reaching down from an upper row prints blank here.
            const QStringList lines = cell.row() == r ? cellLines(cell) : QStringList();
            cells << lines;
            cellWidths << width;
            height = std::max(height, lines.size());
            c += span;
        }
        // The highest cell sets the number of lines, and shorter cells fill up with blanks. A row
        // without any text prints nothing.
        for (qsizetype line = 0; line < height; ++line) {
            QString text;
            for (qsizetype k = 0; k < cells.size(); ++k) {
                if (k > 0)
                    text += QStringLiteral("  ");
                text += cells[k].value(line).leftJustified(cellWidths[k]);
            }
            out << text;
        }
    }
    return out;
}

QStringList frameLines(QTextFrame* frame)
{
    QStringList lines;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child))
                lines << tableLines(table);
            else
                lines << frameLines(child);
        } else if (it.currentBlock().isValid()) {
            lines << blockLines(it.currentBlock());
        }
    }
    return lines;
}

} // namespace

// The result ends in exactly one line break, even for an empty document.
QString ReportPlainText(const QTextDocument& document)
{
    QStringList out;
    for (QString line : frameLines(document.rootFrame())) {
        // Must come before the test for empty lines: a centred empty paragraph or a padded table
        // line may consist of spaces only.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        // One empty line is enough between paragraphs.
        if (line.isEmpty() && (out.isEmpty() || out.last().isEmpty()))
            continue;
        out << line;
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
