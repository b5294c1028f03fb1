/*
 * Drives a transmitter's output test from the command line by triggering the editor's own test
 * buttons, for the current outputs and for the frequency output. Both commands refuse bad operands
 * before any session exists, then give pressTestButton a callable that yields the button's name.
 * pressTestButton checks that a reason is given, opens the session, runs the test as a supervised
 * transfer and prints "OK".
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "editor/editor_actions.h"
#include "model/editor_model.h"

#include <array>

namespace {

/// The output-test buttons of one current output, by the level they force.
struct AnalogButtons
{
    const char* output;
    std::array<std::pair<const char*, const char*>, 5> levels;
};

// The level names are the very operands a user types, so a new level also belongs in the usage
// text of RunTestAnalog. The second output's measure button breaks the suffix pattern of the
// others, so the names cannot be built from the output number.
const std::array<AnalogButtons, 2> kAnalogButtons = {{
    {"1",
     {{{"0", "Btn0mA"},
       {"4", "Btn4mA"},
       {"10", "Btn10mA"},
       {"20", "Btn20mA"},
       {"measure", "BtnMesswert"}}}},
    {"2",
     {{{"0", "Btn0mA2"},
       {"4", "Btn4mA2"},
       {"10", "Btn10mA2"},
       {"20", "Btn20mA2"},
       {"measure", "BtnMesswert4"}}}},
}};

const char* const kFrequencyButton = "BtnSetFrq";
const char* const kFrequencyMeasureButton = "BtnMesswert2";
const char* const kFrequencyBox = "SpinEditFreq";
constexpr int kMinHz = 3;
constexpr int kMaxHz = 100;

// Both operands must match exactly: "2" with "10" gives Btn10mA2. An unknown output or level gives
// an empty string, which RunTestAnalog turns into a usage error.
QString analogButton(const QString& output, const QString& level)
{
    for (const AnalogButtons& o : kAnalogButtons) {
        if (output != QLatin1String(o.output))
            continue;
        for (const auto& [name, button] : o.levels) {
            if (level == QLatin1String(name))
                return QLatin1String(button);
        }
    }
    return {};
}

/// Presses an output-test button and waits for the transmitter's "OK".
int pressTestButton(const CommandLine& line, const TransferOptions& transfer,
                    const std::function<QString(Workbench&)>& button)
{
    if (const std::optional<int> missing = MissingReason(line))
        return *missing;
    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForConfiguration(session, line, transfer))
        return *exitCode;
    Workbench& bench = session.bench();
    // The name is asked for only now because the callable may first write into the editor of the
    // opened session, as the one of RunTestFreq does.
    const QString name = button(bench);
    if (!RunSupervisedTransfer(session, transfer,
                               [&bench, &name] { bench.editorActions().outputTest(name); }))
        return CliExit::Failed;
    printLine(QStringLiteral("OK"));
    return CliExit::Ok;
}

} // namespace

int RunTestAnalog(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    TransferOptions transfer;
    if (const std::optional<int> usage = TakeTransferOptions(arguments, line, true, transfer))
        return *usage;
    const QStringList operands = arguments.rest();
    const QString button =
        operands.size() == 2 ? analogButton(operands[0], operands[1]) : QString();
    if (button.isEmpty())
        return UsageError(QStringLiteral("test-analog needs an output (1 or 2) and a level "
                                         "(0, 4, 10, 20 or measure)"),
                          line.command);
    return pressTestButton(line, transfer, [button](Workbench&) { return button; });
}

int RunTestFreq(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    TransferOptions transfer;
    if (const std::optional<int> usage = TakeTransferOptions(arguments, line, true, transfer))
        return *usage;
    const QStringList operands = arguments.rest();
    bool ok = false;
    const int hz = operands.value(0).toInt(&ok);
    const bool measure = operands.value(0) == QLatin1String("measure");
    // The word "measure" does not parse as a number, so it is tested apart from ok. Without an
    // operand value(0) is an empty string and the size test refuses it; 3 and 100 pass, 2 and 101
    // do not.
    if (operands.size() != 1 || (!measure && (!ok || hz < kMinHz || hz > kMaxHz)))
        return UsageError(QStringLiteral("test-freq needs a frequency from %1 to %2 Hz or measure")
                              .arg(kMinHz)
                              .arg(kMaxHz),
                          line.command);
    return pressTestButton(line, transfer, [measure, hz](Workbench& bench) {
        if (measure)
            return QString::fromLatin1(kFrequencyMeasureButton);
        // The box has to hold the frequency before the test runs, as outputTest is given nothing
        // but the button's name.
        bench.editor().setValue(QLatin1String(kFrequencyBox), hz);
        return QString::fromLatin1(kFrequencyButton);
    });
}
