/*
 * Runs the real program with --write-pot in a home directory of its own and compares the
 * translation template it writes with the one in the source tree. Both files are first read into
 * maps from reference to text and compared in both directions, which names each entry that
 * differs. Only then are the bytes compared, which also catches a changed order or header.
 */
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The msgid of every reference (or msgctxt) of a template, as written (still quoted).
QHash<QString, QString> msgidsByReference(const QString& path)
{
    // A file that cannot be opened fails the test but still gives an empty map, so the caller then
    // reports every entry as different.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QHash<QString, QString> result;
    QStringList references;
    QString msgid;
    bool inMsgid = false;
    // Ends an entry: its text is stored once under each of its references. The header entry has no
    // reference and so leaves nothing in the map.
    const auto flush = [&] {
        for (const QString& reference : references)
            result.insert(reference, msgid);
        references.clear();
        msgid.clear();
        inMsgid = false;
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A blank line separates entries. Several in a row do no harm, as the second finds no
        // references.
        if (line.isEmpty()) {
            flush();
        } else if (line.startsWith(QLatin1String("#: "))) {
            // One line can hold several references: "#: a b" gives a and b.
            references << line.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        } else if (line.startsWith(QLatin1String("msgctxt "))) {
            // Keeps the keyword in the key, so a context cannot be taken for a reference of the
            // same name.
            references << QStringLiteral("msgctxt ") + line.mid(8);
        } else if (line.startsWith(QLatin1String("msgid "))) {
            msgid = line.mid(6);
            inMsgid = true;
        } else if (inMsgid && line.startsWith(QLatin1Char('"'))) {
            // Continuation lines are joined with their quotes: "" followed by "ab" becomes """ab".
            // A text wrapped at another place therefore counts as different.
            msgid += line;
        } else {
            // Any other line, such as msgstr, ends the text, so that the continuation lines of a
            // translation are not added to it.
            inMsgid = false;
        }
    }
    // The last entry may have no blank line after it.
    flush();
    return result;
}

/// The references of `from` that `in` lacks or gives another German text.
QStringList differences(const QHash<QString, QString>& from, const QHash<QString, QString>& in)
{
    // Looks in one direction only: keys that just `in` has are not found, so the test calls it
    // twice with the maps swapped.
    QStringList found;
    for (auto it = from.cbegin(); it != from.cend(); ++it) {
        const auto other = in.constFind(it.key());
        if (other == in.cend())
            found << it.key() + QStringLiteral(" (missing)");
        else if (*other != *it)
            found << it.key() + QStringLiteral(": ") + *it + QStringLiteral(" / ") + *other;
    }
    // QHash has no fixed order; sorting keeps the failure text the same on every run.
    found.sort();
    return found;
}

TEST(WritePot, TheShippedTemplateIsWhatTheProgramWrites)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    // Starts from the normal environment, so library and search paths stay valid, and replaces
    // only what follows.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the program start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A private settings store and instance socket: the run must not see the user's.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));

    const QString written = home.filePath(QStringLiteral("k.pot"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(KONFIG_GUI_PATH));
    process.setArguments({QStringLiteral("--write-pot"), written});
    process.start();
    // Also false when the program could not be started, not just after the 60 seconds.
    ASSERT_TRUE(process.waitForFinished(60000));
    // Comes before the exit code, which means nothing after a crash.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const QHash<QString, QString> fresh = msgidsByReference(written);
    const QHash<QString, QString> shipped =
        msgidsByReference(QDir(QStringLiteral(KONFIG_SOURCE_DIR))
                              .filePath(QStringLiteral("languages/konfigsoftware.pot")));
    // Guards the reading: the report windows are made on demand, yet their texts are listed.
    for (const char* key :
         {"treportpreview.printerror", "treportdesigner.savequestion",
          "treportinsert.table.columns", "treport.loaderror", "tmainform.chartlegend.piezo",
          "tmainform.filefilter", "tlogform.labelzklive.caption", "unit_js_helper.rszk"})
        EXPECT_TRUE(fresh.contains(QString::fromLatin1(key))) << key;

    const std::string hint =
        "regenerate with: konfigsoftware --write-pot languages/konfigsoftware.pot";
    // An entry whose text changed is in this list and in the one below; a new or dropped one is in
    // just one of them.
    const QStringList notShipped = differences(fresh, shipped);
    EXPECT_TRUE(notShipped.isEmpty())
        << "written but not in the shipped template; " << hint << ":\n"
        << notShipped.join(QLatin1Char('\n')).toStdString();
    const QStringList notWritten = differences(shipped, fresh);
    EXPECT_TRUE(notWritten.isEmpty())
        << "in the shipped template but not written; " << hint << ":\n"
        << notWritten.join(QLatin1Char('\n')).toStdString();

    // The entries are sorted, so the template is the same file on every run and the shipped
    // one is exactly what the program writes.
    QFile writtenFile(written);
    QFile shippedFile(QDir(QStringLiteral(KONFIG_SOURCE_DIR))
                          .filePath(QStringLiteral("languages/konfigsoftware.pot")));
    ASSERT_TRUE(writtenFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure prints the hint and not both files in full.
    EXPECT_TRUE(writtenFile.readAll() == shippedFile.readAll()) << hint;
}

} // namespace
