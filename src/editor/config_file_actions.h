#pragma once

#include "editor/recent_files.h"

#include <QString>

#include <functional>

class EditorModel;
class Texts;
class UserMessages;

/// The filter of the file dialogs for configuration files, in the language of `texts`
/// ("Konfigurationsdatei|*.kez" in German).
QString KezFileFilter(const Texts& texts);

/// The "Datei" menu of the configuration window without its widgets: open, save and save as,
/// with their dialogs, the overwrite question, the current file name and the status panels.
class ConfigFileActions
{
  public:
    /// `selectedType` gives the device type whose loader and saver are used.
    ConfigFileActions(EditorModel& model, UserMessages& messages,
                      std::function<int()> selectedType);

    /// The filter both file dialogs carry, in the current language of the model's texts
    /// ("Konfigurationsdatei|*.kez" in German).
    QString fileFilter() const;

    /// "Öffnen": the chosen file is loaded and becomes the current file name. A file the
    /// loader refuses leaves file name, status panels and the window's values as they were.
    void ffnen1Click();
    /// Loads `path` as "Öffnen" does once a file is chosen (a file given on the command line
    /// or handed over by a second start); a relative path is taken from the current folder and
    /// shown whole.
    void openFile(const QString& path);
    /// "Speichern": saves under the current file name; while there is none, "Speichern unter".
    void Speichern1Click();
    /// "Speichern unter": asks before overwriting an existing file.
    void Speichernunter1Click();
    /// The common save step. On success the path (with ".kez") becomes the current file name;
    /// on failure the error is shown (and put in `error` when given) and name, menu and status
    /// stay as they were.
    [[nodiscard]] bool SaveConfigFile(const QString& path, QString* error = nullptr);

    /// An entry of the recent-files list: opened like "Öffnen" with that file. A file that is
    /// gone is said so and taken off the list.
    void openRecent(const QString& path);
    RecentFiles& recentFiles() { return m_recent; }
    /// Whether opened and saved files go on the recent-files list (the window's menu does;
    /// the command-line tool does not).
    void setRememberFiles(bool remember) { m_remember = remember; }

    /// What a recent file that is gone is said with ("%1": its path).
    QString missingFileText() const;

    /// Asked before anything replaces or drops the working copy's values (a file, a read, a
    /// take-over, the end of the program): with unsaved changes, Speichern / Verwerfen /
    /// Abbrechen. True when the values may go: unchanged, saved (under the current file name,
    /// else through "Speichern unter") or discarded.
    [[nodiscard]] bool mayReplaceWorkingCopy();
    /// The question's text in the current language.
    QString unsavedQuestion() const;
    /// The question's title (the configuration window's caption); the default is
    /// "Konfiguration" in the current language.
    void setQuestionTitle(std::function<QString()> title) { m_questionTitle = std::move(title); }

  private:
    void showFileName(const QString& path);

    EditorModel& m_model;
    UserMessages& m_messages;
    std::function<int()> m_selectedType;
    RecentFiles m_recent;
    bool m_remember = false;
    std::function<QString()> m_questionTitle;
};
