/*
 * Checks how ReportTemplate turns HTML into a template and how it words a refusal. parse works on
 * bytes and load on a file; both return nothing and fill the error text when the input is
 * unusable. A good template lists its variables and boxes, and substitute puts the caller's text
 * in their place, which the helper filled makes visible as one string. The tests also pin the
 * bounds on size, nesting, element count and boxes, each from both sides where it matters.
 */
#include "report/report_template.h"

#include "support/file_faults.h"
#include "support/test_marks.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray page(const QByteArray& body)
{
    return "<html><body>" + body + "</body></html>";
}

// Opens all levels first and closes them afterwards. With an empty close it merely repeats open,
// giving elements side by side instead of nested.
QByteArray nested(const QByteArray& open, const QByteArray& close, int depth)
{
    return open.repeated(depth) + close.repeated(depth);
}

// Reports a refusal as a test failure but still returns, as ASSERT cannot be used in a function
// with a result. Callers must check the optional before using it.
std::optional<ReportTemplate> parsed(const QByteArray& data)
{
    QString error;
    std::optional<ReportTemplate> t = ReportTemplate::parse(data, &error);
    EXPECT_TRUE(t.has_value()) << error.toStdString();
    return t;
}

// Shows variables as <Name> and boxes as {boxN:text}, with N the box's index in boxes(). The box
// text is inserted by the last arg call, so a "%1" inside it is not taken for a placeholder.
QString filled(const ReportTemplate& t)
{
    return t.substitute(
        [](const QString& name) { return QLatin1Char('<') + name + QLatin1Char('>'); },
        [](const ReportBox& box, int index) {
            return QStringLiteral("{box%1:%2}").arg(index).arg(box.text);
        });
}

TEST(ReportTemplate, FindsVariablesOnlyInText)
{
    struct Case
    {
        QByteArray body;
        QStringList names;
        QString text; ///< the body after substitution (variables as <Name>)
    };
    // Names are listed per use, so [ZK][ZK] counts twice. A doubled bracket stands for one literal
    // "[", which turns "[[Gereat]" into plain "[Gereat]". Brackets in attributes, comments and
    // style blocks are left alone, as are names with spaces, empty ones, unclosed ones and one of
    // 65 characters.
    const QList<Case> cases = {
        {"<p>[Gereat] [MBAW]</p>", {"Gereat", "MBAW"}, "<p><Gereat> <MBAW></p>"},
        {"<p>[[Gereat]</p>", {}, "<p>[Gereat]</p>"},
        {"<p>a [[ b</p>", {}, "<p>a [ b</p>"},
        {"<p>[ZK][ZK]</p>", {"ZK", "ZK"}, "<p><ZK><ZK></p>"},
        {"<p>[nicht zu] [] [offen</p>", {}, "<p>[nicht zu] [] [offen</p>"},
        {"<p>[Grün_1]</p>", {"Grün_1"}, "<p><Grün_1></p>"},
        {"<p title=\"[Gereat]\">x</p>", {}, "<p title=\"[Gereat]\">x</p>"},
        {"<!-- [Gereat] --><p>y</p>", {}, "<!-- [Gereat] --><p>y</p>"},
        {"<style>p[lang] { }</style><p>[Version]</p>",
         {"Version"},
         "<style>p[lang] { }</style><p><Version></p>"},
        {"<p>1 < 2 [Version]</p>", {"Version"}, "<p>1 < 2 <Version></p>"},
        {"<p>[" + QByteArray(65, 'x') + "]</p>",
         {},
         "<p>[" + QString(65, QLatin1Char('x')) + "]</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const std::optional<ReportTemplate> t = parsed(page(c.body));
        ASSERT_TRUE(t);
        QStringList names;
        for (const ReportVariableUse& v : t->variables())
            names << v.name;
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(filled(*t),
                  QStringLiteral("<html><body>") + c.text + QStringLiteral("</body></html>"));
    }
}

TEST(ReportTemplate, ReadsBoxes)
{
    // Four images but three boxes: only sources starting with "box:" or "frame:" count. Tag case,
    // quoting and attribute order vary on purpose. In the frame, "%0A" decodes to a line break and
    // "&amp;" to "&", so its text becomes two lines.
    const std::optional<ReportTemplate> t =
        parsed(page("<p><img src=\"box:Chart1\" width=\"170\" height=\"62.5\" />"
                    "<img src='logo.png' width='10' height='10'>"
                    "<IMG SRC=\"frame:Chart1%0AHinweis &amp; mehr\" WIDTH=40 HEIGHT=20>"
                    "<img height=\"30\" src=\"box:Chart2\" width=\"100\"></p>"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->boxes().size(), 3);
    const ReportBox& chart = t->boxes()[0];
    EXPECT_EQ(chart.kind, ReportBoxKind::Picture);
    EXPECT_EQ(chart.lines(), QStringList{QStringLiteral("Chart1")});
    EXPECT_DOUBLE_EQ(chart.widthMm, 170.0);
    EXPECT_DOUBLE_EQ(chart.heightMm, 62.5);
    const ReportBox& frame = t->boxes()[1];
    EXPECT_EQ(frame.kind, ReportBoxKind::Frame);
    EXPECT_EQ(frame.lines(),
              (QStringList{QStringLiteral("Chart1"), QStringLiteral("Hinweis & mehr")}));
    EXPECT_DOUBLE_EQ(frame.widthMm, 40.0);
    EXPECT_EQ(t->boxes()[2].text, QStringLiteral("Chart2"));
    // The ordinary picture stays; every box tag is replaced.
    EXPECT_EQ(filled(*t),
              QStringLiteral("<html><body><p>{box0:Chart1}<img src='logo.png' width='10' "
                             "height='10'>{box1:Chart1\nHinweis & mehr}{box2:Chart2}</p>"
                             "</body></html>"));
}

TEST(ReportTemplate, BoxTagsRoundTrip)
{
    // The line break, quotes and percent sign each have a meaning in an attribute or an encoded
    // source, so boxTag has to escape them for parse to restore the same text.
    const QString text = QStringLiteral("Chart2\nzweite \"Zeile\" 100%");
    // A height of 300 mm is the largest accepted; 301 is refused in the next test.
    const QString tag = ReportTemplate::boxTag(ReportBoxKind::Frame, text, 12.5, 300);
    const std::optional<ReportTemplate> t = parsed(page(tag.toUtf8()));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->boxes().size(), 1);
    EXPECT_EQ(t->boxes()[0].kind, ReportBoxKind::Frame);
    EXPECT_EQ(t->boxes()[0].text, text);
    EXPECT_DOUBLE_EQ(t->boxes()[0].widthMm, 12.5);
    EXPECT_DOUBLE_EQ(t->boxes()[0].heightMm, 300.0);
}

TEST(ReportTemplate, RefusesWhatIsNoTemplate)
{
    struct Case
    {
        QByteArray data;
        const char* reason; ///< part of the error text
    };
    const QList<Case> cases = {
        {"", "leer"},
        {"  \n ", "leer"},
        {"Gerät [Gereat]", "keine HTML-Vorlage"},
        {"<html><body><p offen", "Zeile 1"},
        {"<html>\n<body>\n<p class=\"x>", "Zeile 3"},
        {"<html><!-- ohne Ende", "Kommentar"},
        {"<html><style>p {}", "<style>"},
        {page("<img src=\"box:Chart1\">"), "Chart1"},
        {page("<img src=\"box:Chart1\" width=\"0\" height=\"50\">"), "Chart1"},
        {page("<img src=\"box:Chart2\" width=\"170\" height=\"301\">"), "Chart2"},
        {page("<img src=\"box:Chart2\" width=\"abc\" height=\"30\">"), "Chart2"},
        {"<html>\xff\xfe</html>", "UTF-8"},
        {QByteArray(ReportTemplate::kMaxBytes + 1, ' '), "groß"},
        // One argument per placeholder: a "%1" in the box name stays as it is.
        {page("<img src=\"box:Chart%251\" width=\"0\" height=\"50\">"),
         "Box \"Chart%1\": Breite und Höhe müssen zwischen 0 und 300 mm liegen"},
        {page("\n" + nested("<table><tr><td>\n", "</td></tr></table>", 9)),
         "Zeile 10: <table> tiefer als 8 Ebenen verschachtelt"},
        {page(nested("<div>", "</div>", 100000)), "<div> tiefer als 8"},
        {page(nested("<ul><li>", "</li></ul>", 3000)), "<ul> tiefer als 8"},
        {page(nested("<p>x</p>\n", "", 20001)), "mehr als 20000 Elemente"},
    };
    for (const Case& c : cases) {
        // Only the first 60 bytes, since some cases are very large.
        SCOPED_TRACE(c.data.left(60).toStdString());
        QString error;
        EXPECT_FALSE(ReportTemplate::parse(c.data, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
    }
}

TEST(ReportTemplate, NestingWithinTheBoundIsAccepted)
{
    // Eight levels, and closed elements no longer count: twenty tables side by side.
    EXPECT_TRUE(parsed(page(nested("<table><tr><td>", "</td></tr></table>", 8))));
    // 4 nested divs repeated 20 times make 80 elements, but the depth does not exceed 4, so
    // closing a tag must give its level back.
    EXPECT_TRUE(parsed(page(nested("<div>", "</div>", 4).repeated(20) + "<br/>")));
    // 19,990 paragraphs plus html and body make 19,992 elements, just under the limit of 20,000.
    EXPECT_TRUE(parsed(page(nested("<p>x</p>", "", 19990))));
}

TEST(ReportTemplate, SpecialFilesAreNotRead)
{
    QTemporaryDir dir;
    const QString fifoPath = dir.filePath(QStringLiteral("fifo.lrf"));
    const UnansweredFifo fifo(fifoPath);
    ASSERT_TRUE(fifo.made());
    const QString zero = dir.filePath(QStringLiteral("zero.lrf"));
    // The link leads to a device that can be read without end, so the file type has to be checked
    // before any attempt to read the whole content.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    for (const QString& path : {fifoPath, zero}) {
        QString error;
        EXPECT_FALSE(ReportTemplate::load(path, &error));
        // The message names the path the caller passed, here the link and not its target.
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8("keine gewöhnliche Datei")))
            << error.toStdString();
    }
}
KONFIG_POSIX_ONLY(ReportTemplate, SpecialFilesAreNotRead);
KONFIG_FILE_FAULT(ReportTemplate, SpecialFilesAreNotRead);

TEST(ReportTemplate, LoadsFilesAndNamesWhyNot)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(ReportTemplate::load(dir.filePath(QStringLiteral("fehlt.lrf")), &error));
    EXPECT_FALSE(error.isEmpty());

    QFile file(dir.filePath(QStringLiteral("gut.lrf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<!-- Hinweis\n zweite Zeile -->\n<html><body><p>[Gereat]</p></body></html>");
    // Writes out QFile's buffer before load opens the file by name.
    file.close();
    const std::optional<ReportTemplate> t = ReportTemplate::load(file.fileName(), &error);
    ASSERT_TRUE(t);
    // The comment comes back with its markers and inner line break, but without the break that
    // follows it.
    EXPECT_EQ(t->leadingComment(), QStringLiteral("<!-- Hinweis\n zweite Zeile -->"));
    EXPECT_EQ(t->variables().size(), 1);
    EXPECT_EQ(parsed(page("<p>x</p>"))->leadingComment(), QString());
}

TEST(ReportTemplate, ValuesBecomeHtml)
{
    // A CR LF pair gives one break, not two. The breaks are markup while the value's own angle
    // brackets and ampersand are escaped, so a value cannot add tags to the report.
    EXPECT_EQ(ReportTemplate::valueHtml(QStringLiteral("<a & b>\r\nzwei\ndrei")),
              QStringLiteral("&lt;a &amp; b&gt;<br />zwei<br />drei"));
    EXPECT_EQ(ReportTemplate::valueHtml(QString()), QString());
}

TEST(ReportTemplate, BoxesAreBoundedInNumberAndAreaByAFixtureEach)
{
    const QString fixtures = QStringLiteral(KONFIG_SOURCE_DIR "/tests/report/templates/");
    const struct
    {
        const char* file;
        const char* why;
    } cases[] = {
        {"too_many_boxes.lrf", "mehr als 24 Boxen"},
        {"boxes_too_large.lrf", "die Boxen sind zusammen größer als 124.740 mm²"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        EXPECT_FALSE(ReportTemplate::load(fixtures + QLatin1String(c.file), &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << error.toStdString();
    }
    // As many boxes as allowed, as large together as allowed: accepted.
    QByteArray atTheBounds = "<html><body>";
    // Each box covers 297 * 17.5 = 5,197.5 mm², and 24 of them make exactly the 124,740 mm² named
    // above. Both limits therefore include their own value.
    for (int i = 0; i < ReportTemplate::kMaxBoxes; ++i)
        atTheBounds += "<img src=\"box:Chart1\" width=\"297\" height=\"17.5\" />";
    atTheBounds += "</body></html>";
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::parse(atTheBounds, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->boxes().size(), ReportTemplate::kMaxBoxes);
}

TEST(ReportTemplate, ALoadedTemplatesPicturesComeFromItsFolder)
{
    QString error;
    const QString file = QStringLiteral(KONFIG_SOURCE_DIR "/tests/report/templates/pictures.lrf");
    const std::optional<ReportTemplate> loaded = ReportTemplate::load(file, &error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(loaded->folder(), QFileInfo(file).absolutePath());
    // This local hides the helper of the same name. Parsed bytes have no file behind them, so the
    // folder stays empty, and ReadTemplatePicture refuses pictures for an empty folder.
    const std::optional<ReportTemplate> parsed =
        ReportTemplate::parse("<html><body></body></html>", &error);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->folder().isEmpty());
}

} // namespace
