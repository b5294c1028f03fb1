/*
 * Streams a trend as CSV in parts: the callback hands WriteFileInParts the header first, then
 * blocks of sample lines, keeping its place in `done` between calls.
 */
#include "live/trend_export.h"

#include <algorithm>

PartsOutcome ExportTrendCsv(const QString& path, const TrendSource& source,
                            const TrendCsvHeader& header, const ExportProgress& progress,
                            QString* error, const Texts* texts)
{
    // The count is taken once: samples that arrive while the file is written are not in it.
    const qsizetype total = source.sampleCount();
    // -1 means the header is still due; an empty source ends right after it, without asking
    // `progress`.
    qsizetype done = -1;
    TrendCsvWriter writer;
    return WriteFileInParts(
        path,
        [&](QByteArray& part) {
            if (done < 0) {
                part = TrendCsvWriter::header(header);
                done = 0;
                return total == 0 ? PartStep::Last : PartStep::More;
            }
            if (progress && !progress(done, total))
                return PartStep::Cancel;
            const qsizetype end = std::min(total, done + kTrendExportStep);
            part.reserve((end - done) * 64);
            for (; done < end; ++done)
                writer.appendLine(part, source.sample(done));
            if (done < total)
                return PartStep::More;
            // Asked again after the last block: 45000 samples report 0, 20000, 40000 and 45000,
            // and even that last question can cancel.
            return progress && !progress(done, total) ? PartStep::Cancel : PartStep::Last;
        },
        error, texts);
}
