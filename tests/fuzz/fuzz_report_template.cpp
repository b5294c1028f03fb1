#include "report/report_template.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Reads arbitrary bytes as a report template: it may be refused, but must neither crash nor
// loop, and whatever is accepted must substitute consistently.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::parse(bytes, &error);
    if (!t) {
        if (error.isEmpty())
            __builtin_trap(); // a refusal always says why
        return 0;
    }
    qsizetype previousEnd = 0;
    for (const ReportVariableUse& v : t->variables()) {
        if (v.begin < previousEnd || v.end > t->html().size() || v.name.isEmpty())
            __builtin_trap();
        previousEnd = v.end;
    }
    for (const ReportBox& box : t->boxes()) {
        if (!(box.widthMm > 0 && box.heightMm > 0) || box.end > t->html().size())
            __builtin_trap();
        (void)box.lines();
    }
    // Replacing every variable and box by nothing leaves only the text in between.
    const QString empty = t->substitute([](const QString&) { return QString(); },
                                        [](const ReportBox&, int) { return QString(); });
    if (empty.size() > t->html().size())
        __builtin_trap();
    const QString boxes = t->rewriteBoxes([](const ReportBox& box, int) {
        return ReportTemplate::boxTag(box.kind, box.text, box.widthMm, box.heightMm);
    });
    // A rewritten template reads back with the same boxes.
    const std::optional<ReportTemplate> again = ReportTemplate::parse(boxes.toUtf8(), &error);
    if (!again || again->boxes().size() != t->boxes().size())
        __builtin_trap();
    (void)t->leadingComment();
    return 0;
}
