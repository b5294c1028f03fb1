/*
 * Builds a zip archive wholly in memory. A growing buffer serves as the archive's file: the
 * entries are only registered with libzip, closing the archive compresses them into the buffer,
 * and the buffer is then read back as the result. Each failing step stores libzip's reason, gives
 * back what it holds and returns nothing.
 */
#include "base/zip_archive.h"

#include <zip.h>

#include <memory>

namespace {

QString libraryError(zip_error_t* error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

QString archiveError(zip_t* archive)
{
    return libraryError(zip_get_error(archive));
}

// A null `error` means the caller does not want the reason.
bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

struct SourceFree
{
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceFree>;

/// The bytes a finished in-memory source holds.
std::optional<QByteArray> sourceBytes(zip_source_t* source, QString* error)
{
    if (zip_source_open(source) < 0) {
        fail(error, libraryError(zip_source_error(source)));
        return std::nullopt;
    }
    QByteArray bytes;
    std::optional<QByteArray> result;
    // Seeking to the end and asking for the position gives the size; the second seek goes back to
    // the start for reading.
    if (zip_source_seek(source, 0, SEEK_END) == 0) {
        const zip_int64_t size = zip_source_tell(source);
        if (size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<qsizetype>(size));
            // A short read counts as a failure, so a truncated archive is never returned.
            if (zip_source_read(source, bytes.data(), static_cast<zip_uint64_t>(size)) == size)
                result = bytes;
        }
    }
    if (!result)
        fail(error, libraryError(zip_source_error(source)));
    zip_source_close(source);
    return result;
}

// `state` is the address of the caller's function object, which outlives the zip_close call that
// reports through here.
void reportProgress(zip_t*, double done, void* state)
{
    (*static_cast<const std::function<void(double)>*>(state))(done);
}

} // namespace

std::optional<QByteArray> BuildZipArchive(const std::vector<ZipEntry>& entries,
                                          const QDateTime& time, QString* error,
                                          const std::function<void(double)>& progress)
{
    zip_error_t openError;
    zip_error_init(&openError);
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &openError));
    if (!buffer) {
        fail(error, libraryError(&openError));
        zip_error_fini(&openError);
        return std::nullopt;
    }
    // The archive frees its source when closed; this reference keeps the bytes for reading.
    zip_source_keep(buffer.get());
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &openError);
    if (!archive) {
        fail(error, libraryError(&openError));
        zip_error_fini(&openError);
        // The failed open did not take its reference.
        zip_source_free(buffer.get());
        return std::nullopt;
    }
    zip_error_fini(&openError);

    const time_t stamp = static_cast<time_t>(time.toSecsSinceEpoch());
    for (const ZipEntry& entry : entries) {
        // The entries' bytes live until zip_close, which is when libzip reads them.
        zip_source_t* data = zip_source_buffer(archive, entry.bytes.constData(),
                                               static_cast<zip_uint64_t>(entry.bytes.size()), 0);
        const QByteArray name = entry.name.toUtf8();
        // A successful add hands `data` to the archive; after a failed one it still belongs to
        // this function and has to be freed here.
        const zip_int64_t index =
            data ? zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The reason is copied first, because zip_discard frees the archive together with its
            // error.
            fail(error, archiveError(archive));
            zip_source_free(data);
            zip_discard(archive);
            return std::nullopt;
        }
        const auto i = static_cast<zip_uint64_t>(index);
        // The 0 after the method selects deflate's default level, not "no compression".
        if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 0) < 0 ||
            zip_file_set_mtime(archive, i, stamp, 0) < 0) {
            fail(error, archiveError(archive));
            zip_discard(archive);
            return std::nullopt;
        }
    }
    // A step of 0.01 limits the reports to about one per percent, however many blocks are written.
    if (progress)
        zip_register_progress_callback_with_state(
            archive, 0.01, reportProgress, nullptr,
            const_cast<void*>(static_cast<const void*>(&progress)));
    // A failed close leaves the archive allocated, hence the discard; a successful one frees it
    // and drops its reference to the buffer.
    if (zip_close(archive) < 0) {
        fail(error, archiveError(archive));
        zip_discard(archive);
        return std::nullopt;
    }
    return sourceBytes(buffer.get(), error);
}
