// The diagnostic bundle on the simulated transmitter: what it holds after some traffic, what it
// says when nothing is connected, and that a failed write leaves nothing behind.

#include "base/logs.h"
#include "base/user_messages.h"
#include "base/user_settings.h"
#include "config/config_compare.h"
#include "diagnostics/diagnostic_bundle.h"
#include "editor/editor_actions.h"
#include "editor/recent_files.h"
#include "history/history_recorder.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "shell/workbench.h"
#include "sim/simulated_hid_backend.h"
#include "support/file_faults.h"
#include "support/sqlite_driver.h"
#include "support/test_marks.h"
#include "support/zip_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Saves diagnostic bundles from a workbench on a simulated transmitter, reads the zip back and
// compares its entries with the logs, frames, configuration and history they were taken from. A
// case calls start() first, because it creates the workbench and points options.history at its
// store, then shapes the state, and saveAndRead() writes and reopens the archive. The fault suite
// reuses the fixture but calls DiagnosticBundle::save() itself, since there a failure is the
// expected result. Everything on disk lives in the fixture's temporary folder.
constexpr int kWaitMs = 5000;

class DiagnosticBundleTest : public ::testing::Test
{
  protected:
    // The search folders are replaced by ones in the temporary folder, so the summary does not
    // depend on what the machine has installed. The rules folder stays empty, which makes "not
    // installed" the starting point; a case that wants the udev rule adds the file itself.
    DiagnosticBundleTest()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("languages"));
        QDir(m_dir.path()).mkpath(QStringLiteral("reports"));
        QDir(m_dir.path()).mkpath(QStringLiteral("rules"));
        touch(QStringLiteral("languages/konfigsoftware.en.po"));
        touch(QStringLiteral("reports/vkt_lf_led_de.lrf"));
        options.places.languageFolders = {m_dir.filePath(QStringLiteral("languages"))};
        options.places.templateFolders = {m_dir.filePath(QStringLiteral("reports"))};
        options.places.udevRuleFolders = {m_dir.filePath(QStringLiteral("rules"))};
    }

    void touch(const QString& name)
    {
        // The parent folder must exist, because QFile creates no folders. A failed ASSERT here
        // leaves only touch(), and the caller carries on.
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#\n");
    }

    /// A workbench on a simulated transmitter of type 1; connected unless `plugged` is false.
    void start(bool plugged = true)
    {
        bench = std::make_unique<Workbench>(WorkbenchOptions{true, 1, 0, 1}, messages);
        // The next line dereferences bench->history(), so the history has to be set up first. The
        // pointer kept in options belongs to this bench and must not be used after it is gone.
        bench->keepHistory(m_dir.filePath(QStringLiteral("history.sqlite")));
        options.history = &bench->history()->store();
        ASSERT_TRUE(bench->init());
        bench->simulatedBackend()->setPlugged(plugged);
        // A periodic poll could slip its own frames between the steps of a case, for instance a
        // sent frame after the answer that HoldsEveryPartAfterARead expects to be last.
        bench->state().setPolling(false);
        if (!plugged)
            return;
        // The spy is attached before the link is activated, otherwise the connection event could
        // pass unseen.
        QSignalSpy connected(&bench->link(), &THidLink::OnConnectionEvent);
        bench->setLinkActive(true);
        ASSERT_TRUE(connected.wait(kWaitMs));
        bench->state().setDeviceTypeChosen(true);
        // SelectDeviceTypeFromList() takes no argument and works from the stored index, so the
        // index is set before the call.
        bench->state().setDeviceListIndex(DeviceCatalog::byCode(1)->listIndex);
        bench->state().SelectDeviceTypeFromList();
        // The test that loads the bundled file prepares its second model with the same call and
        // type, so both sides of the comparison have the same fields.
        ConfigCompare::prepareModel(bench->editor(), 1);
    }

    /// A verified read of the configuration, so every kind of entry has something in it.
    void readConfiguration()
    {
        // Waiting for the recorder's signal, not just for a reply, means the history already has
        // its entry when this returns, and history.csv can be checked at once.
        QSignalSpy added(bench->history(), &HistoryRecorder::added);
        bench->editorActions().BtnLesenClick();
        ASSERT_TRUE(added.wait(kWaitMs));
    }

    QString target() const { return m_dir.filePath(QStringLiteral("out/diagnose.zip")); }

    // Returns nullopt after a recorded failure, because the ASSERT macros work only in functions
    // returning void. Callers therefore check the result with ASSERT_TRUE before dereferencing it.
    // Repeated calls in one case write to the same target, so a later bundle replaces the earlier
    // one.
    std::optional<QMap<QString, QByteArray>> saveAndRead()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
        QString error;
        if (!DiagnosticBundle::save(target(), *bench, options, &error)) {
            ADD_FAILURE() << error.toStdString();
            return std::nullopt;
        }
        return ReadZipEntries(target());
    }

    /// Checks that the summary of `entries` holds every field text.
    static void expectFields(const QMap<QString, QByteArray>& entries, const QStringList& fields)
    {
        // A missing summary.txt gives an empty text here, so every expected field then fails
        // instead of being passed over.
        const QString summary = QString::fromUtf8(entries.value("summary.txt"));
        for (const QString& field : fields)
            EXPECT_TRUE(summary.contains(field)) << field.toStdString() << "\n"
                                                 << summary.toStdString();
    }

    // Dropping empty parts keeps the final line break from counting as a line: "a\nb\n" gives two
    // entries, not three. Blank lines inside the text disappear as well, so line counts cover
    // filled lines only.
    static QStringList lines(const QByteArray& text)
    {
        return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Members are destroyed in reverse order, so the bench, whose history database lies in this
    // folder, goes before the folder is removed. The bench also refers to messages, which must
    // outlive it.
    QTemporaryDir m_dir;
    RecordingUserMessages messages;
    DiagnosticOptions options;
    std::unique_ptr<Workbench> bench;
};

} // namespace

TEST_F(DiagnosticBundleTest, HoldsEveryPartAfterARead)
{
    // The history is kept in an SQLite file, so without the driver the later history checks would
    // fail for a misleading reason.
    ASSERT_TRUE(testsupport::SqliteDriverInstalled());
    start();
    readConfiguration();
    // An edit after the read: the bundle holds the window's working copy.
    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_r_min"), 4);
    // This file alone turns the summary's udev line from "not installed" to "installed", and it
    // has to be there before the bundle is saved.
    touch(QStringLiteral("rules/70-konfigsoftware.rules"));
    const auto entries = saveAndRead();
    ASSERT_TRUE(entries);
    // QMap returns its keys sorted, so the list is in alphabetical order and must match exactly:
    // an additional entry fails as surely as a missing one.
    EXPECT_EQ(entries->keys(),
              (QStringList{"configuration.kez", "frames.txt", "history.csv", "log/IntroMemoLog.txt",
                           "log/MemoCRC_Konfig_Empf.txt", "log/MemoCRC_Konfig_send.txt",
                           "log/MemoCRC_Last.txt", "log/MemoEmpf.txt", "log/MemoLog.txt",
                           "log/MemoSend.txt", "summary.txt"}));

    // The logs as the lists hold them.
    EXPECT_EQ(lines(entries->value("log/MemoLog.txt")), bench->logs().lines(LogList::MemoLog));
    // Without this check the comparison below would also hold for two empty lists.
    EXPECT_FALSE(bench->logs().lines(LogList::MemoSend).isEmpty());
    EXPECT_EQ(lines(entries->value("log/MemoSend.txt")), bench->logs().lines(LogList::MemoSend));

    // The read command went out and its answer came back, in that order.
    const QStringList frames = lines(entries->value("frames.txt"));
    // The minimum is the header line, one sent frame and one received frame.
    ASSERT_GE(frames.size(), 3);
    EXPECT_TRUE(frames[0].startsWith('#'));
    const QStringList first = frames[1].split(' ', Qt::SkipEmptyParts);
    const QStringList last = frames.last().split(' ', Qt::SkipEmptyParts);
    // Three columns come before the 64 values of the frame, and the second of them is the
    // direction. Empty parts are skipped, so padding between columns does not change the count.
    EXPECT_EQ(first.size(), 3 + 64);
    EXPECT_EQ(first[1], QStringLiteral("sent"));
    EXPECT_EQ(last[1], QStringLiteral("received"));
    // One line per recorded frame, with the header taken off.
    EXPECT_EQ(frames.size() - 1, static_cast<qsizetype>(bench->link().frames().frames().size()));

    // The window's configuration: loaded back, every field equals the working copy.
    const QString kezPath = m_dir.filePath(QStringLiteral("bundled.kez"));
    // loadFile() takes a path, so the entry is written out first; close() flushes it before the
    // loader opens the file.
    QFile kez(kezPath);
    ASSERT_TRUE(kez.open(QIODevice::WriteOnly));
    kez.write(entries->value("configuration.kez"));
    kez.close();
    EditorModel loaded(bench->texts());
    ConfigCompare::prepareModel(loaded, 1);
    QString error;
    ASSERT_TRUE(ConfigCompare::loadFile(loaded, kezPath, 1, messages, &error))
        << error.toStdString();
    EXPECT_TRUE(ConfigCompare::allEqual(
        ConfigCompare::compare(loaded, bench->editor(), 1, bench->texts())));
    // Pins the edit made after the read. Equality with the editor alone would also hold if that
    // edit had never taken effect.
    EXPECT_EQ(loaded.value(QStringLiteral("FloatSpinEdit_r_min")), 4);

    const QStringList history = lines(entries->value("history.csv"));
    // The header row and the single read.
    ASSERT_EQ(history.size(), 2);
    EXPECT_TRUE(history[1].contains(QStringLiteral("read"))) << history[1].toStdString();

    // A field that begins with a line break must stand at the start of a line, so the same words
    // further along in another line do not satisfy it.
    expectFields(*entries,
                 {QStringLiteral("program: konfigsoftware 0.0.0.7"), QStringLiteral("\nos: "),
                  QStringLiteral("\nqt: "), QStringLiteral("\nhidapi: "),
                  QStringLiteral("\nsettings: "), QStringLiteral("konfigsoftware.en.po"),
                  QStringLiteral("vkt_lf_led_de.lrf"),
                  QStringLiteral("link: simulated transmitter, connected"),
                  QStringLiteral("transmitters seen (USB e2b7:0009): 1"),
                  QStringLiteral("  e2b7:0009 path sim:0, product \""),
                  QStringLiteral("accessible: yes"), QStringLiteral("udev rule: installed, "),
                  QStringLiteral("configuration: configuration.kez, type 1"),
                  QStringLiteral("history: history.csv, the newest 1 entries"),
                  QStringLiteral("  frames.txt (")});
}

TEST_F(DiagnosticBundleTest, KeepsTheNewestFiftyHistoryEntries)
{
    ASSERT_TRUE(testsupport::SqliteDriverInstalled());
    start();
    HistoryEntry entry;
    // With a limit of 50 this adds 55 entries, numbered 0 to 54. The five oldest, 0 to 4, must
    // fall out, which leaves 54 first and 5 last.
    for (int i = 0; i < DiagnosticBundle::kHistoryEntries + 5; ++i) {
        // Each entry is a second later than the one before, so order by time and order of
        // insertion agree and "newest" is unambiguous.
        entry.timeUtc = QDateTime::currentDateTimeUtc().addSecs(i);
        entry.action = QStringLiteral("read");
        entry.outcome = QStringLiteral("verified");
        entry.message = QStringLiteral("entry %1").arg(i);
        ASSERT_TRUE(options.history->add(entry));
    }
    const auto entries = saveAndRead();
    ASSERT_TRUE(entries);
    const QStringList history = lines(entries->value("history.csv"));
    ASSERT_EQ(history.size(), 1 + DiagnosticBundle::kHistoryEntries);
    // The semicolons on both sides bound the message column; without them "entry 5" would also
    // match "entry 50" to "entry 54".
    EXPECT_TRUE(history[1].contains(QStringLiteral(";entry 54;")));
    EXPECT_TRUE(history.last().contains(QStringLiteral(";entry 5;")));
}

TEST_F(DiagnosticBundleTest, NothingConnectedStillGivesABundleThatSaysSo)
{
    start(false);
    options.withConfiguration = false;
    // The note is expected word for word behind "not included, " in the summary.
    options.configurationNote = QStringLiteral("no transmitter to read");
    const auto entries = saveAndRead();
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entries->contains("configuration.kez"));
    EXPECT_TRUE(entries->contains("frames.txt"));
    EXPECT_EQ(lines(entries->value("frames.txt")).size(), 1); // the header line only
    expectFields(*entries, {QStringLiteral("link: simulated transmitter, not connected"),
                            QStringLiteral("transmitters seen (USB e2b7:0009): 0"),
                            QStringLiteral("udev rule: not installed (looked in "),
                            QStringLiteral("configuration: not included, no transmitter to read")});
}

// A working copy that cannot be saved as a file (a delay that is no whole number) is left out,
// and the summary says why in the words the file menu would use; the rest is bundled.
TEST_F(DiagnosticBundleTest, AConfigurationThatCannotBeSavedIsLeftOutAndTheSummarySaysWhy)
{
    start();
    // A word, a decimal with a comma and an empty text: three different ways of not being a whole
    // number.
    for (const char* delay : {"zehn", "1,5", ""}) {
        SCOPED_TRACE(delay);
        bench->editor().setText(QStringLiteral("edit_piezo_verz_aus"), QString::fromUtf8(delay));
        const auto entries = saveAndRead();
        ASSERT_TRUE(entries);
        EXPECT_FALSE(entries->contains("configuration.kez"));
        EXPECT_TRUE(entries->contains("frames.txt"));
        EXPECT_TRUE(entries->contains("history.csv"));
        // The rejected text is quoted back through %1, so the empty delay must appear as a pair of
        // quotes with nothing between them.
        expectFields(*entries,
                     {QString::fromUtf8("\nconfiguration: not included, Akustischer Signalgeber: "
                                        "Ausschaltverzögerung: \"%1\" ist keine gültige ganze "
                                        "Zahl\n")
                          .arg(QString::fromUtf8(delay))});
    }
    // Any whole number is kept, as a file may keep it; the range is checked when sending.
    bench->editor().setText(QStringLiteral("edit_piezo_verz_aus"), QStringLiteral("300"));
    const auto entries = saveAndRead();
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->contains("configuration.kez"));
    // The leading line break ties the match to a key that is exactly VerzAus, not one that merely
    // ends that way.
    EXPECT_TRUE(entries->value("configuration.kez").contains("\nVerzAus=300"));
    // The space after the 1 keeps a type such as 10 from matching.
    expectFields(*entries, {QStringLiteral("\nconfiguration: configuration.kez, type 1 ")});
}

// A device the user may not open shows as such, so the summary points at the udev rule.
TEST_F(DiagnosticBundleTest, AnUnopenableTransmitterIsListedAsNotAccessible)
{
    start(false);
    // Access is taken away before the device is plugged in, so it is at no moment present and
    // openable.
    bench->simulatedBackend()->setAccessible(false);
    bench->simulatedBackend()->setPlugged(true);
    const auto entries = saveAndRead();
    ASSERT_TRUE(entries);
    expectFields(*entries, {QStringLiteral("transmitters seen (USB e2b7:0009): 1"),
                            QStringLiteral("accessible: no")});
}

// Folders and the settings that hold paths are written as the status bar writes them: with
// backslashes on Windows.
TEST_F(DiagnosticBundleTest, PathsAreWrittenThePlatformsWay)
{
    const QTemporaryDir store;
    // Format and path are settings of the whole process. They are redirected before RecentFiles
    // and UserSettings are created, so that those use the temporary store and not the user's own
    // settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    const QString kez = m_dir.filePath(QStringLiteral("anlagen/becken 2.kez"));
    // The file itself is never created; only its path matters, and adding it is what gives the
    // summary its lastFolder and recentFiles lines.
    RecentFiles().add(kez);
    options.places.settingsFile = UserSettings().fileName();
    start(false);
    const auto entries = saveAndRead();
    // Restored ahead of the first ASSERT in this body, since a failing one would leave the
    // function and carry the format into later tests.
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    ASSERT_TRUE(entries);
    expectFields(*entries,
                 {QStringLiteral("\n  lastFolder = %1\n")
                      .arg(QDir::toNativeSeparators(QFileInfo(kez).absolutePath())),
                  QStringLiteral("\n  recentFiles = %1\n").arg(QDir::toNativeSeparators(kez)),
                  QStringLiteral("\nlanguage folders: %1\n")
                      .arg(QDir::toNativeSeparators(options.places.languageFolders.first())),
                  QStringLiteral("\ntemplate folders: %1\n")
                      .arg(QDir::toNativeSeparators(options.places.templateFolders.first())),
                  QStringLiteral("\nsettings: %1\n")
                      .arg(QDir::toNativeSeparators(options.places.settingsFile))});
}

namespace {

enum class Fault { TargetIsFolder, NoFolder, ReadOnlyFolder, FullDisk };

struct FaultCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    Fault fault;
};

class DiagnosticBundleFault : public DiagnosticBundleTest,
                              public ::testing::WithParamInterface<FaultCase>
{
};
KONFIG_FILE_FAULT_SUITE(DiagnosticBundleFault);

} // namespace

// Complete or absent: whatever stops the write, nothing is left at the target or beside it.
TEST_P(DiagnosticBundleFault, LeavesNoFileAndSaysWhy)
{
    start();
    const QString folder = m_dir.filePath(QStringLiteral("out"));
    QString path = QDir(folder).filePath(QStringLiteral("diagnose.zip"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both guards are declared outside the switch, so the restriction set up in a case is still in
    // force when save() runs.
    std::unique_ptr<ReadOnlyFolder> readOnly;
    std::unique_ptr<FileSizeLimit> full;
    switch (GetParam().fault) {
    case Fault::TargetIsFolder:
        // A folder standing where the file should go, so the bundle cannot be put in place under
        // that name.
        ASSERT_TRUE(QDir().mkpath(path));
        break;
    case Fault::NoFolder:
        // Only the parent folder is missing. save() must report that and not create it, which the
        // comparison of the folder listings would show.
        path = QDir(folder).filePath(QStringLiteral("missing/diagnose.zip"));
        break;
    case Fault::ReadOnlyFolder:
        readOnly = std::make_unique<ReadOnlyFolder>(folder);
        if (!readOnly->active())
            GTEST_SKIP() << "no folder can be made read-only here";
        break;
    case Fault::FullDisk:
        full = std::make_unique<FileSizeLimit>();
        break;
    }
    // Taken after the fault is set up, so a folder made at the target counts as present
    // beforehand.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QString error;
    EXPECT_FALSE(DiagnosticBundle::save(path, *bench, options, &error));
    // The restrictions are lifted before the checks, so that listing the folder and printing
    // failures do not run under them.
    full.reset();
    readOnly.reset();
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    // Compares the whole folder, so a temporary file left beside the target is caught too.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // In the excluded case the path exists by design, as the folder created above.
    if (GetParam().fault != Fault::TargetIsFolder) {
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}
KONFIG_POSIX_ONLY_CASE(DiagnosticBundleFault, LeavesNoFileAndSaysWhy, FullDisk);

INSTANTIATE_TEST_SUITE_P(Faults, DiagnosticBundleFault,
                         ::testing::Values(FaultCase{"TargetIsFolder", Fault::TargetIsFolder},
                                           FaultCase{"NoFolder", Fault::NoFolder},
                                           FaultCase{"ReadOnlyFolder", Fault::ReadOnlyFolder},
                                           FaultCase{"FullDisk", Fault::FullDisk}),
                         [](const ::testing::TestParamInfo<FaultCase>& row) {
                             return std::string(row.param.name);
                         });
