// Every message, progress caption, window title and Qt standard text of the running program
// follows the language: recorded once in German and once in English, none may stay the same.
// A literal that bypasses the catalogues shows up here as a text that did not change.

#include "gui/test_program_support.h"

#include "base/texts.h"
#include "editor/config_file_actions.h"
#include "editor/editor_actions.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "link/reply_dispatcher.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "sim/reply_builder.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>

using namespace programtest;

namespace {

struct Seen
{
    QString what;
    QString text;
};

class TextsFollowLanguageTest : public ProgramFixture
{
  protected:
    /// Walks every path that shows a message while the program is in the language at
    /// position `language` of the shipped list, and returns what it showed.
    QList<Seen> record(int language)
    {
        TemporarySettings::remember(language, 0);
        messages.messages.clear();
        start(9);
        EXPECT_TRUE(waitConnected(*bench));
        QList<Seen> seen;
        const auto lastMessage = [this](const char* what) {
            return Seen{QString::fromLatin1(what),
                        messages.messages.value(messages.messages.size() - 1)};
        };

        // A WOX40 answers while "VKT-LED" is chosen: "Falsche Hardware".
        openConfiguration(0);
        find<QPushButton>(gui->mainForm(), "Button5")->click();
        find<QPushButton>(gui->abgleichZKForm(), "Panel5")->click();
        EXPECT_TRUE(waitFor([this] { return !messages.messages.isEmpty(); }));
        seen << lastMessage("wrong hardware") << Seen{"trim caption", bench->supervisor().label()};
        bench->supervisor().Button1Click();

        // Saving (for the chosen VKT-LED) with a delay that is no integer, sending one beyond a
        // byte, and saving where a folder stands.
        EditorModel& model = bench->editor();
        model.setText(QStringLiteral("edit_relais_verz_ein"), QStringLiteral("2,5"));
        EXPECT_FALSE(
            bench->fileActions().SaveConfigFile(m_files.filePath(QStringLiteral("a.kez"))));
        seen << lastMessage("invalid integer");
        model.setText(QStringLiteral("edit_relais_verz_ein"), QStringLiteral("300"));
        bench->editorActions().BtnSchreibenClick(1);
        seen << lastMessage("delay beyond a byte");
        model.setText(QStringLiteral("edit_relais_verz_ein"), QStringLiteral("0"));
        EXPECT_FALSE(bench->fileActions().SaveConfigFile(m_folder));
        seen << lastMessage("save failed");
        const QString reason =
            messages.messages.value(messages.messages.size() - 1).section(QStringLiteral(": "), -1);
        seen << Seen{"file system reason", reason};

        // The checksum query's caption (the query also selects the reported type).
        find<QPushButton>(gui->logForm(), "Button2")->click();
        seen << Seen{"checksum caption", bench->supervisor().label()};
        bench->supervisor().Button1Click();

        // An old transmitter's notice names its family.
        bench->dispatcher().HidLink1RecvData(OldIdentificationAnswer(1), 64);
        seen << Seen{"old hardware", find<QLabel>(gui->alteHWForm(), "Label1")->text()};
        gui->alteHWForm().close();

        // Qt's own standard buttons.
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        for (const auto button : {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel})
            seen << Seen{"standard button", box.button(button)->text()};
        QDialogButtonBox yesNo(QDialogButtonBox::Yes | QDialogButtonBox::No);
        seen << Seen{"yes", yesNo.button(QDialogButtonBox::Yes)->text()}
             << Seen{"no", yesNo.button(QDialogButtonBox::No)->text()};

        for (QWidget* window : gui->windows())
            seen << Seen{QStringLiteral("title of ") + window->objectName(), window->windowTitle()};
        TearDown();
        return seen;
    }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(m_files.isValid());
        // A folder where the file should be: the save cannot write it.
        m_folder = m_files.filePath(QStringLiteral("folder.kez"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    QTemporaryDir m_files;
    QString m_folder;
};

TEST_F(TextsFollowLanguageTest, NothingTheProgramShowsStaysInTheOtherLanguage)
{
    const QList<Seen> german = record(0);
    const QList<Seen> english = record(1);
    ASSERT_EQ(german.size(), english.size());
    for (qsizetype i = 0; i < german.size(); ++i) {
        SCOPED_TRACE(german[i].what.toStdString());
        EXPECT_FALSE(german[i].text.isEmpty());
        EXPECT_FALSE(english[i].text.isEmpty());
        // "Log" is the log window's caption in both languages.
        if (german[i].text != QLatin1String("Log")) {
            EXPECT_NE(german[i].text, english[i].text) << german[i].text.toStdString();
        }
    }
    // Spot checks that the languages are the ones asked for.
    EXPECT_EQ(german[0].text, QStringLiteral("Falsche Hardware"));
    EXPECT_EQ(english[0].text, QStringLiteral("Wrong hardware"));
    // A delay's message names its field.
    EXPECT_EQ(english[2].text,
              QStringLiteral("Relay: Switch-on delay: \"2,5\" is an invalid integer"));
    EXPECT_EQ(
        english[3].text,
        QStringLiteral("Relay: Switch-on delay: \"300\" is not a delay from 0 to 255 seconds"));
}

} // namespace
