/*
 * Checks which picture sources ReadTemplatePicture will read for a report template. The test lays
 * out a template folder with good files, links, a FIFO and an oversized file, puts a foreign
 * picture next to that folder, and then asks for each source in turn. A source yields either the
 * file's bytes or nothing plus a reason.
 */
#include "report/report_pictures.h"

#include "support/file_faults.h"
#include "support/test_marks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

TEST(ReportPictures, OnlyRegularFilesInsideTheTemplatesFolderAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("vorlagen"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/bilder")));
    // An ASSERT inside a lambda leaves only the lambda, so a failed open marks the test as failed
    // but does not end it. The QFile closes on return, which writes the bytes out.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(folder + QStringLiteral("/logo.png"), "eigenes Bild");
    write(folder + QStringLiteral("/bilder/logo.png"), "eigenes Bild im Unterordner");
    // Lies directly beside the template folder, so "../privat.png" would reach an existing file if
    // it were followed.
    const QString outside = dir.filePath(QStringLiteral("privat.png"));
    write(outside, "fremdes Bild");
    // 5 * 1024 * 1024 = 5,242,880 bytes: a regular file inside the folder, refused for its size.
    write(folder + QStringLiteral("/riesig.png"), QByteArray(5 * 1024 * 1024, 'x'));
    // Two links with opposite outcomes: this one leads out of the folder and is refused, the next
    // one ends at a file inside it and is read.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link.png")));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/logo.png"),
                            folder + QStringLiteral("/bilder/innen.png")));
    // Opening a FIFO for reading normally waits for a writer, so a reader that did not check the
    // file type first could hang here.
    const UnansweredFifo fifo(folder + QStringLiteral("/fifo.png"));
    ASSERT_TRUE(fifo.made());

    const struct
    {
        QString source;
        const char* read; ///< nullptr: refused
    } cases[] = {
        {QStringLiteral("logo.png"), "eigenes Bild"},
        {QStringLiteral("./logo.png"), "eigenes Bild"},
        {QStringLiteral("bilder/logo.png"), "eigenes Bild im Unterordner"},
        {QStringLiteral("bilder/innen.png"), "eigenes Bild"},
        {outside, nullptr},
        {QUrl::fromLocalFile(outside).toString(), nullptr},
        {QStringLiteral("../privat.png"), nullptr},
        {QStringLiteral("bilder/../../privat.png"), nullptr},
        {QStringLiteral("%2e%2e/privat.png"), nullptr},
        {QStringLiteral("bilder\\..\\..\\privat.png"), nullptr},
        {QStringLiteral("link.png"), nullptr},
        {QStringLiteral("fifo.png"), nullptr},
        {QStringLiteral("riesig.png"), nullptr},
        {QStringLiteral("fehlt.png"), nullptr},
        {QStringLiteral("bilder"), nullptr},
        {QStringLiteral("http://bilder.example.invalid/logo.png"), nullptr},
        {QStringLiteral("qrc:/icons/16.png"), nullptr},
        {QStringLiteral("data:image/png;base64,iVBORw0KGgo="), nullptr},
        {QStringLiteral("C:/Windows/logo.png"), nullptr},
        {QStringLiteral("//server/share/logo.png"), nullptr},
        {QStringLiteral("/dev/zero"), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        QString why;
        const std::optional<QByteArray> bytes = ReadTemplatePicture(folder, QUrl(c.source), &why);
        if (c.read) {
            // Stops before the dereference below and shows the reason given for the refusal.
            ASSERT_TRUE(bytes) << why.toStdString();
            EXPECT_EQ(*bytes, QByteArray(c.read));
        } else {
            EXPECT_FALSE(bytes);
            // A refusal must also say why.
            EXPECT_FALSE(why.isEmpty());
        }
    }
    // A template without a folder of its own (one in memory) shows no picture at all.
    EXPECT_FALSE(ReadTemplatePicture(QString(), QUrl(QStringLiteral("logo.png"))));
}
KONFIG_POSIX_ONLY(ReportPictures, OnlyRegularFilesInsideTheTemplatesFolderAreRead);
KONFIG_FILE_FAULT(ReportPictures, OnlyRegularFilesInsideTheTemplatesFolderAreRead);

} // namespace
