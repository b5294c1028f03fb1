// What a file says reaches the terminal as text: konfig-cli prints its control characters
// escaped, so an escape sequence in a file can neither recolour nor retitle nor clear it.

#include "support/cli_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Clears the screen, sets the terminal's title and rings the bell.
const QByteArray kSequence = "\x1b[2J\x1b]0;owned\x07";
const QString kShown = QStringLiteral("\\x1B[2J\\x1B]0;owned\\x07");

TEST(CliOutsideText, ControlCharactersOfAFileArePrintedEscaped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString delay = write("delay.kez", "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n"
                                             "[OPTO1]\r\nVerzEin=1" +
                                                 kSequence + "\r\n");
    const QString version =
        write("version.kez", "[Prog]\r\nType=Konfigsoftware\r\nVersion=" + kSequence + "\r\n");
    const QString type = write("type.kez", "[Prog]\r\nType=" + kSequence + "\r\n");

    const struct
    {
        const char* what;
        QString file;
        int exitCode;
        QString expected; ///< in standard output or standard error
    } cases[] = {
        {"a text field in show", delay, 0, QStringLiteral("OPTO1.VerzEin=1") + kShown},
        {"the version warning", version, 0, QStringLiteral("Version der Konfig: ") + kShown},
        {"the device type", type, 1, QString::fromUtf8("Nicht unterstütztes Gerät ") + kShown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run =
            runCli({QStringLiteral("show"), QStringLiteral("--type"), QStringLiteral("3"), c.file});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.text.contains(c.expected) || run.err.contains(c.expected))
            << run.text.toStdString() << run.err.toStdString();
        EXPECT_FALSE(run.text.contains(QChar(0x1b)));
        EXPECT_FALSE(run.err.contains(QChar(0x1b)));
        EXPECT_FALSE(run.err.contains(QChar(0x07)));
    }
}

} // namespace
