/*
 * Splits the command line in two stages. ParseCommandLine takes the simulation options and the
 * global options out of the word list, wherever they stand, and what remains is the command and
 * its own arguments. A command later wraps those in CommandArguments, takes its options one by one
 * and asks for the operands last. Errors are collected rather than thrown, and the first one is
 * kept.
 */
#include "cli/cli_arguments.h"

#include "model/device_catalog.h"

namespace {

// "--name=value" gives the value; "--name" alone gives an empty optional.
std::optional<QString> inlineValue(const QString& argument, const QString& name)
{
    // The "=" is part of the match, so "--type" does not match "--types=1". "--device=" gives an
    // empty text, which differs from no value.
    if (argument.startsWith(name + QLatin1Char('=')))
        return argument.mid(name.size() + 1);
    return std::nullopt;
}

} // namespace

std::optional<int> ParseTypeCode(const QString& text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok || !DeviceCatalog::byCode(code))
        return std::nullopt;
    return code;
}

// Example: "read --timeout 500 -o a.kez" gives timeoutMs 500, command "read" and arguments "-o",
// "a.kez".
CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    QStringList rest = arguments;
    line.error = TakeSimulateArguments(rest, line.global.bench);

    CommandArguments globals(rest);
    // Both flags are taken before they are combined: a short-circuiting || would leave "-h" in the
    // list after "--help".
    const bool longHelp = globals.takeFlag(QStringLiteral("--help"));
    const bool shortHelp = globals.takeFlag(QStringLiteral("-h"));
    line.global.help = longHelp || shortHelp;
    line.global.version = globals.takeFlag(QStringLiteral("--version"));
    line.global.type = globals.takeTypeCode(QStringLiteral("--type"), std::nullopt);
    line.global.timeoutMs = globals.takeInt(QStringLiteral("--timeout"), 3000, 1, 600000);
    if (const std::optional<QString> device = globals.takeValue(QStringLiteral("--device"))) {
        line.global.device = *device;
        if (device->isEmpty() && line.error.isEmpty())
            line.error = QStringLiteral("--device needs a device path or serial number");
    }
    if (line.error.isEmpty())
        line.error = globals.error();

    // With the globals gone, the first word is the command and the rest belongs to it.
    rest = globals.rest();
    if (!rest.isEmpty()) {
        line.command = rest.takeFirst();
        line.arguments = rest;
        // A word with a dash in the command's place is an option nobody took, such as a second
        // "--timeout" before the command, since takeValue removes one occurrence per call.
        if (line.command.startsWith(QLatin1Char('-')) && line.error.isEmpty())
            line.error = QStringLiteral("unknown option %1").arg(line.command);
    }
    return line;
}

std::optional<QString> CommandArguments::takeValue(const QString& name)
{
    for (qsizetype i = 0; i < m_arguments.size(); ++i) {
        const QString& argument = m_arguments.at(i);
        if (const std::optional<QString> value = inlineValue(argument, name)) {
            m_arguments.removeAt(i);
            return value;
        }
        if (argument != name)
            continue;
        if (i + 1 >= m_arguments.size()) {
            fail(QStringLiteral("%1 needs a value").arg(name));
            m_arguments.removeAt(i);
            return std::nullopt;
        }
        // The next word is the value even if it starts with a dash, which lets "--set -5" pass a
        // negative number.
        const QString value = m_arguments.at(i + 1);
        m_arguments.remove(i, 2);
        return value;
    }
    return std::nullopt;
}

int CommandArguments::takeInt(const QString& name, int fallback, int min, int max)
{
    const std::optional<QString> text = takeValue(name);
    if (!text)
        return fallback;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < min || value > max) {
        // One arg() call fills all four places, so a "%1" typed by the user is not replaced in
        // turn.
        fail(QStringLiteral("%1 needs a whole number from %2 to %3, not \"%4\"")
                 .arg(name, QString::number(min), QString::number(max), *text));
        return fallback;
    }
    return value;
}

std::optional<int> CommandArguments::takeTypeCode(const QString& name, std::optional<int> fallback)
{
    const std::optional<QString> text = takeValue(name);
    if (!text)
        return fallback;
    const std::optional<int> code = ParseTypeCode(*text);
    if (!code)
        fail(QStringLiteral("%1 needs a device type code (1, 3, 7, 8, 9, 10, 11), not \"%2\"")
                 .arg(name, *text));
    // A bad code also yields the fallback; only error() tells it from an absent option.
    return code ? code : fallback;
}

bool CommandArguments::takeFlag(const QString& name)
{
    return m_arguments.removeAll(name) > 0;
}

QStringList CommandArguments::operands()
{
    // Only a double dash marks a leftover option; "-5" or an untaken "-o" stays among the
    // operands.
    for (const QString& argument : std::as_const(m_arguments)) {
        if (argument.startsWith(QLatin1String("--"))) {
            fail(QStringLiteral("unknown option %1").arg(argument));
            break;
        }
    }
    return m_arguments;
}

void CommandArguments::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
}
