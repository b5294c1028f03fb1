#include "editor/config_file_actions.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "config/kez_file.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <QDir>
#include <QFileInfo>

ConfigFileActions::ConfigFileActions(EditorModel& model, UserMessages& messages,
                                     std::function<int()> selectedType)
    : m_model(model), m_messages(messages), m_selectedType(std::move(selectedType))
{
}

// A translation has to keep the %1, which openRecent replaces with the path.
QString ConfigFileActions::missingFileText() const
{
    return m_model.texts().window(
        QStringLiteral("tmainform.recentmissing"),
        QStringLiteral("Die Datei %1 gibt es nicht mehr; sie wird aus der Liste genommen."));
}

QString KezFileFilter(const Texts& texts)
{
    return texts.window(QStringLiteral("tmainform.filefilter"),
                        QStringLiteral("Konfigurationsdatei|*.kez"));
}

QString ConfigFileActions::fileFilter() const
{
    return KezFileFilter(m_model.texts());
}

// The model keeps the path as given; native separators are for display only.
void ConfigFileActions::showFileName(const QString& path)
{
    m_model.setFileName(path);
    m_model.setText(QStringLiteral("StatusPanel1"), QDir::toNativeSeparators(path));
    m_model.setEnabled(QStringLiteral("Speichern1"), true);
}

QString ConfigFileActions::unsavedQuestion() const
{
    return m_model.texts().window(QStringLiteral("tmainform.unsavedchanges.caption"),
                                  QString::fromUtf8("Die Konfiguration wurde geändert. Sollen die "
                                                    "Änderungen gespeichert werden?"));
}

bool ConfigFileActions::mayReplaceWorkingCopy()
{
    if (!m_model.isModified())
        return true;
    const QString title =
        m_questionTitle ? m_questionTitle() : m_model.texts().rs(u"rskonfiguration");
    switch (m_messages.askSaveDiscardCancel(title, unsavedQuestion())) {
    case UserMessages::UnsavedChoice::Save:
        if (m_model.fileName().isEmpty())
            Speichernunter1Click();
        else
            Speichern1Click();
        // A cancelled or failed save keeps the values.
        return !m_model.isModified();
    case UserMessages::UnsavedChoice::Discard:
        return true;
    case UserMessages::UnsavedChoice::Cancel:
        break;
    }
    return false;
}

void ConfigFileActions::ffnen1Click()
{
    m_messages.setFileDialogStart(m_recent.dialogFolder());
    const QString path = m_messages.chooseOpenFile(fileFilter());
    if (!path.isEmpty() && mayReplaceWorkingCopy())
        openFile(path);
}

void ConfigFileActions::openFile(const QString& given)
{
    // A name from the command line is relative to the folder it was started in; the status
    // bar, "Speichern" and the recent files need it whole.
    const QString path = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    // A refused file never becomes the current file: "Speichern" must not write the window's
    // configuration over what was refused. The loader refuses before it changes a value.
    if (!LoadKez(path, m_model, m_selectedType(), m_messages))
        return;
    showFileName(path);
    m_model.markUnmodified();
    if (m_remember)
        m_recent.add(path);
}

void ConfigFileActions::openRecent(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        m_messages.showMessage(missingFileText().arg(QDir::toNativeSeparators(path)));
        m_recent.remove(path);
        return;
    }
    if (mayReplaceWorkingCopy())
        openFile(path);
}

void ConfigFileActions::Speichern1Click()
{
    // Without a current file (none yet, or only refused ones) the name is asked for.
    if (m_model.fileName().isEmpty()) {
        Speichernunter1Click();
        return;
    }
    // A failed save has been shown by SaveConfigFile; the window keeps its name and state.
    static_cast<void>(SaveConfigFile(m_model.fileName()));
}

void ConfigFileActions::Speichernunter1Click()
{
    const QString suggested = SuggestedFileName(m_selectedType(), QDate::currentDate());
    const QString folder = m_recent.dialogFolder();
    m_messages.setFileDialogStart(folder.isEmpty() ? suggested : QDir(folder).filePath(suggested));
    const QString chosen = m_messages.chooseSaveFile(fileFilter());
    if (chosen.isEmpty())
        return;
    const QString path = WithKezExtension(chosen);
    if (QFileInfo::exists(path)) {
        const Texts& texts = m_model.texts();
        if (!m_messages.askYesNo(texts.rs(u"rsoverride"), texts.rs(u"rsfileexist")))
            return;
    }
    static_cast<void>(SaveConfigFile(path)); // a failure has been shown, as above
}

bool ConfigFileActions::SaveConfigFile(const QString& chosen, QString* error)
{
    const auto refuse = [this, error](const QString& reason) {
        m_messages.showMessage(reason);
        if (error)
            *error = reason;
        return false;
    };
    // An empty name would become the hidden file ".kez".
    if (QFileInfo(chosen).fileName().isEmpty())
        return refuse(QStringLiteral("Kein Dateiname angegeben"));
    const QString path = WithKezExtension(chosen);
    const int code = m_selectedType();
    // A type without a saver writes nothing; the menu still takes the name.
    if (DeviceCatalog::byCode(code)) {
        QString reason;
        if (!SaveKez(path, m_model, code, &reason))
            return refuse(reason);
    }
    showFileName(path);
    m_model.setText(QStringLiteral("StatusPanel0"), QString());
    m_model.markUnmodified();
    if (m_remember)
        m_recent.add(path);
    return true;
}
