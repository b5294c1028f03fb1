#pragma once

#include "shell/workbench.h"

#include <QString>
#include <QStringList>

#include <optional>

/// The options every command understands, wherever they stand on the command line.
struct GlobalOptions
{
    WorkbenchOptions bench;
    std::optional<int> type; ///< --type CODE: the selected type; unset: the reported one
    int timeoutMs = 3000;    ///< --timeout MS: bound of every wait for the transmitter
    bool help = false;
    bool version = false; ///< --version: print "konfig-cli <version>" and exit
    QString historyPath;  ///< where transfers are recorded; empty: nowhere
    QString device;       ///< --device PATH|SERIAL: which transmitter; empty: the first found
    /// --reason TEXT: why a write, trim, restore or output test is made ("KIND: words").
    std::optional<QString> reason;
    /// --wait-for-device: wait up to --timeout for a transmitter to be plugged in, with the
    /// program's pause before each look; without it the one attached is opened at once, and
    /// none attached ends the command at once.
    bool waitForDevice = false;
};

/// The command line split into the global options, the command and its own arguments.
struct CommandLine
{
    GlobalOptions global;
    QString command;
    QStringList arguments; ///< the command's own options and operands, in order
    QString error;         ///< a usage error in the global options; empty when fine
};

/// Splits `arguments` (without the program name).
CommandLine ParseCommandLine(const QStringList& arguments);

/// Takes a command's own options out of its argument list.
class CommandArguments
{
  public:
    explicit CommandArguments(QStringList arguments) : m_arguments(std::move(arguments)) {}

    /// "--name VALUE" or "--name=VALUE"; removed when found. Sets an error when the value
    /// is missing.
    std::optional<QString> takeValue(const QString& name);
    /// An integer option within [min, max]; `fallback` when absent. Sets an error otherwise.
    int takeInt(const QString& name, int fallback, int min, int max);
    /// A device type code option; `fallback` when absent.
    std::optional<int> takeTypeCode(const QString& name, std::optional<int> fallback);
    bool takeFlag(const QString& name);
    /// takeFlag for a flag that no option's value may be: "--help" right after an option
    /// that takes a value ("read -o --help") is that option's value and stays.
    bool takeFlagOutsideValues(const QString& name);
    /// takeValue for the name of a file to write. A value that is no usable file name (an
    /// option, "." or "..", a device, a name that ends in a separator) is an error that says
    /// why.
    std::optional<QString> takeOutputFile(const QString& name);
    /// What is left: the operands. An option left over is an error.
    QStringList operands();
    /// What is left, unchecked.
    QStringList rest() const { return m_arguments; }

    /// The first usage error met, empty when none.
    QString error() const { return m_error; }

  private:
    void fail(const QString& message);

    QStringList m_arguments;
    QString m_error;
};

/// A type code from text: a code of the device catalogue, or nothing.
std::optional<int> ParseTypeCode(const QString& text);

/// Why `path` is no name of a file to write (none, ".", a device); empty when it is one.
QString UnusableOutputName(const QString& path);

/// Why the command line in `argv` cannot be taken as it stands: an argument that is not valid
/// text in the system's encoding would name another file than the one meant. Empty when all
/// are valid (always on Windows, whose command line is text already).
QString InvalidArgumentText(int argc, const char* const* argv);

/// A decimal number from a command-line argument, with either separator: scripts write "-1.5",
/// technicians "-1,5". Nothing for anything else, "nan" and "inf" included.
std::optional<double> ParseDecimal(QString text);
