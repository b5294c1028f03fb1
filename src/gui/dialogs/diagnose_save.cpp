/*
 * Lets the user choose a target file and writes a diagnostic bundle there while a progress dialog
 * follows the work. Cancelling the file choice or declining to overwrite ends quietly; once saving
 * has been tried, a message reports success or the error. The caller gets the path only after a
 * successful save, otherwise an empty string.
 */
#include "gui/dialogs/diagnose_save.h"

#include "editor/recent_files.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "diagnostics/diagnostic_bundle.h"
#include "gui/widgets/plain_text.h"
#include "history/history_recorder.h"
#include "shell/workbench.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

namespace {

QString progressText(const Texts& texts)
{
    return texts.window(QStringLiteral("diagnose.progress"),
                        QString::fromUtf8("Diagnose wird gespeichert…"));
}

} // namespace

QString SaveDiagnosisInteractively(Workbench& bench, QWidget* parent)
{
    const Texts& texts = bench.texts();
    UserMessages& messages = bench.messages();
    // In the folder last used, else the home folder.
    const QString name =
        QStringLiteral("diagnose_%1.zip")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HHmm")));
    // Getting the bare name back means there is no folder to suggest, so the home folder is used.
    const QString suggested = SuggestedSavePath(name);
    messages.setFileDialogStart(suggested == name ? QDir::home().filePath(name) : suggested);
    const QString chosen = messages.chooseSaveFile(DiagnosticBundle::fileFilter(texts));
    if (chosen.isEmpty())
        return QString();
    // Done before the existence check, so the overwrite question concerns the very file that is
    // written.
    const QString path = DiagnosticBundle::withZipExtension(chosen);
    if (QFileInfo::exists(path) &&
        !messages.askYesNo(texts.rs(u"rsoverride"), texts.rs(u"rsfileexist")))
        return QString();

    DiagnosticOptions options;
    if (HistoryRecorder* history = bench.history())
        options.history = &history->store();

    // The empty second text leaves out the cancel button.
    QProgressDialog progress(QString(), QString(), 0, 100, parent);
    UsePlainLabel(progress);
    progress.setLabelText(progressText(texts));
    progress.setObjectName(QStringLiteral("DiagnoseProgress"));
    SetPlainWindowTitle(progress, progressText(texts));
    progress.setWindowModality(Qt::WindowModal);
    // Shown only when the bundle takes a moment (long logs), so a quick one does not flash.
    progress.setMinimumDuration(300);
    // Reaching 100 would otherwise hide the dialog before save has returned.
    progress.setAutoClose(false);
    progress.setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool saved =
        DiagnosticBundle::save(path, bench, options, &error, [&progress](double done) {
            // The fraction is cut to whole percent: 0.425 shows as 42.
            progress.setValue(static_cast<int>(done * 100));
        });
    // Restored before the message, so that it does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    progress.close();
    messages.showMessage(saved ? DiagnosticBundle::savedMessage(texts, path) : error);
    return saved ? path : QString();
}

// Goes through the texts without saving anything and drops the results, including the failure
// message.
void AskDiagnoseTexts(const Texts& texts)
{
    DiagnosticBundle::fileFilter(texts);
    DiagnosticBundle::savedMessage(texts, QString());
    DiagnosticBundle::failedMessage(texts, QString(), QString());
    progressText(texts);
}
