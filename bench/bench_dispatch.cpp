#include "base/crc.h"
#include "support/receive_path.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

/// A verified measured-values reply of a type-1 transmitter (N = 33, CRC over bytes 4..34).
QByteArray measuredReply()
{
    QByteArray r(64, '\0');
    r[1] = 34; // L = N + 1
    r[3] = 1;  // device type
    r[6] = 33; // N
    r[7] = 'M';
    r[11] = 1;    // cell-constant code 1
    // Values are stored low byte first: 12345 is 0x3039, so 0x39 precedes 0x30, and 1234567 is
    // 0x12D687, stored as 87 D6 12.
    r[13] = 0x39; // resistance 12345
    r[14] = 0x30;
    r[17] = static_cast<char>(235);  // 23,5 °C
    r[23] = static_cast<char>(0x87); // compensated 1234567
    r[24] = static_cast<char>(0xD6);
    r[25] = 0x12;
    // The 31 covered bytes must all be set before this line; a later change to one of them would
    // invalidate the CRC.
    const std::uint16_t crc = CalcCrc16(QByteArrayView(r).sliced(4, 31));
    r[35] = static_cast<char>(crc & 0xFF);
    r[36] = static_cast<char>(crc >> 8);
    return r;
}

void BM_DispatchMeasuredValues(benchmark::State& state)
{
    testsupport::DispatchPath path;
    path.state.setDeviceTypeChosen(true);
    const QByteArray report = measuredReply();
    for (auto _ : state)
        path.receive(report);
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(path.readings.LatestConductivityNs);
}
BENCHMARK(BM_DispatchMeasuredValues);

} // namespace
