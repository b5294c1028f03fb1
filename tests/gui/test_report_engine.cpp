/*
 * Takes report templates from HTML to a laid-out document and checks the painted pages, the plain
 * text, the PDF and the error texts. Fragments of HTML go through prepareHtml, which parses them
 * and calls PreparedReport::prepare; tests about files, limits and pictures write or pick a
 * template on disk and call prepareFile. Callbacks supply variable values and box pictures, so a
 * test decides what ends up in the report. Written files live in a QTemporaryDir local to the test
 * and go with it.
 */
#include "gui/report/report_engine.h"

#include "gui/picture_colour.h"
#include "support/file_faults.h"
#include "support/test_marks.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace {

// A template that does not parse is recorded as a failure without ending the test, and the result
// is null, so callers assert the pointer before using it. body must be a fragment, as the html and
// body tags are added here.
std::unique_ptr<PreparedReport> prepareHtml(const QByteArray& body,
                                            const ReportCallbacks& callbacks, double dpi = 300.0)
{
    QString error;
    const std::optional<ReportTemplate> t =
        ReportTemplate::parse("<html><body>" + body + "</body></html>", &error);
    EXPECT_TRUE(t) << error.toStdString();
    return t ? PreparedReport::prepare(*t, callbacks, dpi) : nullptr;
}

ReportCallbacks echoValues()
{
    ReportCallbacks c;
    c.value = [](const QString& name) {
        // One value carries a CRLF and HTML characters, so it shows both that line breaks are
        // normalised and that values are inserted as text, not as markup.
        if (name == QLatin1String("Block"))
            return QStringLiteral("erste\r\nzweite & <dritte>");
        return QStringLiteral("=") + name;
    };
    return c;
}

TEST(PreparedReport, ReplacesVariablesAsText)
{
    // A doubled opening bracket stands for a literal one: [[Gereat] comes out as [Gereat], and the
    // callback's value does not appear there.
    const auto report = prepareHtml("<p>Gerät: [Gereat] [[Gereat]</p><p>[Block]</p>", echoValues());
    ASSERT_TRUE(report);
    // Paragraphs with space between them are apart by an empty line.
    EXPECT_EQ(report->plainText(),
              QStringLiteral("Gerät: =Gereat [Gereat]\n\nerste\nzweite & <dritte>\n"));
    EXPECT_EQ(report->pageCount(), 1);
}

TEST(PreparedReport, AsksForEveryBoxBeforeLayout)
{
    QList<QStringList> asked;
    ReportCallbacks callbacks = echoValues();
    callbacks.enterRect = [&](const QStringList& lines, PreparedBox& box) {
        asked << lines;
        // lines is empty for the box without a name, and value(0) then gives an empty string where
        // an index would be out of range.
        if (box.box.kind == ReportBoxKind::Picture && lines.value(0) == QLatin1String("Bild")) {
            box.picture = QImage(qRound(box.sizePx.width()), qRound(box.sizePx.height()),
                                 QImage::Format_RGB32);
            box.picture.fill(Qt::red);
        }
    };
    const auto report =
        prepareHtml("<p><img src=\"box:Bild\" width=\"50.8\" height=\"25.4\" /></p>"
                    "<p><img src=\"frame:Bild%0Azwei\" width=\"20\" height=\"10\" /></p>"
                    "<p><img src=\"box:\" width=\"20\" height=\"10\" /></p>",
                    callbacks, 600.0);
    ASSERT_TRUE(report);
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], QStringList{QStringLiteral("Bild")});
    EXPECT_EQ(asked[1], (QStringList{QStringLiteral("Bild"), QStringLiteral("zwei")}));
    EXPECT_TRUE(asked[2].isEmpty());
    EXPECT_EQ(report->pictureCount(), 1);

    const PreparedBox& box = report->boxes()[0];
    const double dpi = PreparedReport::screenDpi();
    EXPECT_DOUBLE_EQ(box.screenDpi, dpi);
    EXPECT_DOUBLE_EQ(box.printerDpi, 600.0);
    EXPECT_NEAR(box.sizePx.width(), 2.0 * dpi, 1e-6); // 50.8 mm = 2 inches
    EXPECT_NEAR(box.sizePx.height(), dpi, 1e-6);

    // The picture lands on the page at the box's place: red pixels in the rendered page.
    QImage page(400, 566, QImage::Format_RGB32);
    QPainter painter(&page);
    report->paintPage(painter, 0, QRectF(0, 0, 400, 566));
    painter.end();
    // The box covers about 96.7 by 48.4 pixels, some 4679 in area. Smoothing can leave blended
    // pixels along its edges that are not pure red, and a ring one pixel wide is about 290, within
    // the tolerance of 400.
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += page.pixelColor(x, y) == QColor(Qt::red);
    // 2 inches of 8.27 on a 400 pixel wide page, by 1 inch.
    EXPECT_NEAR(red, (400 * 2 / 8.27) * (400 / 8.27), 400);
}

TEST(PreparedReport, TablesBecomeAlignedColumns)
{
    const auto report = prepareHtml("<p>Kopf</p><table><tr><td>Gerät</td><td>[Gereat]</td></tr>"
                                    "<tr><td>Konfigurationsdatei</td><td>[Block]</td></tr></table>",
                                    echoValues());
    ASSERT_TRUE(report);
    const QStringList lines = report->plainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Kopf"));
    // The first column is as wide as its longest cell, 19 characters, plus two spaces, so the
    // second starts at column 21 counted from 0; Gerät with 5 characters gets 16 spaces.
    EXPECT_EQ(lines[1], QStringLiteral("Gerät                =Gereat"));
    EXPECT_EQ(lines[2], QStringLiteral("Konfigurationsdatei  erste"));
    // A line break inside a value continues in its own column, with the first one left blank.
    EXPECT_EQ(lines[3], QStringLiteral("                     zweite & <dritte>"));
}

TEST(PreparedReport, AnEmptyValueKeepsTheSpaceAboveTheNextParagraph)
{
    // An empty last cell once let the heading below the table lose its space above.
    const QByteArray body = "<table><tr><td>Datei</td><td>[Filename]</td></tr></table>"
                            "<p style=\"margin:14px 0 0 0;\">Messung</p>";
    // Index 0 holds the heading's position with a filled cell, index 1 with an empty one; the
    // heading must not move between them.
    QList<double> headingTops;
    for (const QString& value : {QStringLiteral("anlage.kez"), QString()}) {
        ReportCallbacks callbacks;
        callbacks.value = [value](const QString&) { return value; };
        const auto report = prepareHtml(body, callbacks);
        ASSERT_TRUE(report);
        const QTextBlock heading = report->document().lastBlock();
        ASSERT_EQ(heading.text(), QStringLiteral("Messung"));
        headingTops << report->document().documentLayout()->blockBoundingRect(heading).top();
        // A zero-width space would be invisible in the exported text but still upset searches and
        // comparisons.
        EXPECT_FALSE(report->plainText().contains(QChar(0x200B)));
    }
    EXPECT_DOUBLE_EQ(headingTops[1], headingTops[0]);
}

TEST(PreparedReport, BreaksPagesAndWritesFiles)
{
    const auto report =
        prepareHtml("<p>eins</p><p style=\"page-break-before:always\">zwei</p>", echoValues());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->pageCount(), 2);
    EXPECT_NEAR(report->pageSize().width() / report->pageSize().height(), 210.0 / 297.0, 1e-3);

    QTemporaryDir dir;
    QString error;
    const QString pdf = dir.filePath(QStringLiteral("bericht.pdf"));
    ASSERT_TRUE(report->exportPdf(pdf, &error)) << error.toStdString();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // The character after the name matters: without it the count would also take in /Type /Pages,
    // the node of the page tree.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page "),
              2);

    const QString txt = dir.filePath(QStringLiteral("bericht.txt"));
    ASSERT_TRUE(report->exportText(txt, &error));
    QFile text(txt);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), QByteArray("eins\n\nzwei\n"));

    // The folder fehlt is never created, so both exports fail; error is cleared before each so
    // that an old text cannot pass for a new one.
    const QString nowhere = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
    error.clear();
    EXPECT_FALSE(report->exportPdf(nowhere, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(report->exportText(dir.filePath(QStringLiteral("fehlt/bericht.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PreparedReport, AFileThatIsNoTemplateGivesAnError)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(
        PreparedReport::prepareFile(dir.filePath(QStringLiteral("fehlt.lrf")), {}, &error));
    EXPECT_FALSE(error.isEmpty());

    QFile broken(dir.filePath(QStringLiteral("kaputt.lrf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The picture box has no width or height, and the message has to name it so the user can find
    // it in the template.
    broken.write("<html><body><img src=\"box:Chart1\"></body></html>");
    broken.close();
    error.clear();
    EXPECT_FALSE(PreparedReport::prepareFile(broken.fileName(), {}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Chart1"))) << error.toStdString();
}

// Ends in a slash because file names are appended directly; the macro must be a string literal to
// join the one after it.
const QString kFixtures = QStringLiteral(KONFIG_SOURCE_DIR "/tests/report/templates/");

TEST(PreparedReport, PagesAndTextAreBoundedByAFixtureEach)
{
    const struct
    {
        const char* file;
        const char* why;
    } cases[] = {
        {"too_many_pages.lrf", "mehr als 30 Seiten"},
        {"picture_too_high.lrf", "mehr als 30 Seiten"},
        {"too_much_text.lrf", "mehr als 100.000 Zeichen Text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        EXPECT_FALSE(PreparedReport::prepareFile(kFixtures + QLatin1String(c.file), {}, &error));
        EXPECT_EQ(error, QString::fromLatin1(c.why));
    }
    // A paragraph of 4.1 MB, the largest file read, is refused before it is laid out.
    QTemporaryDir dir;
    QFile huge(dir.filePath(QStringLiteral("riesig.lrf")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // With the tags this makes 4,100,033 bytes, about 41 times the permitted text length.
    huge.write("<html><body><p>" + QByteArray(4100000, 'x') + "</p></body></html>");
    huge.close();
    QString error;
    EXPECT_FALSE(PreparedReport::prepareFile(huge.fileName(), {}, &error));
    EXPECT_EQ(error, QStringLiteral("mehr als 100.000 Zeichen Text"));
}

TEST(PreparedReport, PicturesComeOnlyFromTheTemplatesOwnFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("vorlagen"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/bilder")));
    // Green marks pictures the template may use and red those it may not, so red in the output
    // proves a leak. The assertion inside returns from the lambda, not from the test.
    const auto picture = [](const QString& path, const QColor& colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    };
    picture(folder + QStringLiteral("/logo.png"), Qt::green);
    picture(folder + QStringLiteral("/bilder/logo.png"), Qt::green);
    const QString outside = dir.filePath(QStringLiteral("draussen.png"));
    picture(outside, Qt::red);
    const QString secret = dir.filePath(QStringLiteral("privat/geheim.png"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("privat"))));
    picture(secret, Qt::red);
    // The owner can still read this file, so file permissions alone do not explain a refusal.
    QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link.png")));
    // Opening a named pipe for reading normally waits for a writer, so a loader that tried it
    // could hang.
    const UnansweredFifo fifo(folder + QStringLiteral("/fifo.png"));
    ASSERT_TRUE(fifo.made());

    QFile fixture(kFixtures + QStringLiteral("pictures.lrf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The fixture is copied because relative picture names resolve against the folder of the
    // template, here vorlagen.
    QFile copy(folder + QStringLiteral("/default.lrf"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(fixture.readAll().replace("@PRIVATE@", secret.toUtf8()));
    copy.close();

    QString error;
    const std::unique_ptr<PreparedReport> report =
        PreparedReport::prepareFile(copy.fileName(), echoValues(), &error);
    ASSERT_TRUE(report) << error.toStdString();
    // The cast drops the const from document(); the object still belongs to report, which must
    // outlive this reference.
    auto& document = const_cast<ReportDocument&>(report->document());
    for (const char* own : {"logo.png", "bilder/logo.png", "./logo.png"})
        EXPECT_EQ(PictureColour(document, QString::fromLatin1(own)), QColor(Qt::green)) << own;
    for (const QString& foreign :
         {secret, QStringLiteral("file://") + secret, QStringLiteral("../draussen.png"),
          QStringLiteral("bilder/../../draussen.png"), QStringLiteral("%2e%2e/draussen.png"),
          QStringLiteral("link.png"), QStringLiteral("fifo.png"),
          QStringLiteral("http://bilder.example.invalid/logo.png"),
          QStringLiteral("qrc:/icons/16.png")})
        EXPECT_NE(PictureColour(document, foreign), QColor(Qt::red)) << foreign.toStdString();

    // Drawn and written, the report holds no red anywhere.
    QImage page(420, 594, QImage::Format_RGB32);
    // A new QImage has undefined contents, and leftover bytes could read as red.
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        report->paintPage(painter, 0, QRectF(page.rect()));
    }
    // ASSERT stops at the first red pixel instead of reporting up to 249,480 of them.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            ASSERT_NE(page.pixelColor(x, y), QColor(Qt::red)) << x << "," << y;
    EXPECT_TRUE(report->exportPdf(dir.filePath(QStringLiteral("bericht.pdf")), &error))
        << error.toStdString();
}
KONFIG_POSIX_ONLY(PreparedReport, PicturesComeOnlyFromTheTemplatesOwnFolder);
KONFIG_FILE_FAULT(PreparedReport, PicturesComeOnlyFromTheTemplatesOwnFolder);

} // namespace
