#pragma once

#include "base/safe_file.h"
#include "model/trend_csv.h"

#include <functional>
#include <vector>

class Texts;

/// The samples an export reads, in order; the live chart, or a list.
class TrendSource
{
  public:
    virtual ~TrendSource() = default;
    virtual qsizetype sampleCount() const = 0;
    virtual TrendSample sample(qsizetype index) const = 0;
};

/// A TrendSource over samples held in a list (tests, benchmarks, the command-line tool).
class TrendSampleList : public TrendSource
{
  public:
    std::vector<TrendSample> samples;
    qsizetype sampleCount() const override { return static_cast<qsizetype>(samples.size()); }
    TrendSample sample(qsizetype index) const override
    {
        return samples[static_cast<std::size_t>(index)];
    }
};

/// Samples written between two questions to `progress`.
inline constexpr qsizetype kTrendExportStep = 20000;

/// Called with the samples written so far and the total; false cancels.
using ExportProgress = std::function<bool(qsizetype done, qsizetype total)>;

/// Writes every sample of `source` as a trend file to `path`, as a whole: cancelled or failed,
/// no file is left (an old file stays as it was), and `error` says why it failed.
[[nodiscard]] PartsOutcome ExportTrendCsv(const QString& path, const TrendSource& source,
                                          const TrendCsvHeader& header,
                                          const ExportProgress& progress, QString* error,
                                          const Texts* texts = nullptr);
