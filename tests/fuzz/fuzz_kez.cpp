// The .kez loader on arbitrary bytes: parse, apply to a window laid out for a type, and check
// that the document's own rewrite is stable.
#include "base/texts.h"
#include "base/user_messages.h"
#include "config/ini_document.h"
#include "config/kez_file.h"
#include "model/editor_model.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr std::array<int, 8> kCodes = {1, 3, 7, 8, 9, 10, 11, 4};
    const int code = size > 0 ? kCodes[data[0] % kCodes.size()] : 8;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const IniDocument doc = IniDocument::fromBytes(bytes);
    const QByteArray once = doc.toBytes();
    if (IniDocument::fromBytes(once).toBytes() != once)
        std::abort();

    // One window per type, built once: building one per input cost most of the run. The
    // loader sets every field of the type from the file or its read default anyway.
    static Texts texts;
    static std::array<std::unique_ptr<EditorModel>, kCodes.size()> models;
    std::unique_ptr<EditorModel>& slot = models[size > 0 ? data[0] % kCodes.size() : 3];
    if (!slot) {
        slot = std::make_unique<EditorModel>(texts);
        slot->setDeviceType(code);
        slot->ShowDeviceTabs();
        slot->ApplyMeasuringRange();
    }
    EditorModel& model = *slot;
    RecordingUserMessages messages;
    // A refused file is fine; only a crash or a sanitizer report is a finding.
    static_cast<void>(LoadKezDocument(doc, model, code, messages));

    // Writing the loaded configuration back must keep the document readable the same way.
    IniDocument rewritten = doc;
    if (CheckKezDelays(model, code, nullptr))
        WriteKez(rewritten, model, code);
    const QByteArray twice = rewritten.toBytes();
    if (IniDocument::fromBytes(twice).toBytes() != twice)
        std::abort();
    return 0;
}
