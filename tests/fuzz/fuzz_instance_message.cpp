// Whatever a local peer sends to the running instance: decoded within its bound, and a decoded
// command line encodes to the same bytes.
#include "shell/instance_message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QStringList> arguments = DecodeInstanceMessage(bytes);
    if (!arguments)
        return 0;
    // Invalid UTF-8 is replaced on the way in, so only valid input must round-trip exactly.
    if (QString::fromUtf8(bytes).toUtf8() == bytes && EncodeInstanceMessage(*arguments) != bytes)
        std::abort();
    return 0;
}
