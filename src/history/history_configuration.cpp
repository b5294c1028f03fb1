/*
 * Decodes the block of a recorded transfer by passing it to a receiver that fills a private model,
 * and writes that model to a file on request. The type code doubles as the state: it is non-zero
 * only after a successful decode(), and save() refuses to work while it is 0.
 */
#include "history/history_configuration.h"

#include "base/logs.h"
#include "base/texts.h"
#include "config/config_compare.h"
#include "config/config_receiver.h"
#include "config/kez_file.h"
#include "model/calibration_model.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <QFileInfo>

// The receiver comes last because it is built from the three objects before it. Declared last in
// the class as well, it is destroyed before them.
HistoryConfiguration::HistoryConfiguration(const Texts& texts)
    : m_texts(texts), m_model(std::make_unique<EditorModel>(texts)),
      m_calibration(std::make_unique<CalibrationModel>()), m_logs(std::make_unique<Logs>()),
      m_receiver(std::make_unique<ConfigReceiver>(*m_model, *m_calibration, *m_logs, texts))
{
}

// Defined here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
HistoryConfiguration::~HistoryConfiguration() = default;

bool HistoryConfiguration::holdsConfiguration(const HistoryEntry& entry)
{
    const bool transfer = entry.action == HistoryAction::Read ||
                          entry.action == HistoryAction::Write ||
                          entry.action == HistoryAction::Restore;
    return transfer && entry.outcome == HistoryOutcome::Verified && !entry.block.isEmpty();
}

QByteArray HistoryConfiguration::readAnswerOf(const HistoryEntry& entry)
{
    // A written block differs from a read answer only in its first byte.
    QByteArray answer = entry.block;
    // Changes the copy only, so the entry keeps the block as recorded.
    if (!answer.isEmpty())
        answer[0] = 'R';
    return answer;
}

bool HistoryConfiguration::decode(const HistoryEntry& entry, QString* error)
{
    // Cleared before the first check, so that after a failed decode save() cannot write the model
    // under the previous entry's type.
    m_typeCode = 0;
    if (!holdsConfiguration(entry)) {
        *error = QStringLiteral("entry %1 holds no verified configuration").arg(entry.id);
        return false;
    }
    if (!DeviceCatalog::byCode(entry.typeCode)) {
        *error = QStringLiteral("entry %1 is of the unknown device type %2")
                     .arg(entry.id)
                     .arg(entry.typeCode);
        return false;
    }
    // The model is laid out for the entry's type before the receiver fills it.
    ConfigCompare::prepareModel(*m_model, entry.typeCode);
    if (m_receiver->receivePayload(readAnswerOf(entry)) != ConfigReceipt::Verified) {
        *error = QStringLiteral("entry %1 could not be decoded for type %2")
                     .arg(entry.id)
                     .arg(entry.typeCode);
        return false;
    }
    m_model->markUnmodified();
    m_typeCode = entry.typeCode;
    return true;
}

std::optional<QString> HistoryConfiguration::save(const QString& path, QString* error) const
{
    if (m_typeCode == 0) {
        *error = QStringLiteral("no configuration was decoded");
        return std::nullopt;
    }
    // An empty name would become the hidden file ".kez".
    if (QFileInfo(path).fileName().isEmpty()) {
        *error = m_texts.message(u"nofilename");
        return std::nullopt;
    }
    // The returned path can differ from the one asked for, so callers should report this one.
    const QString file = WithKezExtension(path);
    if (!SaveKez(file, *m_model, m_typeCode, error))
        return std::nullopt;
    return file;
}
