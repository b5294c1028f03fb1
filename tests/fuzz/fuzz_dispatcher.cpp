// Arbitrary bytes as received reports: the dispatcher must never read outside the report.
#include "support/receive_path.h"

#include <QByteArray>
#include <QTime>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    testsupport::DispatchPath path;
    path.presenter.setClock([] { return QTime(12, 0, 0); });

    // Sixteen reports in a row are enough to reach every state; longer inputs only cost time.
    const QByteArray input(reinterpret_cast<const char*>(data),
                           static_cast<qsizetype>(std::min<std::size_t>(size, 16 * 64)));
    // The whole input as one buffer (only 64 bytes count), then as a sequence of reports.
    path.receive(input);
    for (qsizetype at = 0; at < input.size(); at += 64)
        path.receive(input.mid(at, 64));
    path.dispatcher.DispatchConfigReply(input);
    return 0;
}
