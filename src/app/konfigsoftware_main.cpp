#include "base/command_line.h"
#include "base/console_text.h"
#include "gui/shell/program.h"
#include "gui/shell/single_instance.h"
#include "gui/widgets/color_scheme.h"
#include "gui/widgets/qt_user_messages.h"
#include "history/transfer_history.h"
#include "shell/program_arguments.h"
#include "shell/workbench.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QSysInfo>
#include <QTextStream>

#include <cstdlib>

namespace {

QtMessageHandler g_qtMessages = nullptr;

/// While the application object is made, Qt ends the process with a fatal message (and
/// advice to reinstall) when it cannot reach a window system; say what is missing instead.
/// Windows always has its window system: there a missing plugin is what Qt says it is.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool noWindowSystem = type == QtFatalMsg &&
                                message.contains(QLatin1String("platform plugin")) &&
                                QSysInfo::productType() != QLatin1String("windows");
    if (!noWindowSystem) {
        g_qtMessages(type, context, message);
        return;
    }
    QTextStream err(stderr);
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty()
                                ? qEnvironmentVariable("DISPLAY")
                                : qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        err << "konfigsoftware: this program needs a display, and none is set (DISPLAY, "
               "WAYLAND_DISPLAY)";
    else
        err << "konfigsoftware: the window system could not be opened"
            << (display.isEmpty() ? QString() : QStringLiteral(" (display %1)").arg(display));
    err << "; QT_QPA_PLATFORM=offscreen runs it without one\n";
    err.flush();
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    // The options are checked before any window system is needed, so --help, --version and a
    // wrong option work where no screen is available.
    const ProgramArguments arguments = ParseProgramArguments(CommandLineArguments(argc, argv));
    if (!arguments.error.isEmpty()) {
        ShowProgramText(QStringLiteral("konfigsoftware: ") + arguments.error +
                            QStringLiteral("\n\n") + ProgramUsage(),
                        true);
        return 2;
    }
    if (arguments.help) {
        ShowProgramText(ProgramUsage(), false);
        return 0;
    }
    if (arguments.version) {
        ShowProgramText(ProgramVersionLine() + QLatin1Char('\n'), false);
        return 0;
    }

    // Writing the template needs the windows but no screen.
    const bool writePot = !arguments.templatePath.isEmpty();
    if (writePot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    g_qtMessages = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(g_qtMessages);
    // No application display name: Qt would append it to every window title.
    QApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication::setWindowIcon(ProgramIcon());
    // Every number is shown and read with "," as decimal and "." as thousands separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    if (writePot) {
        QStringList catalogues;
        if (const QString error = WriteTranslationTemplate(arguments.templatePath, &catalogues);
            !error.isEmpty()) {
            ShowProgramText(QStringLiteral("konfigsoftware: ") + error + QLatin1Char('\n'), true);
            return 1;
        }
        // The catalogues to merge the new template into (msgmerge --update CATALOGUE FILE).
        QString lines;
        for (const QString& catalogue : std::as_const(catalogues))
            lines += QStringLiteral("catalogue: ") + QDir::toNativeSeparators(catalogue) +
                     QLatin1Char('\n');
        ShowProgramText(lines, false);
        return 0;
    }

    SingleInstance instance(ProgramInstanceKey());
    if (instance.handOverToRunning(
            HandOverArguments(QApplication::applicationFilePath(), arguments, QDir::currentPath())))
        return 0;
    instance.listen();
    ApplyColorScheme(ProgramSettings::colorScheme());

    QtUserMessages messages;
    Workbench bench(arguments.bench, messages);
    // Message boxes are titled with the program's name in the language chosen.
    messages.setTexts(&bench.texts());
    bench.keepHistory(TransferHistory::defaultPath());
    ProgramGui gui(bench);
    // Report previews and other windows of their own do not keep the program alive.
    QObject::connect(&gui, &ProgramGui::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    // A later start (a double-click on a file) brings this instance forward with its file.
    gui.takeHandOvers(instance);
    gui.show();
    if (!arguments.file.isEmpty())
        gui.openConfigFile(arguments.file);
    return QApplication::exec();
}
