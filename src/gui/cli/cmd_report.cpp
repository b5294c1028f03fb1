/*
 * Renders the configuration report of one file without a window, and holds the language and layout
 * checks the audit report shares. RunReport() checks the arguments and the GUI layer first, then
 * builds a session, switches the language, prepares the editor model for the device type and loads
 * the file into it. ReportActions renders from that model, so the model has to be complete before
 * the export. Wrong usage ends through UsageError(), a failed load or export with CliExit::Failed.
 */
#include "gui/cli/cmd_report.h"

#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/kez_file.h"
#include "gui/report/report_actions.h"
#include "model/editor_model.h"
#include "shell/workbench.h"
#include "translation/language_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

/// The catalogues are named after the program, not after this tool.
const QString kProgramName = QStringLiteral("konfigsoftware");

} // namespace

std::optional<int> ReportLayerProblem()
{
    // The cast also gives null when no application object exists at all, so both cases end here.
    // It must come before the font query, which needs a QGuiApplication.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        printError(QStringLiteral("the report command needs the GUI layer (QApplication)"));
        return CliExit::Failed;
    }
    // Without a font every letter is an empty box: no report rather than an unreadable one.
    if (QFontDatabase::families().isEmpty()) {
        printError(QStringLiteral("no fonts found, the report cannot be laid out"));
        return CliExit::Failed;
    }
    return std::nullopt;
}

bool ValidReportLanguage(const QString& code)
{
    // Checks the form only: "xx" passes, and whether a catalogue exists shows later in
    // UseReportLanguage(). The callers have already turned the code to lower case.
    return code.size() == 2 && code.at(0).isLetter() && code.at(1).isLetter();
}

void UseReportLanguage(const QString& language, Workbench& bench)
{
    // German needs no catalogue, so the folders are not even searched.
    if (language == QLatin1String("de"))
        return;
    const QList<LanguageEntry> catalogues =
        BuildLanguageList(DefaultLanguagesFolders(), kProgramName);
    QString error;
    // A failed switch does not end the command: the message goes out and the report is still made,
    // in German. An empty error is taken to mean that the list has no such language.
    if (!SwitchLanguage(language, catalogues, bench.texts(), bench.logs(), &error))
        printError(
            error.isEmpty()
                ? QStringLiteral("no catalogue for \"%1\"; the values stay German").arg(language)
                : error + QStringLiteral("; the values stay German"));
}

int RunReport(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    const QString language =
        arguments.takeValue(QStringLiteral("--lang")).value_or(QStringLiteral("de")).toLower();
    std::optional<QString> output = arguments.takeOutputFile(QStringLiteral("-o"));
    // The long spelling is looked for only when -o gave nothing. With both present, --output is
    // not taken here.
    if (!output)
        output = arguments.takeOutputFile(QStringLiteral("--output"));
    const QStringList operands = arguments.operands();
    if (!arguments.error().isEmpty())
        return UsageError(arguments.error(), line.command);
    // The device type comes from the global options, not from the file, and PrepareEditor() and
    // LoadKez() both need it. `line.global.type` is dereferenced further down on the strength of
    // this test.
    if (!line.global.type)
        return UsageError(QStringLiteral("report needs --type CODE"), line.command);
    if (operands.size() != 1)
        return UsageError(QStringLiteral("report needs exactly one configuration file"),
                          line.command);
    if (!output || !(output->endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ||
                     output->endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)))
        return UsageError(QStringLiteral("report needs -o OUT.pdf or -o OUT.txt"), line.command);
    if (!ValidReportLanguage(language))
        return UsageError(
            QStringLiteral("--lang needs a two-letter code, not \"%1\"").arg(language),
            line.command);
    if (const std::optional<int> problem = ReportLayerProblem())
        return *problem;
    const QString& file = operands.first();
    if (!QFileInfo(file).isFile()) {
        printError(QStringLiteral("cannot read \"%1\"").arg(file));
        return CliExit::Failed;
    }

    const int code = *line.global.type;
    // The models come from the composition root; nothing here talks to a transmitter.
    CliSession session(line.global);
    Workbench& bench = session.bench();
    // Must come before TranslateChoiceLists(), or the model's choice lists would be filled in the
    // previous language.
    UseReportLanguage(language, bench);

    EditorModel& model = bench.editor();
    model.TranslateChoiceLists();
    // The model is set up for the type first and the file loaded into it afterwards; the other way
    // round, the preparation would work on values already loaded.
    PrepareEditor(session, code);
    // As "Öffnen" does: the name is the report's file name even if the loader refuses it.
    model.setFileName(file);
    // Prints nothing itself on failure; the loader is given the message object for that.
    if (!LoadKez(file, model, code, bench.messages()))
        return CliExit::Failed;

    ReportActions actions(model, bench.texts(), bench.logs(), bench.messages());
    // The report gets the bare code, such as "en", as its language caption.
    actions.setLanguageCaptionProvider([language] { return language; });
    actions.setHeadLine([&bench] { return bench.historyHeadLine(); });
    std::optional<QString> chosenTemplate;
    // The export announces its template by this signal, so the connection must stand before
    // exportTo(). Without the signal the value stays empty and the template line below is left
    // out.
    QObject::connect(&actions, &ReportActions::templateChosen, &actions,
                     [&chosenTemplate](const QString& path) { chosenTemplate = path; });
    QString error;
    if (!actions.exportTo(*output, &error)) {
        printError(OneLine(error));
        return CliExit::Failed;
    }
    if (chosenTemplate)
        printLine(QStringLiteral("template: ") + QDir::toNativeSeparators(*chosenTemplate));
    printLine(QStringLiteral("written: ") + QDir::toNativeSeparators(*output));
    return CliExit::Ok;
}
