/*
 * Runs the report command of konfig-cli on a small configuration file and checks the text or PDF
 * it writes, its exit codes and its messages. The fixture puts becken.kez into a fresh temporary
 * folder before each test, and the tests write their reports beside it. One test runs a copy of
 * the program from that folder, so that it finds a damaged language catalogue there. The last test
 * passes the same XDG_DATA_HOME to its runs, which therefore share one history that starts empty
 * and then gains an entry.
 */
#include "support/cli_run.h"
#include "support/pdf_text.h"
#include "support/test_marks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// gtest builds a new object for each test, so no test sees the files of another, and the folder is
// deleted together with the object.
class ReportCommand : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The local QFile closes at the end of SetUp, which puts the bytes on disk before a test
        // starts the tool as another process.
        QFile kez(m_kez);
        ASSERT_TRUE(kez.open(QIODevice::WriteOnly));
        kez.write("[Prog]\nType=Konfigsoftware\nVersion=0.0.0.7\n\n[Device]\nMessbereich=0\n"
                  "Zellenkonstante=0\n\n[ANALOG1]\nQuelle=0\nScale=1\n");
    }

    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Must stay declared before m_kez, whose initialiser calls m_dir.filePath(): members are
    // initialised in the order of their declaration.
    QTemporaryDir m_dir;
    QString m_kez = m_dir.filePath(QStringLiteral("becken.kez"));
};

// The extension given to -o chooses the format: b.txt is read back as text, b.pdf must start with
// the PDF signature. The template named on stdout shows how type and language pick it: type 9 with
// "en" gives wox_lf_2i_en.lrf, and type 1 without --lang gives vkt_lf_led_de.lrf. The two runs
// also place --type after and before the command word.
TEST_F(ReportCommand, WritesTheReportOfAFile)
{
    const CliRun txt =
        runCli({"report", "--type", "9", m_kez, "--lang", "en", "-o", file("b.txt")});
    ASSERT_EQ(txt.exitCode, 0) << txt.err.toStdString();
    EXPECT_TRUE(
        txt.text.contains(QDir::toNativeSeparators(QStringLiteral("reports/wox_lf_2i_en.lrf"))))
        << txt.text.toStdString();
    QFile text(file("b.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(report.contains(QStringLiteral("WOX40")));
    EXPECT_TRUE(report.contains(QStringLiteral("0..200mS")));
    EXPECT_TRUE(report.contains(QStringLiteral("becken.kez")));
    EXPECT_TRUE(report.contains(QStringLiteral("4..20mA")));
    EXPECT_FALSE(report.contains(QStringLiteral("Var n/f:")));

    const CliRun pdf = runCli({"--type=1", "report", m_kez, "-o", file("b.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    EXPECT_TRUE(
        pdf.text.contains(QDir::toNativeSeparators(QStringLiteral("reports/vkt_lf_led_de.lrf"))));
    QFile out(file("b.pdf"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(4) == "%PDF");
}

// Each line breaks one rule: no --type, no -o, an extension that is no report format, a
// three-letter language, two input files, an unknown option. All must end with 2 and the usage
// line of report.
TEST_F(ReportCommand, RefusesWrongUse)
{
    const QList<QStringList> usage = {
        {"report", m_kez, "-o", file("a.pdf")},
        {"report", "--type", "9", m_kez},
        {"report", "--type", "9", m_kez, "-o", file("a.doc")},
        {"report", "--type", "9", m_kez, "--lang", "eng", "-o", file("a.pdf")},
        {"report", "--type", "9", m_kez, m_kez, "-o", file("a.pdf")},
        {"report", "--type", "9", m_kez, "--farbe", "-o", file("a.pdf")},
    };
    for (const QStringList& arguments : usage) {
        const CliRun r = runCli(arguments);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: konfig-cli report")));
    }
    // This line is well formed and only its input does not exist, so it ends with 1 instead of 2
    // and names the file.
    const CliRun missing =
        runCli({"report", "--type", "9", file("fehlt.kez"), "-o", file("a.pdf")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("fehlt.kez")));
    // Checked last, because it covers the missing input as well as the usage cases that name a.pdf
    // as their output.
    EXPECT_FALSE(QFile::exists(file("a.pdf")));
}

// A catalogue that cannot be parsed costs only the translation: the report still succeeds with 0,
// and stderr gives the catalogue's path and the position of the error.
TEST_F(ReportCommand, ABrokenCatalogueIsNamedWithTheReason)
{
    // The tool looks for catalogues beside itself: a copy of it with a folder of its own.
    const QString program = placeCli(m_dir.path());
    ASSERT_FALSE(program.isEmpty());
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("languages"));
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("reports"));
    const QString reports = QStringLiteral(KONFIG_BUILD_DIR "/reports");
    // The copied program needs the templates too. Without them the report could fail for a reason
    // that has nothing to do with the catalogue.
    for (const QString& name : QDir(reports).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(reports + '/' + name, file("reports/") + name));
    const QString catalogue = file("languages/konfigsoftware.eb.po");
    QFile po(catalogue);
    ASSERT_TRUE(po.open(QIODevice::WriteOnly));
    // The quote is never closed on the first line, hence the ":1:" expected in the message.
    po.write("msgid \"kaputt\n");
    po.close();

    const QStringList arguments = {"report", "--type", "9",  m_kez,
                                   "--lang", "eb",     "-o", file("b.txt")};
    const CliRun run = runProgram(program, arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains(QDir::toNativeSeparators(catalogue) + QStringLiteral(" cannot be read: ")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("konfigsoftware.eb.po:1:")))
        << run.err.toStdString();
    // A catalogue that exists but is broken must not be reported as absent.
    EXPECT_FALSE(run.err.contains(QStringLiteral("no catalogue"))) << run.err.toStdString();
}

} // namespace

// Every page of a report carries the history's head and its number, so a history rewritten
// after the printout shows against it. The history is put in a folder of its own through
// XDG_DATA_HOME.
TEST_F(ReportCommand, EveryPageCarriesTheHistorysHead)
{
    const QHash<QString, QString> own = {{QStringLiteral("XDG_DATA_HOME"), m_dir.path()}};
    // Has to run before the read below, while the history is still empty. It must not add an entry
    // itself, or the read would no longer be entry #1 in the PDF.
    const CliRun none = runCli({"--type", "9", "report", m_kez, "-o", file("none.txt")}, own);
    ASSERT_EQ(none.exitCode, 0) << none.err.toStdString();
    QFile empty(file("none.txt"));
    ASSERT_TRUE(empty.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(empty.readAll()).contains(QStringLiteral("Verlauf: noch kein Eintrag")));

    // The read from the simulated transmitter is what puts the first entry into the history.
    ASSERT_EQ(runCli({"--simulate=9", "read", "-o", file("read.kez")}, own).exitCode, 0);
    const CliRun verified = runCli({"history", "verify"}, own);
    ASSERT_EQ(verified.exitCode, 0) << verified.err.toStdString();
    // The head is the last word of the first output line. With no output value(0) is an empty
    // string, so the length check of 64 characters stops the test instead of an index out of
    // range.
    const QString head = verified.out.value(0).section(QLatin1Char(' '), -1);
    ASSERT_EQ(head.size(), 64) << verified.text.toStdString();

    const CliRun pdf = runCli({"--type", "9", "report", m_kez, "-o", file("head.pdf")}, own);
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    const QString text = testsupport::pdfText(file("head.pdf"));
    // An empty text stops the test here, so that a missing pdftotext is not mistaken for a report
    // without the head.
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) is needed";
    EXPECT_TRUE(
        text.contains(QStringLiteral("Verlauf: Kopf %1 (Eintrag #1, Kettenplatz 1)").arg(head)))
        << text.toStdString();
    // The total number of pages is left open, so a longer or shorter report layout does not break
    // the test.
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 von "))) << text.toStdString();
}
KONFIG_POSIX_ONLY(ReportCommand, EveryPageCarriesTheHistorysHead);
