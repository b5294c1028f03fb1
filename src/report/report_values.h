#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <span>

class EditorModel;
class Logs;
class Texts;

/// What a variable's value is taken from.
struct ReportValueContext
{
    const EditorModel& model;
    const Texts& texts;
    QDate today;
};

/// One variable a report template may use, with a one-line German description for the
/// designer's list.
struct ReportVariable
{
    const char* name;
    const char* description;
    QString (*value)(const ReportValueContext&);
};

/// Every variable Report1GetValue answers, in the order the designer lists them.
std::span<const ReportVariable> ReportVariables();

/// The template for a device type and the start window's language caption: reports/<prefix>
/// <code>.lrf beside the program, else reports/default.lrf. Empties IntroMemoLog and traces
/// the choice there ("SP:", "DIR:", "All:", "Alles:"). `programDir` is the folder that holds
/// the program file.
QString ReportTemplatePath(int deviceType, const QString& languageCaption,
                           const QString& programDir, Logs& logs);
/// The report template folders in search order: the user's own first, then the first one the
/// program ships (DataSearchPath).
QStringList DefaultTemplateFolders();

/// The same over several template folders in search order: <prefix><code>.lrf in the first
/// folder that has it, else default.lrf in the first folder that has it. "DIR:" names the
/// folder the template comes from.
QString ReportTemplatePath(int deviceType, const QString& languageCaption,
                           const QStringList& templateFolders, Logs& logs);

/// The first of `names` found in `templateFolders` (searched in order, all folders for one name
/// before the next name); without any, the last name in the first folder that exists. `folder`
/// receives the folder it is in (with a trailing "/").
QString FirstTemplate(const QStringList& templateFolders, const QStringList& names,
                      QString* folder = nullptr);

/// Where "Speichern" writes a template loaded from `path`: there, unless its folder cannot be
/// written (a system install); then the same file name in the user's own `ownFolder`.
QString TemplateSavePath(const QString& path, const QString& ownFolder, bool folderWritable);

/// What the technician is told when a template cannot be loaded: the file and the reason.
QString TemplateLoadError(const Texts& texts, const QString& path, const QString& why);

/// The two-letter language code of a language-list caption ("de" while the list is empty).
QString ReportLanguageCode(const QString& languageCaption);

/// The text a template variable prints, from the configuration window's state. Names are
/// case-sensitive; an unknown name prints "Var n/f:" and the name in double quotes.
/// `today` is what "Datum" prints.
QString Report1GetValue(const QString& name, const EditorModel& model, const Texts& texts,
                        const QDate& today = QDate::currentDate());
