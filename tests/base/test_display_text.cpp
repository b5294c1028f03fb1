#include "base/display_text.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayText, ControlAndReorderingCharactersAreEscapedEverythingElseStays)
{
    struct Case
    {
        const char* what;
        QString text;
        const char* oneLine;
        const char* lines;
    };
    const std::vector<Case> cases = {
        {"plain", QString::fromUtf8("Grün <b>&amp;</b> [*] C:\\x"), "Grün <b>&amp;</b> [*] C:\\x",
         "Grün <b>&amp;</b> [*] C:\\x"},
        {"terminal colour", QStringLiteral("a\x1b[31mb\x1b[0m"), "a\\x1B[31mb\\x1B[0m",
         "a\\x1B[31mb\\x1B[0m"},
        {"bell, NUL and DEL", QString::fromLatin1("x\x07y\0z\x7f", 6), "x\\x07y\\x00z\\x7F",
         "x\\x07y\\x00z\\x7F"},
        {"line breaks and tab", QStringLiteral("a\r\nb\tc\rd"), "a\\r\\nb\\tc\\rd",
         "a\\r\nb\tc\\rd"},
        {"C1 control", QString(QChar(0x9b)) + QStringLiteral("2J"), "\\u009B2J", "\\u009B2J"},
        {"right-to-left override and isolate", QString::fromUtf8("abc\u202Efed\u2066x\u2069"),
         "abc\\u202Efed\\u2066x\\u2069", "abc\\u202Efed\\u2066x\\u2069"},
        {"line and paragraph separators", QString::fromUtf8("a\u2028b\u2029c"), "a\\u2028b\\u2029c",
         "a\\u2028b\\u2029c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EscapeControlCharacters(c.text), QString::fromUtf8(c.oneLine));
        EXPECT_EQ(EscapeControlCharacters(c.text, LineBreaks::Keep), QString::fromUtf8(c.lines));
    }
}

} // namespace

namespace {

TEST(DisplayText, CredentialsInWebAddressesAreHidden)
{
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"https://techniker:geheim@download.example/setup.exe",
         "https://***@download.example/setup.exe"},
        {"https://download.example/x?token=abc123&lang=de",
         "https://download.example/x?token=***&lang=***"},
        {"base = https://user@host.example:8443#access_token=xyz kept",
         "base = https://***@host.example:8443#*** kept"},
        {"ftp://a:b@h/ and http://h/?k", "ftp://***@h/ and http://h/?k"},
        {"https://download.kez.example", "https://download.kez.example"},
        {"file:///home/t/a@b.kez", "file:///home/t/a@b.kez"},
        {"C:\\Users\\t\\a.kez, t@example.org", "C:\\Users\\t\\a.kez, t@example.org"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HideUrlCredentials(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown))
            << c.text;
}

} // namespace
