/*
 * Reads, replaces and appends to files and turns each failure into a message for the user.
 * ReadRegularFile has UnreadableFileReason refuse a path by its status before it opens anything.
 * WriteFileAtomically is a one-part call of WriteFileInParts, which checks the target, collects
 * the parts in a temporary file and puts that in the target's place at commit. No state is shared
 * between calls.
 */
#include "base/safe_file.h"

#include "base/texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// The constant false lets a caller report and fail in one return statement; a null error drops the
// message.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QString message(const Texts* texts, QStringView id)
{
    return texts ? texts->message(id) : Texts::messageBase(id);
}

QString writeError(const Texts* texts, const QString& path, const QString& reason)
{
    return message(texts, u"savefailed").arg(QDir::toNativeSeparators(path), reason);
}

QString tooLarge(const Texts* texts, const QString& path)
{
    // The limit is shown in whole MiB: 4194304 / 1048576 gives 4.
    return message(texts, u"filetoolarge")
        .arg(QDir::toNativeSeparators(path), QString::number(kMaxReadBytes / (1024 * 1024)));
}

/// Why no temporary file can be made in `folder`, or empty when one can.
QString temporaryFileProblem(const QString& folder)
{
    // The probe file is deleted again when this object goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".konfig-XXXXXX")));
    if (probe.open())
        return {};
    return probe.errorString();
}

} // namespace

QString UnreadableFileReason(const QString& path, const Texts* texts)
{
    if (path.isEmpty())
        return message(texts, u"nofilename");
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    // exists() follows links, so a link whose target is gone is reported as missing.
    if (!info.exists())
        return message(texts, u"filemissing").arg(shown);
    if (!info.isFile())
        return message(texts, u"notregularfile").arg(shown);
    if (info.size() > kMaxReadBytes)
        return tooLarge(texts, path);
    return {};
}

std::optional<QByteArray> ReadRegularFile(const QString& path, QString* error, const Texts* texts)
{
    if (const QString reason = UnreadableFileReason(path, texts); !reason.isEmpty()) {
        fail(error, reason);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error,
             message(texts, u"readfailed").arg(QDir::toNativeSeparators(path), file.errorString()));
        return std::nullopt;
    }
    // The file may have grown since its size was asked.
    QByteArray bytes = file.read(kMaxReadBytes + 1);
    // One byte more than the limit was asked for: a file of exactly 4194304 bytes passes, and a
    // longer one is noticed without reading all of it.
    if (bytes.size() > kMaxReadBytes) {
        fail(error, tooLarge(texts, path));
        return std::nullopt;
    }
    // read() also returns an empty or shortened array after an error, so the error state has to be
    // asked before the bytes are believed.
    if (file.error() != QFileDevice::NoError) {
        fail(error,
             message(texts, u"readfailed").arg(QDir::toNativeSeparators(path), file.errorString()));
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         const Texts* texts)
{
    const PartsOutcome outcome = WriteFileInParts(
        path,
        [&bytes](QByteArray& part) {
            // The whole content is both the first and the last part, so this runs once.
            part = bytes;
            return PartStep::Last;
        },
        error, texts);
    return outcome == PartsOutcome::Written;
}

PartsOutcome WriteFileInParts(const QString& path,
                              const std::function<PartStep(QByteArray& part)>& next, QString* error,
                              const Texts* texts)
{
    const auto failed = [error](const QString& message) {
        fail(error, message);
        return PartsOutcome::Failed;
    };
    // A path that ends in a slash has an empty file name and is refused here too.
    if (path.isEmpty() || QFileInfo(path).fileName().isEmpty())
        return failed(message(texts, u"nofilename"));
    const QFileInfo target(path);
    // A folder, a device or a FIFO at the path is refused before a temporary file is made.
    if (target.exists() && !target.isFile())
        return failed(writeError(texts, path, message(texts, u"notregularreason")));
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return failed(writeError(
            texts, path, message(texts, u"nofolder").arg(QDir::toNativeSeparators(folder))));

    QSaveFile file(path);
    // No direct-write fallback: writing in place would truncate the old file first.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a write error (a full disk) shows at the write, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        // Trying a temporary file in the same folder tells a folder that takes no new files from
        // other causes, so that the message can name the folder.
        const QString problem = temporaryFileProblem(folder);
        if (!problem.isEmpty())
            return failed(message(texts, u"notemporaryfile")
                              .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder),
                                   problem));
        return failed(writeError(texts, path, file.errorString()));
    }
    QByteArray part;
    for (;;) {
        // Without this, a producer that appends to part would have its earlier bytes written
        // again.
        part.clear();
        const PartStep step = next(part);
        // Checked before the write, so bytes left in part by a cancelling call are dropped.
        if (step == PartStep::Cancel) {
            file.cancelWriting();
            return PartsOutcome::Cancelled;
        }
        qint64 written = 0;
        // write() may take fewer bytes than offered: if 6 of 10 are taken, the next round offers
        // the 4 from offset 6. An empty part skips the loop and is no error.
        while (written < part.size()) {
            const qint64 n = file.write(part.constData() + written, part.size() - written);
            if (n <= 0) {
                // The reason is fetched first because cancelWriting() sets an error of its own.
                const QString reason = file.errorString();
                file.cancelWriting();
                return failed(writeError(texts, path, reason));
            }
            written += n;
        }
        if (step == PartStep::Last)
            break;
    }
    // Only here does the new content reach path. On any earlier exit, even an exception from next,
    // the destructor of file discards the temporary file.
    if (!file.commit())
        return failed(writeError(texts, path, file.errorString()));
    return PartsOutcome::Written;
}

bool AppendToFile(const QString& path, const QByteArray& bytes, QString* error)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    // Opening a FIFO for writing can wait for a reader, so the type is checked before open().
    if (info.exists() && !info.isFile())
        return fail(error, message(nullptr, u"notregularfile").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(error, writeError(nullptr, path, file.errorString()));
    // write() may only fill the buffer; without the flush in this condition, a full disk would
    // show after success had been returned.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(error, writeError(nullptr, path, file.errorString()));
    return true;
}
