#include "base/crc.h"
#include "link/command_frame.h"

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

} // namespace
