#include "base/crc.h"
#include "link/command_frame.h"
#include "link/frame_record.h"

#include <array>

#include <benchmark/benchmark.h>

namespace {

void BM_BuildCommandFrame(benchmark::State& state)
{
    const QByteArray payload = "W" + QByteArray(static_cast<int>(state.range(0)) - 1, '\x5A');
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildCommandFrame(1, payload));
}
BENCHMARK(BM_BuildCommandFrame)->Arg(1)->Arg(53);

void BM_CalcCrc16Of64Bytes(benchmark::State& state)
{
    QByteArray report(64, '\0');
    for (int i = 0; i < report.size(); ++i)
        report[i] = static_cast<char>(i * 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCrc16(report));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * report.size());
}
BENCHMARK(BM_CalcCrc16Of64Bytes);

// What the link adds to every report sent or received: a time stamp and 64 bytes copied into
// the frame record's next slot, under its lock.
void BM_RecordFrame(benchmark::State& state)
{
    FrameRecord record;
    std::array<unsigned char, 64> report{};
    report.fill(0x42);
    for (auto _ : state)
        record.record(RecordedFrame::Direction::Received, report.data(), report.size(), 64);
    benchmark::DoNotOptimize(record.recordedCount());
}
BENCHMARK(BM_RecordFrame);

} // namespace
