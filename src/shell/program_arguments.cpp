/*
 * Takes the command line apart without acting on it: the findings and the first usage error are
 * collected in ProgramArguments, and the caller decides what to do. ParseProgramArguments first
 * hands a copy of the list to TakeSimulateArguments, then walks the rest and uses isQtOption to
 * step over what QApplication reads itself. HandOverArguments builds the line for an already
 * running instance from the parsed result.
 */
#include "shell/program_arguments.h"

#include "base/version.h"

#include <QDir>

namespace {

const QString kWritePot = QStringLiteral("--write-pot");

// QApplication takes these itself; the first list carries a value.
const QStringList kQtOptionsWithValue = {
    QStringLiteral("-platform"),
    QStringLiteral("-platformpluginpath"),
    QStringLiteral("-platformtheme"),
    QStringLiteral("-plugin"),
    QStringLiteral("-style"),
    QStringLiteral("-stylesheet"),
    QStringLiteral("-display"),
    QStringLiteral("-geometry"),
    QStringLiteral("-qwindowgeometry"),
    QStringLiteral("-qwindowtitle"),
    QStringLiteral("-qwindowicon"),
    QStringLiteral("-session"),
    QStringLiteral("-name"),
    QStringLiteral("-title"),
};
const QStringList kQtFlags = {QStringLiteral("-reverse"), QStringLiteral("-widgetcount"),
                              QStringLiteral("-nograb"), QStringLiteral("-dograb"),
                              QStringLiteral("-sync")};

// Tells whether an argument belongs to Qt and whether its value is the next argument.
// "--style=fusion" becomes "-style=fusion", the "=" at position 6 cuts it to "-style", and
// takesValue stays false because the value is already there. For plain "-style" takesValue is
// true.
bool isQtOption(const QString& argument, bool* takesValue)
{
    QString name = argument;
    // Qt reads "--style" like "-style", and "-style=NAME" carries its value.
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    const bool inlineValue = equals > 0;
    if (inlineValue)
        name.truncate(equals);
    *takesValue = kQtOptionsWithValue.contains(name) && !inlineValue;
    // A flag with an inline value is refused, so "-sync=1" ends as an unknown option.
    return kQtOptionsWithValue.contains(name) || (!inlineValue && kQtFlags.contains(name));
}

} // namespace

ProgramArguments ParseProgramArguments(const QStringList& arguments)
{
    ProgramArguments parsed;
    QStringList rest = arguments;
    // Runs before the loop so that the simulation options are dealt with before unknown ones are
    // reported. An error from here takes precedence over later ones.
    parsed.error = TakeSimulateArguments(rest, parsed.bench);

    // Keeps the first error only; parsing goes on, so help or version can still be set along with
    // an error.
    const auto fail = [&parsed](const QString& message) {
        if (parsed.error.isEmpty())
            parsed.error = message;
    };
    QStringList files;
    bool onlyFiles = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& argument = rest.at(i);
        // A lone "-" counts as a file name. After "--" everything does, so "-- -x.kez" opens a
        // file whose name starts with a dash.
        if (onlyFiles || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            files.append(argument);
            continue;
        }
        bool takesValue = false;
        if (argument == QLatin1String("--")) {
            onlyFiles = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            parsed.version = true;
        } else if (argument.startsWith(kWritePot + QLatin1Char('='))) {
            // kWritePot has 11 characters, so mid(12) skips the "=" too: "--write-pot=a.pot" gives
            // "a.pot".
            parsed.templatePath = argument.mid(kWritePot.size() + 1);
            if (parsed.templatePath.isEmpty())
                fail(QStringLiteral("--write-pot needs a file name"));
        } else if (argument == kWritePot) {
            if (i + 1 >= rest.size() || rest.at(i + 1).isEmpty())
                fail(QStringLiteral("--write-pot needs a file name"));
            else
                parsed.templatePath = rest.at(++i);
        } else if (isQtOption(argument, &takesValue)) {
            // Steps over the value, or "fusion" in "-style fusion" would be taken for the
            // configuration file. A missing value is no error here.
            if (takesValue && i + 1 < rest.size())
                ++i;
        } else {
            fail(QStringLiteral("unknown option %1").arg(argument));
        }
    }
    // With two or more files, file stays empty and only the error is set.
    if (files.size() > 1)
        fail(QStringLiteral("only one configuration file can be opened"));
    else if (!files.isEmpty())
        parsed.file = files.first();
    return parsed;
}

QString ProgramUsage()
{
    // Keep this in step with ParseProgramArguments, and with TakeSimulateArguments for the
    // --simulate forms; nothing ties the text to the options the code accepts.
    return QStringLiteral(
        "Usage: konfigsoftware [OPTION]... [FILE.kez]\n"
        "Configuration program for the VKT/WOX conductivity transmitters (USB HID).\n"
        "With FILE.kez, the configuration window of the selected device type opens and loads\n"
        "the file; when the program is already running, that instance opens it.\n"
        "\n"
        "Options:\n"
        "  --simulate[=CODE]  run on a simulated transmitter of type CODE (default 1)\n"
        "  --simulate=CODE,CODE,...\n"
        "                     several simulated transmitters, one per code; the window\n"
        "                     talks to the first\n"
        "  --simulate=old:F   run on a simulated older transmitter of family F\n"
        "  --write-pot FILE   write the translation template with every text and exit\n"
        "  -h, --help         show this help and exit\n"
        "  -v, --version      show the version and exit\n"
        "\n"
        "Qt's own options such as -platform NAME or -style NAME are accepted.\n"
        "\n"
        "Exit status:\n"
        "  0                  success\n"
        "  1                  no display could be opened, or the translation template\n"
        "                     could not be written\n"
        "  2                  wrong usage: an unknown option or a missing value\n");
}

QString ProgramVersionLine()
{
    return QStringLiteral("konfigsoftware ") + GetFileVersion();
}

QStringList HandOverArguments(const QString& program, const ProgramArguments& arguments,
                              const QString& workingDir)
{
    // The program name comes first, as in an ordinary argument list, and the file is the only
    // argument passed on. From "/home/u", "a/../b.kez" becomes "/home/u/b.kez"; a path that is
    // already absolute keeps its place and is only cleaned.
    QStringList line = {program};
    if (!arguments.file.isEmpty())
        line.append(QDir::cleanPath(QDir(workingDir).absoluteFilePath(arguments.file)));
    return line;
}
