// Arbitrary bytes as received reports: the dispatcher must never read outside the report.
#include "base/logs.h"
#include "base/texts.h"
#include "link/reply_dispatcher.h"
#include "live/readings_presenter.h"
#include "model/app_state.h"
#include "model/readings.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Logs logs;
    Readings readings;
    AppState state;
    Texts texts;
    ReplyDispatcher dispatcher(logs, state, texts);
    ReadingsPresenter presenter(dispatcher, readings, state, texts);
    presenter.setClock([] { return QTime(12, 0, 0); });

    // Sixteen reports in a row are enough to reach every state; longer inputs only cost time.
    const QByteArray input(reinterpret_cast<const char*>(data),
                           static_cast<qsizetype>(std::min<std::size_t>(size, 16 * 64)));
    // The whole input as one buffer (only 64 bytes count), then as a sequence of reports.
    dispatcher.HidLink1RecvData(input, input.size());
    for (qsizetype at = 0; at < input.size(); at += 64) {
        const QByteArray report = input.mid(at, 64);
        dispatcher.HidLink1RecvData(report, report.size());
    }
    dispatcher.DispatchConfigReply(input);
    return 0;
}
