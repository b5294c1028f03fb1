#include "gui/report/report_engine.h"
#include "report/report_template.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

/// What every run shares: the application that lays out text, and a template folder with a
/// picture in it and one below it, which the template may show.
struct Environment
{
    Environment()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Never destroyed: its font caches stay reachable, and nothing of Qt ends after it.
        app = new QGuiApplication(argc, argv);
        QDir(folder.path()).mkpath(QStringLiteral("bilder"));
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(folder.filePath(QStringLiteral("logo.png")));
        picture.save(folder.filePath(QStringLiteral("bilder/logo.png")));
    }

    int argc = 1;
    char name[5] = "fuzz";
    char* argv[2] = {name, nullptr};
    QGuiApplication* app = nullptr;
    QTemporaryDir folder;
};

Environment& environment()
{
    static Environment shared;
    return shared;
}

/// Parses, then renders what was accepted: every variable answered (with text that needs
/// escaping), every picture box given a picture, laid out, its first and last page drawn and
/// its text taken. A refusal must say why.
void render(const ReportTemplate& parsed)
{
    ReportTemplate report = parsed;
    report.setFolder(environment().folder.path());
    ReportCallbacks callbacks;
    callbacks.value = [](const QString& name) {
        return name.size() % 2 ? QStringLiteral("<b>Wert</b> & [x]\r\nzweite Zeile") : QString();
    };
    callbacks.enterRect = [](const QStringList& lines, PreparedBox& box) {
        if (box.box.kind != ReportBoxKind::Picture || lines.value(0) != QLatin1String("Chart1"))
            return;
        const double scale = box.printerDpi / box.screenDpi;
        box.picture =
            QImage(std::max(1, qRound(box.sizePx.width() * scale)),
                   std::max(1, qRound(box.sizePx.height() * scale)), QImage::Format_RGB32);
        box.picture.fill(Qt::darkGreen);
    };
    // A low resolution keeps each run's pictures small; the bounds are the same at any.
    QString error;
    const std::unique_ptr<PreparedReport> prepared =
        PreparedReport::prepare(report, callbacks, 100.0, &error);
    if (!prepared) {
        if (error.isEmpty())
            __builtin_trap();
        return;
    }
    const int pages = prepared->pageCount();
    if (pages < 1 || pages > PreparedReport::kMaxPages)
        __builtin_trap();
    QImage page(105, 149, QImage::Format_RGB32);
    QPainter painter(&page);
    prepared->paintPage(painter, 0, QRectF(page.rect()));
    prepared->paintPage(painter, pages - 1, QRectF(page.rect()));
    (void)prepared->plainText();
}

} // namespace

// The font library's caches of patterns for fallback fonts are not freed while the process
// lives (Qt keeps the last reference); they are neither ours nor any input's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

// The application and its fonts are set up once, before the first input: what the font
// library keeps for the process is no leak of any input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::optional<ReportTemplate> warmUp =
        ReportTemplate::parse("<html><body><p>[Gereat] <b>x</b></p></body></html>", nullptr);
    if (warmUp)
        render(*warmUp);
    return 0;
}

// Reads arbitrary bytes as a report template: it may be refused, but must neither crash nor
// loop, whatever is accepted must substitute consistently, and it renders within its bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    environment();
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
    double area = 0.0;
    for (const ReportBox& box : t->boxes()) {
        if (!(box.widthMm > 0 && box.heightMm > 0) || box.end > t->html().size())
            __builtin_trap();
        area += box.widthMm * box.heightMm;
        (void)box.lines();
    }
    if (t->boxes().size() > ReportTemplate::kMaxBoxes || area > ReportTemplate::kMaxBoxAreaMm2)
        __builtin_trap();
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
    render(*t);
    return 0;
}
