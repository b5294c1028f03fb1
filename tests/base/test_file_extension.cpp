#include "base/file_extension.h"

#include <gtest/gtest.h>

TEST(FileExtension, IsAppendedUnlessTheNameEndsInItInAnyCase)
{
    const struct
    {
        const char* chosen;
        const char* extension;
        const char* saved;
    } cases[] = {
        {"/tmp/Fehler", ".zip", "/tmp/Fehler.zip"},
        {"/tmp/Fehler.zip", ".zip", "/tmp/Fehler.zip"},
        {"/tmp/Fehler.ZIP", ".zip", "/tmp/Fehler.ZIP"},
        {"/tmp/Fehler.Zip", ".zip", "/tmp/Fehler.Zip"},
        {"/tmp/Fehler.txt", ".zip", "/tmp/Fehler.txt.zip"},
        {"/tmp/Fehler.zip.alt", ".zip", "/tmp/Fehler.zip.alt.zip"},
        {"/tmp/Fehlerzip", ".zip", "/tmp/Fehlerzip.zip"},
        {"/tmp/a.zip/Fehler", ".zip", "/tmp/a.zip/Fehler.zip"},
        {"Verlauf.CSV", ".csv", "Verlauf.CSV"},
        {"Verlauf.csv.PNG", ".png", "Verlauf.csv.PNG"},
        {"Bericht.Pdf", ".pdf", "Bericht.Pdf"},
        {"C:\\Daten\\Vorlage.LRF", ".lrf", "C:\\Daten\\Vorlage.LRF"},
        {"Vorlage.lr", ".lrf", "Vorlage.lr.lrf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            WithExtension(QString::fromUtf8(c.chosen), QLatin1String(c.extension)).toStdString(),
            c.saved)
            << c.chosen;
    }
}
