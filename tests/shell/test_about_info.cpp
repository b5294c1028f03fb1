/*
 * Splits the about text into lines and checks that the user's own template and catalogue folders
 * stand there as whole lines in native notation, while the lines for the shipped folders point
 * outside the user's data folder.
 */
#include "shell/about_info.h"

#include "base/data_folders.h"
#include "base/texts.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(AboutText, NamesTheUsersOwnTemplateAndCatalogueFoldersBesideTheShippedOnes)
{
    const Texts texts;
    const QStringList lines = AboutText(texts).split(QLatin1Char('\n'));
    const QDir own(UserDataFolder());
    const struct
    {
        const char* line;
        QString folder;
    } expected[] = {
        {"Eigene Berichtsvorlagen: ",
         QDir::toNativeSeparators(own.filePath(QStringLiteral("reports")))},
        {"Eigene Sprachkataloge: ",
         QDir::toNativeSeparators(own.filePath(QStringLiteral("languages")))},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.line);
        EXPECT_TRUE(lines.contains(QString::fromUtf8(e.line) + e.folder))
            << lines.join(QLatin1Char('\n')).toStdString();
    }
    // The shipped folders are named too, and are not the user's.
    for (const char* shipped : {"Berichtsvorlagen: ", "Sprachkataloge: "}) {
        // The "Eigene" lines cannot match here, because startsWith looks at the beginning of the
        // line only.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.startsWith(QString::fromUtf8(shipped));
        });
        // Must end the test on failure, as the iterator is dereferenced next.
        ASSERT_NE(line, lines.end()) << shipped;
        EXPECT_FALSE(line->contains(QDir::toNativeSeparators(own.path()))) << line->toStdString();
    }
}

} // namespace
