/*
 * Finds the translation catalogues in a folder tree and switches the program's texts to one of
 * them. BuildLanguageList turns file names into entries with code, caption and flag, and
 * ApplyLanguageEntry takes the code back out of a caption. SwitchLanguage finds a code's entry
 * through FindCatalogue, loads the file and installs it. Building and splitting captions share
 * kSeparator, so the format can only change for both together.
 */
#include "shell/language_list.h"

#include "base/logs.h"
#include "base/texts.h"
#include "base/version.h"
#include "shell/iso639.h"
#include "shell/po_catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kSeparator = QStringLiteral(" - ");

} // namespace

QString DefaultLanguagesFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("languages"));
}

QString DefaultProgramName()
{
    // completeBaseName() drops only the last suffix: "tool.v2.exe" gives "tool.v2", and catalogues
    // must then start with that name.
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QList<LanguageEntry> BuildLanguageList(const QString& languagesFolder, const QString& programName)
{
    QList<QFileInfo> files;
    QDirIterator it(languagesFolder, {programName + QStringLiteral(".*.po")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.nextFileInfo());
    // Directory order differs between file systems; the stored position must not.
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        // Equal file names can occur in different subfolders; the path then decides, so the order
        // is still fixed.
        if (const int byName = a.fileName().compare(b.fileName()); byName != 0)
            return byName < 0;
        return a.filePath() < b.filePath();
    });

    const QDir folder(languagesFolder);
    const qsizetype prefixLength = programName.size() + 1;
    const qsizetype suffixLength = 3; // ".po"
    QList<LanguageEntry> entries;
    for (const QFileInfo& file : std::as_const(files)) {
        LanguageEntry entry;
        const QString name = file.fileName();
        // For program "kez" the file "kez.de.po" has 9 characters, so mid(4, 9 - 4 - 3) leaves
        // "de". A longer code such as "pt_BR" stays whole here, while the next line shortens it to
        // "pt".
        entry.fileCode = name.mid(prefixLength, name.size() - prefixLength - suffixLength);
        entry.code = entry.fileCode.left(2);
        entry.text = entry.code + kSeparator + Iso639EnglishName(entry.code);
        const QString flag = folder.filePath(entry.code + QStringLiteral(".bmp"));
        // Flags are looked for in the top folder, even for a catalogue in a subfolder. Whether
        // yy.bmp exists is not checked.
        entry.flagPath =
            QFileInfo(flag).isFile() ? flag : folder.filePath(QStringLiteral("yy.bmp"));
        entry.catalogPath = file.filePath();
        entries.append(std::move(entry));
    }
    return entries;
}

LanguageChoice ApplyLanguageEntry(const QString& entryText)
{
    // The first separator counts, so "de - German" gives "de" whatever the language name contains.
    const qsizetype at = entryText.indexOf(kSeparator);
    if (at < 0)
        return {QString(), QStringLiteral("Language items are not properly formatted")};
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
    const int index = FindCatalogue(code, catalogues);
    // Leaves error untouched and logs nothing, unlike a failed load below, which fills both.
    if (index < 0)
        return false;
    // Loading goes into a local object first, so a file that cannot be loaded leaves texts in the
    // former language.
    PoCatalog catalog;
    if (const QString problem = catalog.load(catalogues[index].catalogPath); !problem.isEmpty()) {
        logs.append(LogList::IntroMemoLog, problem);
        if (error)
            *error = problem;
        return false;
    }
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
    return texts.rs(u"rsname") + QStringLiteral("  v.") + GetFileVersion();
}
