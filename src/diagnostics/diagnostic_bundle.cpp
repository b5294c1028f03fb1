/*
 * Gathers the program's state into a list of named files and packs them into one zip archive.
 * save() calls collect(), hands the entries to BuildZipArchive and writes the result with
 * WriteFileAtomically. collect() takes logs, frames, configuration and history from the workbench
 * and the options, and keeps two notes on what became of the last two. summary() runs last,
 * because it prints those notes and the sizes of the files gathered before it.
 */
#include "diagnostics/diagnostic_bundle.h"

#include "base/display_text.h"
#include "base/file_extension.h"
#include "base/logs.h"
#include "base/safe_file.h"
#include "base/texts.h"
#include "base/user_settings.h"
#include "base/version.h"
#include "config/ini_document.h"
#include "config/kez_file.h"
#include "editor/recent_files.h"
#include "history/transfer_history.h"
#include "link/hid_link.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/readings.h"
#include "report/report_values.h"
#include "shell/workbench.h"
#include "translation/language_list.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>

#include <hidapi.h>

namespace {

// Each list here becomes a file of its own under log/, in this order and named by Logs::name. A
// log list added here is bundled without a change to collect().
const LogList kBundledLogs[] = {LogList::MemoLog,
                                LogList::MemoSend,
                                LogList::MemoEmpf,
                                LogList::MemoCRC_Last,
                                LogList::MemoCRC_Konfig_Empf,
                                LogList::MemoCRC_Konfig_send,
                                LogList::IntroMemoLog};

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// Padded with zeros to four lower-case digits: 0x1a gives "001a".
QString hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

QString typeName(int code)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    return type ? QStringLiteral("%1 (%2)").arg(code).arg(QString::fromUtf8(type->listEntry))
                : QString::number(code);
}

// An empty list gives zero bytes, not a lone newline, so an empty log shows as 0 bytes in the
// summary. Credentials are hidden in the joined text, before it is encoded.
QByteArray textFile(const QStringList& lines)
{
    // A setting or a log line may hold an address with its access key: never bundled.
    return lines.isEmpty()
               ? QByteArray()
               : HideUrlCredentials(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

/// The configuration of the selected type as a .kez document; empty, with the reason in
/// `note`, when it cannot be written.
QByteArray configurationFile(Workbench& bench, QString& note)
{
    const int code = bench.state().selectedDeviceType();
    if (!DeviceCatalog::byCode(code)) {
        note = QStringLiteral("no device type selected");
        return QByteArray();
    }
    QString error;
    // Has to come before WriteKez, which requires delays that passed this check. A relay delay of
    // "abc" ends here, and the error text becomes the note.
    if (!CheckKezDelays(bench.editor(), code, &error)) {
        note = error;
        return QByteArray();
    }
    // A new document holds nothing but what WriteKez puts in, whereas SaveKez keeps foreign keys
    // of an existing file. The bundled file can therefore hold less than the one the user saved.
    IniDocument document;
    WriteKez(document, bench.editor(), code);
    return document.toBytes();
}

/// Folders as the platform writes them, separated by ", ".
QString nativeList(const QStringList& paths)
{
    QStringList shown;
    for (const QString& path : paths)
        shown << QDir::toNativeSeparators(path);
    return shown.join(QStringLiteral(", "));
}

void appendSettings(QStringList& lines, const QString& file)
{
    // On Windows the store is the registry key, which Qt names "\HKEY_CURRENT_USER\...".
    QString store = QDir::toNativeSeparators(file);
    if (store.startsWith(QLatin1String("\\HKEY_")))
        store.remove(0, 1);
    lines << QStringLiteral("settings: %1").arg(store);
    const QSettings settings = UserSettings();
    const QStringList keys = settings.allKeys();
    if (keys.isEmpty())
        lines << QStringLiteral("  (none stored)");
    const QStringList pathKeys = {QString::fromLatin1(kRecentFilesKey),
                                  QString::fromLatin1(kLastFolderKey)};
    for (const QString& key : keys) {
        const QVariant value = settings.value(key);
        // A plain string also converts to a list, with itself as the one entry, so lists and
        // strings are joined the same way. A type without that conversion is wrapped by hand.
        const QStringList values =
            value.canConvert<QStringList>() ? value.toStringList() : QStringList{value.toString()};
        const QString shown =
            pathKeys.contains(key) ? nativeList(values) : values.join(QStringLiteral(", "));
        // One arg() call fills both markers. With chained calls a key containing "%1" would be
        // searched again and take the value's text.
        lines << QStringLiteral("  %1 = %2").arg(key, shown);
    }
}

void appendDataFiles(QStringList& lines, const DiagnosticOptions& options)
{
    lines << QStringLiteral("language folders: %1").arg(nativeList(options.places.languageFolders));
    const QList<LanguageEntry> languages =
        BuildLanguageList(options.places.languageFolders, options.catalogueName);
    if (languages.isEmpty())
        lines << QStringLiteral("  (no catalogues found)");
    for (const LanguageEntry& entry : languages)
        lines << QStringLiteral("  %1 %2").arg(entry.fileCode,
                                               QDir::toNativeSeparators(entry.catalogPath));

    lines << QStringLiteral("template folders: %1").arg(nativeList(options.places.templateFolders));
    int templates = 0;
    for (const QString& folder : options.places.templateFolders) {
        const QDir dir(folder);
        // A folder that does not exist gives an empty list, so the search paths need no check
        // beforehand. A template name found in two folders is listed twice, with both paths.
        for (const QString& name :
             dir.entryList({QStringLiteral("*.lrf")}, QDir::Files, QDir::Name)) {
            lines << QStringLiteral("  ") + QDir::toNativeSeparators(dir.filePath(name));
            ++templates;
        }
    }
    if (templates == 0)
        lines << QStringLiteral("  (no templates found)");
}

void appendTransmitters(QStringList& lines, Workbench& bench, const DiagnosticOptions& options)
{
    THidLink& link = bench.link();
    lines << QStringLiteral("link: %1, %2")
                 .arg(bench.options().simulate ? QStringLiteral("simulated transmitter")
                                               : QStringLiteral("hidapi"),
                      link.IsConnected() ? QStringLiteral("connected")
                                         : QStringLiteral("not connected"));
    if (link.IsConnected())
        lines << QStringLiteral("open device: %1").arg(link.GetProductString());
    lines << QStringLiteral("last link status: %1").arg(link.LastStatus());
    lines << QStringLiteral("selected type: %1").arg(typeName(bench.state().selectedDeviceType()));
    lines << QStringLiteral("reported type: %1").arg(bench.readings().ReportedDeviceType);

    // Listed whether or not the link is connected, so a transmitter that is seen but not open
    // still appears with its ids and accessible flag.
    const std::vector<HidDeviceInfo> devices = link.ListDevices();
    lines << QStringLiteral("transmitters seen (USB %1:%2): %3")
                 .arg(hex4(link.USBSettings().VID()), hex4(link.USBSettings().PID()))
                 .arg(devices.size());
    for (const HidDeviceInfo& d : devices) {
        lines << QStringLiteral("  %1:%2 path %3, product \"%4\", serial \"%5\", accessible: %6")
                     .arg(hex4(d.vid), hex4(d.pid), d.path, d.product, d.serialNumber,
                          yesNo(d.accessible));
    }

    // The return leaves the function, so a line meant for all systems has to be added above this
    // test.
    if (options.places.udevRuleFolders.isEmpty()) {
        lines << QStringLiteral("udev rule: not used on this system");
        return;
    }
    QString rule;
    // The first folder holding the rule wins. In the default order a rule in /etc/udev/rules.d
    // hides one in /usr/lib/udev/rules.d, which is also how udev ranks them.
    for (const QString& folder : options.places.udevRuleFolders) {
        const QString path = QDir(folder).filePath(QLatin1String(DiagnosticBundle::kUdevRuleName));
        if (QFileInfo(path).isFile()) {
            rule = path;
            break;
        }
    }
    lines << QStringLiteral("udev rule: %1")
                 .arg(rule.isEmpty()
                          ? QStringLiteral("not installed (looked in %1)")
                                .arg(options.places.udevRuleFolders.join(QStringLiteral(", ")))
                          : QStringLiteral("installed, ") + rule);
}

// `files` must already hold the other entries, since their names and sizes are printed at the end;
// summary.txt itself is not in that list. An empty `configurationNote` means that the
// configuration is included.
QStringList summary(Workbench& bench, const DiagnosticOptions& options,
                    const std::vector<ZipEntry>& files, const QString& configurationNote,
                    const QString& historyNote, std::size_t frames)
{
    // The creation time is converted to an offset from UTC because Qt's ISO form prints no offset
    // for local time; it then ends in, say, "+02:00". QT_VERSION_STR is the Qt compiled against
    // and qVersion() the one loaded at run time, and the two can differ.
    QStringList lines{
        QStringLiteral("Konfigsoftware diagnostic bundle"),
        QStringLiteral("created: %1")
            .arg(QDateTime::currentDateTime()
                     .toOffsetFromUtc(QDateTime::currentDateTime().offsetFromUtc())
                     .toString(Qt::ISODate)),
        QStringLiteral("program: %1 %2, built %3, compiler %4, Qt %5 (%6)")
            .arg(options.programName, GetFileVersion(), QStringLiteral(__DATE__),
                 QString::fromLatin1(__VERSION__), QStringLiteral(QT_VERSION_STR),
                 QSysInfo::buildAbi()),
        QStringLiteral("os: %1, %2 %3, %4")
            .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                 QSysInfo::currentCpuArchitecture()),
        QStringLiteral("qt: %1").arg(QString::fromLatin1(qVersion())),
        QStringLiteral("hidapi: %1").arg(QString::fromLatin1(hid_version_str())),
        QStringLiteral("language: %1")
            .arg(bench.texts().languageCode().isEmpty() ? QStringLiteral("de (built in)")
                                                        : bench.texts().languageCode()),
    };
    appendSettings(lines, options.places.settingsFile);
    appendDataFiles(lines, options);
    appendTransmitters(lines, bench, options);
    lines << QStringLiteral("frames: the last %1 of at most %2 reports")
                 .arg(frames)
                 .arg(FrameRecord::kCapacity);
    lines << QStringLiteral("configuration: %1")
                 .arg(configurationNote.isEmpty()
                          ? QStringLiteral("configuration.kez, type %1")
                                .arg(typeName(bench.state().selectedDeviceType()))
                          : QStringLiteral("not included, ") + configurationNote);
    lines << QStringLiteral("history: %1").arg(historyNote);
    lines << QStringLiteral("files:");
    // Sizes before compression, not those inside the zip file.
    for (const ZipEntry& file : files)
        lines << QStringLiteral("  %1 (%2 bytes)").arg(file.name).arg(file.bytes.size());
    return lines;
}

} // namespace

DiagnosticPlaces DiagnosticPlaces::defaults()
{
    DiagnosticPlaces places;
    places.languageFolders = DefaultLanguagesFolders();
    places.templateFolders = DefaultTemplateFolders();
#ifdef Q_OS_LINUX
    // Searched in this order by appendTransmitters(). On other systems the list stays empty, which
    // the summary shows as a rule that is not used.
    places.udevRuleFolders = {
        QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/run/udev/rules.d"),
        QStringLiteral("/usr/lib/udev/rules.d"), QStringLiteral("/lib/udev/rules.d")};
#endif
    places.settingsFile = UserSettings().fileName();
    return places;
}

std::vector<ZipEntry> DiagnosticBundle::collect(Workbench& bench, const DiagnosticOptions& options)
{
    std::vector<ZipEntry> files;
    for (const LogList list : kBundledLogs) {
        // A log without lines still gets its entry, so the set of log files is the same in each
        // bundle.
        files.push_back({QStringLiteral("log/%1.txt").arg(Logs::name(list)),
                         textFile(bench.logs().lines(list))});
    }

    // Kept in one local copy, so frames.txt and the count in the summary describe the same frames.
    const std::vector<RecordedFrame> frames = bench.link().frames().frames();
    QStringList frameLines{QStringLiteral(
        "# time, sent or received, bytes written or read, the 64 report bytes; oldest first")};
    frameLines << FrameRecord::text(frames);
    files.push_back({QStringLiteral("frames.txt"), textFile(frameLines)});

    // Starts as the caller's reason for leaving the configuration out; configurationFile()
    // overwrites it when the configuration cannot be written.
    QString configurationNote = options.configurationNote;
    if (options.withConfiguration) {
        const QByteArray kez = configurationFile(bench, configurationNote);
        if (!kez.isEmpty())
            files.push_back({QStringLiteral("configuration.kez"), kez});
    } else if (configurationNote.isEmpty()) {
        // Needed because an empty note would make the summary announce a configuration.kez that is
        // not in the bundle.
        configurationNote = QStringLiteral("none read");
    }

    QString historyNote;
    // An open history gives its entries, or its error text if the query fails. One that is null or
    // not open counts as not kept, with its error added when it has one.
    if (options.history && options.history->isOpen()) {
        HistoryFilter newest;
        newest.limit = kHistoryEntries;
        if (const std::optional<std::vector<HistoryEntry>> entries =
                options.history->list(newest)) {
            files.push_back(
                {QStringLiteral("history.csv"), TransferHistory::csv(*entries).toUtf8()});
            // Counts the entries found, which is fewer than kHistoryEntries in a short history.
            // The chain head is added only if it can be read; without it the entries stay in the
            // bundle.
            historyNote = QStringLiteral("history.csv, the newest %1 entries").arg(entries->size());
            // The chain's head where a later rewrite of the history would show.
            if (const std::optional<HistoryHead> head = options.history->head())
                historyNote +=
                    head->chain.isEmpty()
                        ? QStringLiteral("; no entry chained yet")
                        : QStringLiteral("; chain head %1 (entry %2, place %3 of the chain)")
                              .arg(head->chain)
                              .arg(head->id)
                              .arg(head->seq);
        } else {
            historyNote = QStringLiteral("not included, ") + options.history->error();
        }
    } else {
        historyNote = QStringLiteral("none kept");
        if (options.history && !options.history->error().isEmpty())
            historyNote += QStringLiteral(", ") + options.history->error();
    }

    const QStringList lines =
        summary(bench, options, files, configurationNote, historyNote, frames.size());
    // Built last but placed first, so it is the first entry of the archive.
    files.insert(files.begin(), {QStringLiteral("summary.txt"), textFile(lines)});
    return files;
}

QString DiagnosticBundle::withZipExtension(const QString& path)
{
    return WithExtension(path, QLatin1String(".zip"));
}

QString DiagnosticBundle::fileFilter(const Texts& texts)
{
    return texts.window(QStringLiteral("diagnose.filter"), QStringLiteral("Diagnose|*.zip"));
}

QString DiagnosticBundle::savedMessage(const Texts& texts, const QString& path)
{
    return texts
        .window(QStringLiteral("diagnose.saved"), QStringLiteral("Diagnose gespeichert: %1"))
        .arg(QDir::toNativeSeparators(path));
}

QString DiagnosticBundle::failedMessage(const Texts& texts, const QString& path,
                                        const QString& reason)
{
    return texts
        .window(QStringLiteral("diagnose.failed"),
                QStringLiteral("Die Diagnose %1 konnte nicht erstellt werden: %2"))
        .arg(QDir::toNativeSeparators(path), reason);
}

bool DiagnosticBundle::save(const QString& path, Workbench& bench, const DiagnosticOptions& options,
                            QString* error, const std::function<void(double)>& progress)
{
    const std::vector<ZipEntry> files = collect(bench, options);
    if (progress)
        progress(0.1);
    QString reason;
    // Collecting counts as the first tenth, zipping as the next eight and writing as the last.
    // With half of the zipping done the caller is told 0.1 + 0.8 * 0.5 = 0.5.
    const std::optional<QByteArray> archive =
        BuildZipArchive(files, QDateTime::currentDateTime(), &reason, [&progress](double done) {
            if (progress)
                progress(0.1 + 0.8 * done);
        });
    if (!archive) {
        if (error)
            *error = failedMessage(bench.texts(), path, reason);
        return false;
    }
    // The archive is complete in memory before the path is touched, so a failed collection or
    // compression leaves an existing file alone. On failure the progress never reaches 1.0.
    if (!WriteFileAtomically(path, *archive, error, &bench.texts()))
        return false;
    if (progress)
        progress(1.0);
    return true;
}
