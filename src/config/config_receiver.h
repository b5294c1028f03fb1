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
    /// its payload starts at byte 7.
    void ReceiveConfiguration(const QByteArray& report);
    /// The same for the payload alone (P0 first). Bytes beyond its end read as 0.
    void receivePayload(QByteArrayView payload);

  signals:
    /// TransferDone of the progress dialog.
    void transferDone();
    /// TransferFailed of the progress dialog; lines are separated by "\r".
    void transferFailed(const QString& message);

  private:
    void receiveWriteEcho(const BlockLayout& layout, const QByteArray& p);
    void receiveReadAnswer(const BlockLayout& layout, const QByteArray& p);
    void reportMismatch(const QByteArray& p, int length, const QString& label);

    EditorModel& m_model;
    CalibrationModel& m_calibration;
    Logs& m_logs;
    const Texts& m_texts;
};
