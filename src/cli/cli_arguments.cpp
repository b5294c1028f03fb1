/*
 * Splits a command line into global options, a command and the command's own arguments, and checks
 * values typed by the user. CommandArguments works on a list that shrinks: each take method
 * removes what it recognises, so whatever is left at the end is an operand or an unknown option.
 * Failures do not stop the parsing; a fallback or nothing is returned and the first message is
 * kept, so the caller has to look at the error before using the values.
 */
#include "cli/cli_arguments.h"

#include "base/texts.h"
#include "model/device_catalog.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>

namespace {

/// Every option of a command or of the tool that takes the next argument as its value.
const QStringList kValueOptions = {
    QStringLiteral("-o"),        QStringLiteral("--output"),        QStringLiteral("--action"),
    QStringLiteral("--count"),   QStringLiteral("--device"),        QStringLiteral("--interval"),
    QStringLiteral("--lang"),    QStringLiteral("--outcome"),       QStringLiteral("--retries"),
    QStringLiteral("--reason"),  QStringLiteral("--head"),          QStringLiteral("--user"),
    QStringLiteral("--until"),   QStringLiteral("--transmitter"),   QStringLiteral("--selected"),
    QStringLiteral("--set"),     QStringLiteral("--simulate-drop"), QStringLiteral("--since"),
    QStringLiteral("--timeout"), QStringLiteral("--type"),
};

// "--name=value" gives the value; "--name" alone gives an empty optional.
std::optional<QString> inlineValue(const QString& argument, const QString& name)
{
    // The equals sign is part of the comparison, so "--types=3" does not match "--type". "--type="
    // gives an empty string, which is not the same as no value.
    if (argument.startsWith(name + QLatin1Char('=')))
        return argument.mid(name.size() + 1);
    return std::nullopt;
}

} // namespace

std::optional<int> ParseTypeCode(const QString& text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    // toInt gives 0 for text that is no number, so ok decides and not the code itself.
    if (!ok || !DeviceCatalog::byCode(code))
        return std::nullopt;
    return code;
}

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    QStringList rest = arguments;
    // The simulation options are handled first, and an error in them takes precedence over the
    // later ones.
    line.error = TakeSimulateArguments(rest, line.global.bench);

    CommandArguments globals(rest);
    // Both spellings are taken in statements of their own: joined directly by ||, a found "--help"
    // would leave "-h" in the list, where it would pass for a command or an argument.
    const bool longHelp = globals.takeFlagOutsideValues(QStringLiteral("--help"));
    const bool shortHelp = globals.takeFlagOutsideValues(QStringLiteral("-h"));
    line.global.help = longHelp || shortHelp;
    line.global.version = globals.takeFlagOutsideValues(QStringLiteral("--version"));
    line.global.type = globals.takeTypeCode(QStringLiteral("--type"), std::nullopt);
    // Global options are found at any place in the list, so "--timeout 500" may stand before or
    // after the command.
    line.global.timeoutMs = globals.takeInt(QStringLiteral("--timeout"), 3000, 1, 600000);
    line.global.waitForDevice = globals.takeFlag(QStringLiteral("--wait-for-device"));
    if (const std::optional<QString> device = globals.takeValue(QStringLiteral("--device"))) {
        line.global.device = *device;
        if (device->isEmpty() && line.error.isEmpty())
            line.error = QStringLiteral("--device needs a device path or serial number");
    }
    line.global.reason = globals.takeValue(QStringLiteral("--reason"));
    // Read after the last take from globals, since each of them may record an error.
    if (line.error.isEmpty())
        line.error = globals.error();

    // With the globals gone, the first word is the command and the rest belongs to it.
    rest = globals.rest();
    if (!rest.isEmpty()) {
        line.command = rest.takeFirst();
        line.arguments = rest;
        // A leading dash here means that no global option matched. The command is still filled in
        // beside the error.
        if (line.command.startsWith(QLatin1Char('-')) && line.error.isEmpty())
            line.error = QStringLiteral("unknown option %1").arg(line.command);
    }
    return line;
}

// Takes the first occurrence only, as "--name=value" or as two words. A repeated "--name" stays in
// the list, where operands reports it as unknown. The following word is the value even if it
// begins with a dash; takeOutputFile adds a stricter check.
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
        // Copied, not referenced, because the next line removes the entry from the list.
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
    // Both limits are allowed values. The fallback is returned for a missing option and for a bad
    // one; only the recorded error tells them apart.
    if (!ok || value < min || value > max) {
        // Passing all texts to one arg call replaces the markers in a single pass, so a "%1" typed
        // by the user stays as it is.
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
    // The codes in the message are written out by hand while ParseTypeCode asks the catalog, so a
    // change to the catalog needs one here too.
    if (!code)
        fail(QStringLiteral("%1 needs a device type code (1, 3, 7, 8, 9, 10, 11), not \"%2\"")
                 .arg(name, *text));
    return code ? code : fallback;
}

bool CommandArguments::takeFlag(const QString& name)
{
    // Every occurrence goes, so a repeated flag leaves no copy among the operands.
    return m_arguments.removeAll(name) > 0;
}

// Leaves a word alone when it follows an option from kValueOptions: in "--reason -h" the "-h" is
// the reason, not a call for help. A new option that takes a value must therefore be added to that
// list.
bool CommandArguments::takeFlagOutsideValues(const QString& name)
{
    bool found = false;
    // Runs backwards so that a removal does not shift the entries still to be visited.
    for (qsizetype i = m_arguments.size() - 1; i >= 0; --i) {
        if (m_arguments.at(i) != name || (i > 0 && kValueOptions.contains(m_arguments.at(i - 1))))
            continue;
        m_arguments.removeAt(i);
        found = true;
    }
    return found;
}

// Nothing is returned both when the option is absent and when its value is refused; in the second
// case an error is recorded.
std::optional<QString> CommandArguments::takeOutputFile(const QString& name)
{
    const std::optional<QString> value = takeValue(name);
    if (!value)
        return value;
    // Catches a forgotten name, as in "-o --count 3", before the next option becomes a file name.
    if (value->startsWith(QLatin1Char('-'))) {
        fail(QStringLiteral("%1 needs a file name, not the option \"%2\"").arg(name, *value));
        return std::nullopt;
    }
    if (const QString why = UnusableOutputName(*value); !why.isEmpty()) {
        fail(QStringLiteral("%1 %2: %3").arg(name, *value, why));
        return std::nullopt;
    }
    return value;
}

// To be called after all options have been taken, since any word still starting with "--" counts
// as unknown. Words with a single dash pass as operands, and the list is returned even when an
// error is recorded.
QStringList CommandArguments::operands()
{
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
    // Later messages are dropped, so the user sees the first problem met.
    if (m_error.isEmpty())
        m_error = message;
}

// Returns the reason, or an empty string for a usable name. The checks on the name come first and
// need no file to exist; a path that does not exist yet passes the last check.
QString UnusableOutputName(const QString& path)
{
    const QFileInfo info(path);
    // "/" and "folder/" name no file; "." and ".." are folders, never a file to be given an
    // extension ("..kez"). Any other folder's name is the start of a file name, as in the
    // window's "Speichern unter".
    const QString name = info.fileName();
    if (name.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return Texts::messageBase(u"nofilename");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("names a folder, not a file");
    if (info.exists() && !info.isFile() && !info.isDir())
        return QStringLiteral("is not a regular file (a device, a FIFO or a socket)");
    return QString();
}

QString InvalidArgumentText(int argc, const char* const* argv)
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#else
    for (int i = 1; i < argc; ++i) {
        // A new decoder for each argument keeps an error from carrying over to the next.
        QStringDecoder decoder(QStringDecoder::System);
        // decode only prepares the conversion, which runs when the result becomes a QString. It
        // must be stored as one before hasError is asked.
        const QString text = decoder.decode(QByteArrayView(argv[i]));
        if (decoder.hasError())
            return QStringLiteral("argument %1 (\"%2\") is not valid text in the system's "
                                  "encoding; a file of that name would be written under another "
                                  "name")
                .arg(i)
                .arg(text);
    }
#endif
    return QString();
}

// Accepts comma or point as the decimal sign: "12,5" gives 12.5 and "1,234" gives 1.234. Thousands
// separators are not supported, as "1.234,5" turns into "1.234.5" and is refused.
std::optional<double> ParseDecimal(QString text)
{
    bool ok = false;
    const double value =
        QLocale::c().toDouble(text.replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}
