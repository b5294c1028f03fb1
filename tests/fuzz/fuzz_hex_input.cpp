// The hexadecimal operands of konfig-cli decode and apply: parsed, then handed to the
// dispatcher (decode) and to the receiver of a type whose block length they match (apply).
#include "base/logs.h"
#include "base/texts.h"
#include "cli/cli_output.h"
#include "config/config_receiver.h"
#include "link/reply_dispatcher.h"
#include "live/readings_presenter.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/readings.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Texts texts;
    static Logs logs;
    static Readings readings;
    static AppState state;
    static ReplyDispatcher dispatcher(logs, state, texts);
    static ReadingsPresenter presenter(dispatcher, readings, state, texts);
    static EditorModel model(texts);
    static CalibrationModel calibration;
    static ConfigReceiver receiver(model, calibration, logs, texts);

    // One operand per line, as the shell would pass them.
    const QStringList operands =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))
            .split(QLatin1Char('\n'));
    std::optional<QByteArray> bytes = ParseHexArguments(operands);
    if (!bytes)
        return 0;
    if (bytes->size() <= 64) {
        QByteArray report = *bytes;
        report.append(64 - report.size(), '\0');
        static_cast<void>(dispatcher.HidLink1RecvData(report, report.size()));
    }
    for (const DeviceType& type : DeviceCatalog::all()) {
        if (type.blockLength != bytes->size())
            continue;
        model.setDeviceType(type.code);
        QByteArray report(64, '\0');
        report.replace(7, bytes->size(), *bytes);
        // Any outcome is fine; only a crash or a sanitizer report is a finding.
        static_cast<void>(receiver.ReceiveConfiguration(report));
    }
    return 0;
}
