/*
 * Builds the start window's language list from the catalogue files on disk and carries a chosen
 * entry back to a loaded catalogue. BuildLanguageList turns file names into entries,
 * ApplyLanguageEntry recovers the code from an entry's text, and SwitchLanguage uses FindCatalogue
 * to get from that code to a file, loads it and installs it. The functions here keep no state
 * between calls, so the caller holds the list and passes it in again when switching.
 */
#include "translation/language_list.h"

#include "base/data_folders.h"
#include "base/logs.h"
#include "base/texts.h"
#include "base/version.h"
#include "translation/iso639.h"
#include "translation/po_catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Shared by the writer of entry texts, BuildLanguageList, and their reader, ApplyLanguageEntry;
// the code is recovered by searching for this exact string.
const QString kSeparator = QStringLiteral(" - ");
/// Most problems of one damaged catalogue written to the logs; the count of the rest follows.
constexpr qsizetype kMaxLoggedProblems = 1000;

/// A regional catalogue ("pt_BR") is listed under its own code; anything else after the
/// language's two letters does not count.
QString listedCode(const QString& fileCode)
{
    // Two or three letters may follow the underscore: "pt_BR" is kept whole, while "sr_Latn" has
    // four and is cut to "sr".
    static const QRegularExpression regional(QStringLiteral("^[A-Za-z]{2}_[A-Za-z]{2,3}$"));
    return regional.match(fileCode).hasMatch() ? fileCode : fileCode.left(2);
}

} // namespace

QStringList DefaultLanguagesFolders()
{
    // The order matters to BuildLanguageList, where a file name in an earlier folder hides the
    // same name in a later one.
    return DataSearchPath(QStringLiteral("languages"), UserDataFolder(), ProgramDataFolders());
}

QString DefaultProgramName()
{
    // Needs a living QCoreApplication. Just the last extension is dropped, so "tool.v2.exe" gives
    // "tool.v2".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QList<LanguageEntry> BuildLanguageList(const QString& languagesFolder, const QString& programName)
{
    return BuildLanguageList(QStringList{languagesFolder}, programName);
}

QList<LanguageEntry> BuildLanguageList(const QStringList& languagesFolders,
                                       const QString& programName)
{
    QList<QFileInfo> files;
    QSet<QString> earlierNames;
    for (const QString& languagesFolder : languagesFolders) {
        // Names are gathered per folder and merged into earlierNames after its scan. Two files of
        // one name in different subfolders of the same folder therefore both stay in the list.
        QSet<QString> names;
        QDirIterator it(languagesFolder, {programName + QStringLiteral(".*.po")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file = it.nextFileInfo();
            if (earlierNames.contains(file.fileName()))
                continue;
            names.insert(file.fileName());
            files.append(file);
        }
        earlierNames.unite(names);
    }
    // Directory order differs between file systems; the stored position must not.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        if (const int byName = a.fileName().compare(b.fileName()); byName != 0)
            return byName < 0;
        return a.filePath() < b.filePath();
    });

    // A flag lies in the catalogue's own languages folder, else in the other ones.
    const auto findFlag = [&](const QString& ownFolder, const QString& code) {
        QStringList folders = {ownFolder};
        folders.append(languagesFolders);
        // The name is the outer loop, so a language's own flag in any folder wins over a "yy.bmp"
        // in the entry's own folder.
        for (const QString& name : {code + QStringLiteral(".bmp"), QStringLiteral("yy.bmp")}) {
            for (const QString& folder : std::as_const(folders)) {
                const QString flag = QDir(folder).filePath(name);
                if (QFileInfo(flag).isFile())
                    return flag;
            }
        }
        // No flag was found anywhere; the path returned here need not exist.
        return QDir(ownFolder).filePath(QStringLiteral("yy.bmp"));
    };

    // With the program name "konfigsoftware" the prefix is 15 characters, dot included.
    // "konfigsoftware.pt_BR.po" has 23, so 23 - 15 - 3 = 5 characters remain: "pt_BR".
    const qsizetype prefixLength = programName.size() + 1;
    const qsizetype suffixLength = 3; // ".po"
    QList<LanguageEntry> entries;
    for (const QFileInfo& file : std::as_const(files)) {
        LanguageEntry entry;
        const QString name = file.fileName();
        entry.fileCode = name.mid(prefixLength, name.size() - prefixLength - suffixLength);
        entry.code = listedCode(entry.fileCode);
        const QString language = entry.code.left(2);
        entry.text = entry.code + kSeparator + Iso639EnglishName(language);
        const auto own = std::find_if(
            languagesFolders.cbegin(), languagesFolders.cend(), [&](const QString& folder) {
                // The added slash keeps a folder "languages" from claiming files of a neighbour
                // such as "languages2".
                return file.absoluteFilePath().startsWith(QDir(folder).absolutePath() + '/');
            });
        // A catalogue may lie in a subfolder, so the flag search starts at the languages folder
        // above it; the file's own directory serves when no folder matches.
        entry.flagPath = findFlag(own != languagesFolders.cend() ? *own : file.path(), language);
        entry.catalogPath = file.filePath();
        entries.append(std::move(entry));
    }
    return entries;
}

LanguageChoice ApplyLanguageEntry(const QString& entryText)
{
    const qsizetype at = entryText.indexOf(kSeparator);
    if (at < 0)
        return {QString(), QStringLiteral("Language items are not properly formatted")};
    // The first separator counts, so "pt_BR - Portuguese" gives "pt_br"; FindCatalogue lowers both
    // sides and still finds the file.
    return {entryText.left(at).toLower(), QString()};
}

int FindCatalogue(const QString& code, const QList<LanguageEntry>& catalogues)
{
    const QString wanted = code.toLower();
    for (qsizetype i = 0; i < catalogues.size(); ++i)
        if (catalogues[i].fileCode.toLower() == wanted)
            return static_cast<int>(i);
    return -1;
}

bool SwitchLanguage(const QString& code, const QList<LanguageEntry>& catalogues, Texts& texts,
                    Logs& logs, QString* error)
{
    // An unknown code returns false with nothing logged and `error` untouched, which lets a caller
    // tell it from an unreadable catalogue.
    const int index = FindCatalogue(code, catalogues);
    if (index < 0)
        return false;
    PoCatalog catalog;
    if (const QString problem = catalog.load(catalogues[index].catalogPath); !problem.isEmpty()) {
        // The few lines the technician is told go to the start window's log; every problem,
        // one a line, to the log window's.
        for (const QString& line : problem.split(QLatin1Char('\n')))
            logs.append(LogList::IntroMemoLog, line);
        logs.append(LogList::MemoLog,
                    QStringLiteral("Language catalogue %1 cannot be read:")
                        .arg(QDir::toNativeSeparators(catalogues[index].catalogPath)));
        const QStringList& problems = catalog.problems();
        // With 1500 problems, 1000 are listed and the line after them says "(500 more)".
        for (qsizetype i = 0; i < problems.size() && i < kMaxLoggedProblems; ++i)
            logs.append(LogList::MemoLog, QStringLiteral("  ") + problems.at(i));
        if (problems.size() > kMaxLoggedProblems)
            logs.append(LogList::MemoLog,
                        QStringLiteral("  (%1 more)").arg(problems.size() - kMaxLoggedProblems));
        if (error)
            *error = problem;
        return false;
    }
    // Reached after a complete load into the local catalogue, so a failed load leaves `texts` in
    // its former language.
    texts.setLanguageCode(code.toLower());
    catalog.installInto(texts);
    return true;
}

bool ShowsRestartMessage(int selectedDeviceType)
{
    return selectedDeviceType > 0;
}

QString LanguageWindowTitle(const Texts& texts)
{
    // Reads the name from `texts` at the time of the call, so call it after SwitchLanguage to get
    // the new language's title.
    return texts.rs(u"rsname") + QStringLiteral("  v.") + GetFileVersion();
}
