#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

class CalibrationModel;
class EditorModel;
class Logs;
class Texts;
struct BlockLayout;

/// What one configuration-kind answer came to.
enum class ConfigReceipt {
    Ignored,  ///< nothing for the selected type (also the 0x21 answer): nothing changed
    Verified, ///< a calibration value, a write echo or a read answer whose checksum held
    Mismatch, ///< a write echo or read answer whose checksum failed; the editor is unchanged
};

/// Takes the transmitter's configuration-kind answers for the editor's device type: calibration
/// values, the echo of a configuration write and the configuration read answer, which is
/// verified and then applied to the editor model field by field.
class ConfigReceiver : public QObject
{
    Q_OBJECT
  public:
    ConfigReceiver(EditorModel& model, CalibrationModel& calibration, Logs& logs,
                   const Texts& texts, QObject* parent = nullptr);

    /// A verified 64-byte report of the selected type (the dispatcher checked type and frame);
    /// its payload starts at byte 7. On Mismatch, `error` (if given) gets the message that
    /// transferFailed carries. The signals tell the progress dialog; the result tells the caller.
    [[nodiscard]] ConfigReceipt ReceiveConfiguration(const QByteArray& report,
                                                     QString* error = nullptr);
    /// The same for the payload alone (P0 first). Bytes beyond its end read as 0.
    [[nodiscard]] ConfigReceipt receivePayload(QByteArrayView payload, QString* error = nullptr);

    /// Where read answers are applied from now on: another model prepared for the same type
    /// (a comparison reads the transmitter without touching the working copy). nullptr goes
    /// back to the model given at construction.
    void setTarget(EditorModel* model);
    /// True while read answers go to the model given at construction.
    bool targetsWorkingCopy() const { return m_model == &m_workingCopy; }

  signals:
    /// TransferDone of the progress dialog.
    void transferDone();
    /// TransferFailed of the progress dialog; lines are separated by "\r".
    void transferFailed(const QString& message);
    /// A verified read answer was applied to `model`; `block` is the block (0x52 first).
    void readAnswerApplied(EditorModel& model, const QByteArray& block);

  private:
    ConfigReceipt receiveWriteEcho(const BlockLayout& layout, const QByteArray& p, QString* error);
    ConfigReceipt receiveReadAnswer(EditorModel& model, const BlockLayout& layout,
                                    const QByteArray& p, QString* error);
    ConfigReceipt reportMismatch(const QByteArray& p, int length, const QString& label,
                                 QString* error);

    EditorModel& m_workingCopy;
    EditorModel* m_model;
    CalibrationModel& m_calibration;
    Logs& m_logs;
    const Texts& m_texts;
};
