// Arbitrary payloads as configuration answers of every type: the receiver verifies, decodes
// and applies them to the editor model without reading outside the payload.
#include "support/receive_path.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

constexpr std::array<int, 8> kCodes = {1, 3, 7, 8, 9, 10, 11, 4};

/// One receive path per type, built once: building a model per input would dominate the run.
struct Receiver : testsupport::ReceivePath
{
    explicit Receiver(int code) { prepareEditor(code); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::array<std::unique_ptr<Receiver>, kCodes.size()> receivers;
    if (size == 0)
        return 0;
    const std::size_t which = data[0] % kCodes.size();
    if (!receivers[which])
        receivers[which] = std::make_unique<Receiver>(kCodes[which]);
    Receiver& r = *receivers[which];
    const QByteArray input(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    // As a payload of any length, and inside a 64-byte report as the dispatcher hands it on.
    // Any outcome is fine; only a crash or a sanitizer report is a finding.
    static_cast<void>(r.receiver.receivePayload(input));
    QByteArray report(64, '\0');
    report.replace(7, std::min<qsizetype>(input.size(), 57), input.left(57));
    static_cast<void>(r.receiver.ReceiveConfiguration(report));
    return 0;
}
