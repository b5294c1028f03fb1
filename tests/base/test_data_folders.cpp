/*
 * Checks where the program looks for its data and where it keeps the user's own. The tests build
 * small folder trees in temporary directories and compare the resulting search lists, in which
 * order means precedence: the user's folder comes before the shipped ones. The same precedence is
 * then followed into the language list, where catalogues and flags are picked from several
 * folders. The tests of the user's folder depend on environment variables, which are shared by the
 * whole process, so a test that changes one has to put it back.
 */
#include "base/data_folders.h"
#include "history/transfer_history.h"
#include "support/test_marks.h"
#include "translation/language_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates a file with its parent folders, emptying one that exists. A failed ASSERT leaves only
// this helper, not the test that called it, so the caller goes on without the file.
void touch(const QString& path, const QByteArray& bytes = {})
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ProgramDataFolders, BesideTheExecutableThenShareThenEachXdgFolderOnce)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("usr"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/konfigsoftware")));
    // The temporary folder may be reached through a symbolic link, so the expected paths are
    // resolved too. canonicalFilePath() gives an empty string for a missing path, which is why
    // both folders are created first.
    const QString bin = QFileInfo(prefix + QStringLiteral("/bin")).canonicalFilePath();
    const QString share =
        QFileInfo(prefix + QStringLiteral("/share/konfigsoftware")).canonicalFilePath();

    struct Case
    {
        const char* what;
        QString xdg;
        QStringList folders;
    };
    // The XDG value is split at colons. In "::/opt/y:" three of the four parts are empty and add
    // nothing. The trailing slash of "/share/:" must not hide that it is the prefix's share
    // folder. /opt/x and /opt/y are expected although the test does not create them.
    const QList<Case> cases = {
        {"XDG unset: its defaults",
         QString(),
         {bin, share, QStringLiteral("/usr/local/share/konfigsoftware"),
          QStringLiteral("/usr/share/konfigsoftware")}},
        // The prefix's own share folder among the XDG folders is not searched twice.
        {"prefix in XDG",
         prefix + QStringLiteral("/share/:/opt/x"),
         {bin, share, QStringLiteral("/opt/x/konfigsoftware")}},
        {"empty entries",
         QStringLiteral("::/opt/y:"),
         {bin, share, QStringLiteral("/opt/y/konfigsoftware")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ProgramDataFolders(prefix + QStringLiteral("/bin"), c.xdg), c.folders);
    }
}
KONFIG_POSIX_ONLY(ProgramDataFolders, BesideTheExecutableThenShareThenEachXdgFolderOnce);

TEST(DataSearchPath, UserFolderFirstThenTheFirstShippedFolderThatHasIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString beside = root.filePath(QStringLiteral("bin"));
    const QString share = root.filePath(QStringLiteral("share/konfigsoftware"));
    const QString xdg = root.filePath(QStringLiteral("xdg/konfigsoftware"));
    const QString user = root.filePath(QStringLiteral("home/konfigsoftware"));
    ASSERT_TRUE(QDir().mkpath(beside));
    // Two shipped folders have "reports" and only the last has "languages", while the one beside
    // the executable has neither. The results therefore show that folders without the subfolder
    // are passed over and that the search ends at the first hit.
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/reports")));
    ASSERT_TRUE(QDir().mkpath(xdg + QStringLiteral("/reports")));
    ASSERT_TRUE(QDir().mkpath(xdg + QStringLiteral("/languages")));
    const QStringList program = {beside, share, xdg};

    EXPECT_EQ(DataSearchPath(QStringLiteral("reports"), user, program),
              QStringList({user + QStringLiteral("/reports"), share + QStringLiteral("/reports")}));
    EXPECT_EQ(
        DataSearchPath(QStringLiteral("languages"), user, program),
        QStringList({user + QStringLiteral("/languages"), xdg + QStringLiteral("/languages")}));
    // The user's folder stays even before it exists: the designer creates it.
    EXPECT_EQ(DataSearchPath(QStringLiteral("fonts"), user, program),
              QStringList({user + QStringLiteral("/fonts")}));
    // When no folder has it, the result is an empty string and not a path that does not exist.
    EXPECT_EQ(FirstDataSubfolder(program, QStringLiteral("fonts")), QString());
}

TEST(UserDataFolder, XdgDataHomeOrItsDefault)
{
    // A null array means the variable was not set, which is different from being set to an empty
    // value; the restore at the end relies on this. The checks between are EXPECT and not ASSERT,
    // so a failure still reaches the restore.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(UserDataFolder(), QStringLiteral("/srv/data/konfigsoftware"));
    // A relative value is not an XDG_DATA_HOME.
    qputenv("XDG_DATA_HOME", "rel/data");
    EXPECT_EQ(UserDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/konfigsoftware"));
    // Also the right final state if the variable was not set before the test.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserDataFolder(), QDir::homePath() + QStringLiteral("/.local/share/konfigsoftware"));
    if (!saved.isNull())
        qputenv("XDG_DATA_HOME", saved);
}
KONFIG_POSIX_ONLY(UserDataFolder, XdgDataHomeOrItsDefault);

// The history lies in the user's data folder, beside the own templates and catalogues; on Linux
// it lay elsewhere before.
TEST(UserDataFolder, PlatformsPerUserApplicationDataFolder)
{
#ifdef Q_OS_WIN
    // Qt uses forward slashes in paths, while the variable holds backslashes.
    const QString roaming = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    ASSERT_FALSE(roaming.isEmpty());
    // Windows paths ignore case, so both sides are compared in lower case.
    EXPECT_EQ(UserDataFolder().toLower(),
              (roaming + QStringLiteral("/KEZ/Konfigsoftware")).toLower());
    EXPECT_FALSE(UserDataFolder().contains(QStringLiteral(".local")));
    EXPECT_EQ(EarlierHistoryFolder(), QString());
#else
    const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(EarlierHistoryFolder(), generic + QStringLiteral("/KEZ/Konfigsoftware"));
    EXPECT_TRUE(UserDataFolder().endsWith(QStringLiteral("/konfigsoftware")));
#endif
    // Holds on both platforms: the history has no folder of its own.
    EXPECT_EQ(UserHistoryFolder(), UserDataFolder());
    EXPECT_EQ(TransferHistory::defaultPath(),
              UserHistoryFolder() + QStringLiteral("/history.sqlite"));
}

TEST(LanguageFolders, UsersCatalogueReplacesTheShippedOneAndOwnOnesAreListed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString user = root.filePath(QStringLiteral("user/languages"));
    const QString shipped = root.filePath(QStringLiteral("shipped/languages"));
    touch(shipped + QStringLiteral("/konfigsoftware.de.po"));
    touch(shipped + QStringLiteral("/konfigsoftware.en.po"));
    touch(shipped + QStringLiteral("/en.bmp"));
    touch(shipped + QStringLiteral("/yy.bmp"));
    // English now exists in both folders, so four catalogues must give three entries, with the
    // user's file behind "en".
    touch(user + QStringLiteral("/konfigsoftware.en.po"));
    touch(user + QStringLiteral("/konfigsoftware.cs.po"));

    const QList<LanguageEntry> list =
        BuildLanguageList(QStringList{user, shipped}, QStringLiteral("konfigsoftware"));
    // Has to be an ASSERT: the loop below indexes three entries.
    ASSERT_EQ(list.size(), 3);
    const struct
    {
        const char* text;
        QString catalogue;
        QString flag;
    } expected[] = {
        {"cs - Czech", user + "/konfigsoftware.cs.po", shipped + "/yy.bmp"},
        {"de - German", shipped + "/konfigsoftware.de.po", shipped + "/yy.bmp"},
        {"en - English", user + "/konfigsoftware.en.po", shipped + "/en.bmp"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(list[i].text, QString::fromLatin1(expected[i].text));
        // Comparing QFileInfo objects asks whether both name the same file, however the path is
        // spelled.
        EXPECT_EQ(QFileInfo(list[i].catalogPath), QFileInfo(expected[i].catalogue));
        EXPECT_EQ(QFileInfo(list[i].flagPath), QFileInfo(expected[i].flag));
    }
}

} // namespace

#ifndef Q_OS_WIN
#include <sys/stat.h>

namespace {

// The permission bits of a path, without the file type. A path that cannot be examined gives 0,
// which matches none of the modes expected below, so a missing folder fails the check.
unsigned modeOf(const QString& path)
{
    struct stat info = {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

} // namespace

// The history's folder names users, computers, files and configurations: what the program
// makes is the user's alone, what was there already is left as it was.
TEST(CreateUserFolder, MakesEveryMissingFolderForTheUserAlone)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString existing = root.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(existing));
    // Set explicitly, because the mode mkpath() gives depends on the process's umask.
    chmod(QFile::encodeName(existing).constData(), 0755);
    QString error;
    ASSERT_TRUE(CreateUserFolder(existing + QStringLiteral("/KEZ/Konfigsoftware"), &error))
        << error.toStdString();
    EXPECT_EQ(modeOf(existing), 0755u);
    // The folder in between is checked as well as the last one: each level that is created must
    // get 0700.
    EXPECT_EQ(modeOf(existing + QStringLiteral("/KEZ")), 0700u);
    EXPECT_EQ(modeOf(existing + QStringLiteral("/KEZ/Konfigsoftware")), 0700u);
    // Repeating the call on an existing folder is a success, so callers need not check first.
    EXPECT_TRUE(CreateUserFolder(existing + QStringLiteral("/KEZ/Konfigsoftware"), &error));

    // A plain file in the way is an error, both as a parent and as the requested folder itself,
    // and the message for the first has to contain its path.
    touch(root.filePath(QStringLiteral("file")));
    EXPECT_FALSE(CreateUserFolder(root.filePath(QStringLiteral("file/below")), &error));
    EXPECT_TRUE(error.contains(root.filePath(QStringLiteral("file")))) << error.toStdString();
    EXPECT_FALSE(CreateUserFolder(root.filePath(QStringLiteral("file")), &error));
}
#endif
