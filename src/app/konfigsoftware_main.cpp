#include "gui/shell/program.h"
#include "gui/shell/single_instance.h"
#include "gui/widgets/qt_user_messages.h"
#include "shell/workbench.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

namespace {

const QString kWritePot = QStringLiteral("--write-pot");

int usageError(const QString& message)
{
    QTextStream(stderr) << "konfigsoftware: " << message << '\n';
    return 2;
}

/// Takes "--write-pot FILE" or "--write-pot=FILE" out of `arguments`. Returns false when the
/// option is there without a file.
bool takeTemplatePath(QStringList& arguments, QString& path)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(kWritePot + QLatin1Char('='))) {
            path = argument.mid(kWritePot.size() + 1);
            arguments.removeAt(i);
            return !path.isEmpty();
        }
        if (argument == kWritePot) {
            if (i + 1 >= arguments.size())
                return false;
            path = arguments.at(i + 1);
            arguments.remove(i, 2);
            return !path.isEmpty();
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The options are checked before any window system is needed, so a wrong value is
    // reported even where no screen is available.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    WorkbenchOptions options;
    if (const QString error = TakeSimulateArguments(arguments, options); !error.isEmpty())
        return usageError(error);
    QString templatePath;
    if (!takeTemplatePath(arguments, templatePath))
        return usageError(QStringLiteral("--write-pot needs a file name"));

    // Writing the template needs the windows but no screen.
    if (!templatePath.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    // No application display name: Qt would append it to every window title.
    // Every number is shown and read with "," as decimal and "." as thousands separator.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    if (!templatePath.isEmpty()) {
        if (const QString error = WriteTranslationTemplate(templatePath); !error.isEmpty()) {
            QTextStream(stderr) << "konfigsoftware: " << error << '\n';
            return 1;
        }
        return 0;
    }

    SingleInstance instance(ProgramInstanceKey());
    if (instance.handOverToRunning(QApplication::arguments()))
        return 0;
    // The running instance does nothing with a later start's command line.
    instance.listen();

    QtUserMessages messages;
    Workbench bench(options, messages);
    ProgramGui gui(bench);
    // Report previews and other windows of their own do not keep the program alive.
    QObject::connect(&gui, &ProgramGui::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    gui.show();
    return QApplication::exec();
}
