/*
 * Carries out reads, writes and output tests for the configuration window and keeps its transfer
 * buttons and status text current. Reads and output tests take their payload from the model by
 * button name, while a write builds a block from the model; both send first and then start the
 * supervisor. Guards run before anything is sent: one before a read asked for by button, one for
 * the reason before a write or test. An unset guard counts as consent.
 */
#include "editor/editor_actions.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "config/config_block.h"
#include "link/command_sender.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"

namespace {

constexpr int kMismatchRed = 0x0000FF;

} // namespace

EditorActions::EditorActions(EditorModel& model, CommandSender& sender,
                             TransferSupervisor& supervisor, Logs& logs, const Texts& texts,
                             UserMessages& messages, QObject* parent)
    : QObject(parent), m_model(model), m_sender(sender), m_supervisor(supervisor), m_logs(logs),
      m_texts(texts), m_messages(messages)
{
}

void EditorActions::sendButtonCommand(const QString& button)
{
    const QByteArray payload = m_model.outputTestPayload(button);
    if (payload.isEmpty())
        return;
    m_sender.SendCommand(payload);
    // The dialog opens even when nothing could be written; it then ends by its time-out.
    m_supervisor.StartTransfer(m_texts.rs(EditorModel::commandProgressTextName(button)));
}

void EditorActions::BtnLesenClick()
{
    if (m_mayReplace && !m_mayReplace())
        return;
    readConfiguration();
}

void EditorActions::readConfiguration()
{
    sendButtonCommand(QStringLiteral("BtnLesen"));
}

void EditorActions::outputTest(const QString& button)
{
    // A read is turned away here because it would bypass the guard in BtnLesenClick. The payload
    // is checked before the gate, so no reason is asked for a button that sends nothing.
    if (button == QLatin1String("BtnLesen") || m_model.outputTestPayload(button).isEmpty())
        return;
    if (m_reasonGate && !m_reasonGate(ChangeReasons::Change::OutputTest))
        return;
    sendButtonCommand(button);
}

void EditorActions::BtnSchreibenClick(int selectedType)
{
    writeConfiguration(selectedType, ChangeReasons::Change::Write);
}

void EditorActions::writeConfiguration(int selectedType, ChangeReasons::Change change)
{
    const BlockResult result = BuildConfigurationBlock(m_model, selectedType, m_logs);
    if (!result.error.isEmpty()) {
        m_messages.showMessage(result.error);
        return;
    }
    if (result.block.isEmpty())
        return;
    // The block is already built, so a build error or an empty block ends the write without a
    // reason being asked.
    if (m_reasonGate && !m_reasonGate(change))
        return;
    m_sender.SendCommand(result.block);
    m_supervisor.StartTransfer(m_texts.rs(u"rsschreibeconfig"));
}

void EditorActions::markDeviceMatch(bool matches)
{
    m_matches = matches;
    m_model.setColor(QStringLiteral("GroupBox1"), matches ? kDefaultColor : kMismatchRed);
    updateTransferButtons();
}

void EditorActions::setConnected(bool connected)
{
    m_connected = connected;
    updateTransferButtons();
}

void EditorActions::updateTransferButtons()
{
    // Both conditions are kept as members, so either may change first; connected but with a
    // mismatch, both buttons stay off.
    const bool usable = m_matches && m_connected;
    m_model.setEnabled(QStringLiteral("BtnSchreiben"), usable);
    m_model.setEnabled(QStringLiteral("BtnLesen"), usable);
}

void EditorActions::configurationTransferred()
{
    m_model.markUnmodified();
}

QString EditorActions::writeVerifiedText() const
{
    return m_texts.window(QStringLiteral("tmainform.writtenverified"),
                          QString::fromUtf8("Geschrieben und bestätigt: CRC %1, %2"));
}

void EditorActions::writeVerified(const QString& checksum, const QTime& at)
{
    // One arg call fills both placeholders, so a percent sequence inside the checksum is not
    // replaced by the time.
    m_model.setText(QStringLiteral("StatusPanel0"),
                    writeVerifiedText().arg(checksum, at.toString(QStringLiteral("HH:mm:ss"))));
}
