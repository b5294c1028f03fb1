#include "editor/separate_config_read.h"

#include "config/config_receiver.h"
#include "editor/editor_actions.h"
#include "model/transfer_supervisor.h"

#include <QTimer>

SeparateConfigRead::SeparateConfigRead(ConfigReceiver& receiver, EditorActions& actions,
                                       TransferSupervisor& supervisor, QObject* parent)
    : QObject(parent), m_receiver(receiver), m_actions(actions), m_supervisor(supervisor)
{
    connect(&m_receiver, &ConfigReceiver::readAnswerApplied, this,
            [this](EditorModel& model, const QByteArray&) {
                // Answers applied to another model do not end this read.
                if (&model == m_target)
                    finish(true);
            });
    connect(&m_supervisor, &TransferSupervisor::closed, this, [this] {
        if (!running())
            return;
        // A verified answer closes the dialog before it is applied; wait for the apply.
        QTimer::singleShot(0, this, [this] {
            // Asked again because the answer may have been applied meanwhile, which has already
            // finished the read.
            if (running())
                finish(false);
        });
    });
}

SeparateConfigRead::~SeparateConfigRead()
{
    if (running())
        m_receiver.setTarget(nullptr);
}

void SeparateConfigRead::start(EditorModel& target)
{
    if (running())
        return;
    m_target = &target;
    m_receiver.setTarget(&target);
    // Read into another model: the working copy is not replaced, so nothing is asked.
    m_actions.readConfiguration();
}

void SeparateConfigRead::finish(bool verified)
{
    // Cleared before the signal, so a receiver of it can start the next read.
    m_target = nullptr;
    m_receiver.setTarget(nullptr);
    emit finished(verified);
}
