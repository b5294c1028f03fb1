#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// The two kinds of box a template can place: a picture box receives a picture while the
/// report is prepared; a frame box prints its text in a frame.
enum class ReportBoxKind { Picture, Frame };

/// One box of a template: <img src="box:TEXT" width="W" height="H"> (picture) or
/// <img src="frame:TEXT" ...> (frame), W and H in millimetres, TEXT percent-encoded.
struct ReportBox
{
    ReportBoxKind kind = ReportBoxKind::Picture;
    QString text; ///< decoded; lines separated by "\n"
    double widthMm = 0.0;
    double heightMm = 0.0;
    qsizetype begin = 0; ///< the <img> tag's place in the source text
    qsizetype end = 0;

    /// The box text's lines; the first is what the box callback looks at.
    QStringList lines() const;
};

/// A variable [Name] in the template's text.
struct ReportVariableUse
{
    QString name;
    qsizetype begin = 0; ///< the "[" in the source text
    qsizetype end = 0;   ///< one past the "]"
};

/// Rows a template repeats: every table row that uses a variable beginning with `prefix`
/// ("Eintrag_") is printed `count` times, its row variables filled by `value(name, row)`.
struct ReportRows
{
    QString prefix;
    int count = 0;
    /// The text of a row variable, already HTML.
    std::function<QString(const QString& name, int row)> value;
};

/// A report template (*.lrf): a rich-text HTML document. In its text, [Name] is a variable
/// (letters, digits and "_", at most 64), "[[" prints "["; any other "[" prints as it is.
/// Tags, comments and style sheets are never searched for variables.
class ReportTemplate
{
  public:
    /// Largest template accepted; real ones are a few kilobytes.
    static constexpr qsizetype kMaxBytes = 4 * 1024 * 1024;
    /// Largest box side in millimetres: an A4 page is 297 mm high, and a larger box would
    /// only cost memory when its picture is drawn.
    static constexpr double kMaxBoxMm = 300.0;
    /// Deepest nesting of tables, divs, lists and quotes: the shipped templates use 2.
    static constexpr int kMaxNesting = 8;
    /// Most elements (opening tags): the shipped templates have about 150.
    static constexpr int kMaxElements = 20000;
    /// Most picture and frame boxes: the shipped templates have 2. Each picture box is drawn
    /// at print resolution, a few megabytes each.
    static constexpr int kMaxBoxes = 24;
    /// Largest area of all boxes together, in square millimetres: two A4 pages of pictures.
    static constexpr double kMaxBoxAreaMm2 = 2 * 210.0 * 297.0;

    /// Reads a template from UTF-8 text. Without a result, `error` says why in one line.
    /// Box sides must lie in 0..maxBoxSide (exclusive 0), in the unit of the text.
    [[nodiscard]] static std::optional<ReportTemplate> parse(const QByteArray& data, QString* error,
                                                             double maxBoxSide = kMaxBoxMm);
    /// Reads a template file; an unreadable file is an error as well. The template's folder
    /// is the file's.
    [[nodiscard]] static std::optional<ReportTemplate> load(const QString& path, QString* error);

    /// The folder whose files the template's ordinary pictures may show (ReadTemplatePicture);
    /// empty: none.
    const QString& folder() const { return m_folder; }
    void setFolder(const QString& folder) { m_folder = folder; }

    const QString& html() const { return m_html; }
    const QList<ReportVariableUse>& variables() const { return m_variables; }
    const QList<ReportBox>& boxes() const { return m_boxes; }
    /// The comment the file begins with ("<!-- ... -->"), empty when none.
    QString leadingComment() const;

    /// The HTML with every variable replaced by value(name) (already HTML), every "[[" by "["
    /// and every box tag by boxTag(box, index); with `rows`, the rows it names repeated.
    QString substitute(const std::function<QString(const QString&)>& value,
                       const std::function<QString(const ReportBox&, int)>& boxTag,
                       const ReportRows* rows = nullptr) const;
    /// The HTML with only the box tags replaced.
    QString rewriteBoxes(const std::function<QString(const ReportBox&, int)>& boxTag) const;

    /// An <img> tag for a box, its sizes in whatever unit the caller works in.
    static QString boxTag(ReportBoxKind kind, const QString& text, double width, double height);
    /// Turns a value into HTML: escaped, with line breaks as <br>.
    static QString valueHtml(const QString& value);

    /// Whether a variable is a row variable of the rows with `prefix`.
    static bool isRowVariable(const QString& name, const QString& prefix);

  private:
    QString replace(const std::function<QString(const QString&)>* value,
                    const std::function<QString(const ReportBox&, int)>& boxTag,
                    const ReportRows* rows) const;
    /// The table rows that hold row variables of `prefix`, outermost, in source order.
    QList<QPair<qsizetype, qsizetype>> repeatedRows(const QString& prefix) const;

    QString m_html;
    QString m_folder;
    QList<ReportVariableUse> m_variables;
    QList<ReportBox> m_boxes;
    QList<qsizetype> m_escapes;                ///< the first "[" of every "[["
    QList<QPair<qsizetype, qsizetype>> m_rows; ///< every table row, "<tr" to "</tr>"
};
