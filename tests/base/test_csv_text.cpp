#include "base/csv_text.h"

#include <gtest/gtest.h>

// The one CSV writer of the program (the comparison and the history): a field is quoted when it
// would otherwise end a cell or a line.
TEST(CsvText, QuotesWhatWouldEndACellOrALine)
{
    const struct
    {
        const char* text;
        const char* field;
    } cases[] = {
        {"", ""},
        {"20,0", "20,0"},
        {"LEDs: rot von", "LEDs: rot von"},
        {"a;b", "\"a;b\""},
        {"Die \"Sonde\"", "\"Die \"\"Sonde\"\"\""},
        {"CRC Fehler.\nErwartet: EF9E", "\"CRC Fehler.\nErwartet: EF9E\""},
        {"eins\rzwei", "\"eins\rzwei\""},
        {"\r\n", "\"\r\n\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(QString::fromUtf8(c.text)), QString::fromUtf8(c.field));
    }
    EXPECT_EQ(CsvField(QStringLiteral("a,b"), QLatin1Char(',')), QStringLiteral("\"a,b\""));
    EXPECT_EQ(CsvLine({QStringLiteral("a"), QStringLiteral("b;c"), QString()}),
              QStringLiteral("a;\"b;c\";"));
}
