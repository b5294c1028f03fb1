#pragma once

#include "sim/simulated_device.h"
#include "sim/simulated_readings.h"
#include "sim/simulated_sensor.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

class SimulatedHidBackend;
struct HostReport;

/// A conductivity transmitter of one device type, as the host sees it over USB: it keeps a
/// configuration block, the two trim values and a receive counter, measures slowly drifting
/// values, and answers every command the way the device does. It can also play an older
/// transmitter generation, and inject faults for tests of the host's error paths.
///
/// hostWrote runs on whatever thread writes to the backend; every member is safe to call from
/// any thread.
class TransmitterSimulator : public SimulatedDevice
{
  public:
    /// `code` is a type code of the device catalogue; an unknown code answers every command
    /// with a device error. `seed` fixes the readings' course.
    explicit TransmitterSimulator(int code = 1, quint32 seed = 1);
    ~TransmitterSimulator() override;

    QList<SimulatedReply> hostWrote(const QByteArray& report) override;
    QString productString() const override;

    int typeCode() const;

    /// Plays an older transmitter of family 1..7 (0: a current one). It answers any report in
    /// the current format with the old error pattern and the identification request with its
    /// family.
    void setOldFamily(int family);
    int oldFamily() const;

    /// Milliseconds the readings follow; a steady clock since construction by default.
    void setClock(std::function<qint64()> clock);
    /// Measures `sensor` in its solution instead of the drifting readings, with both trims
    /// applied to what it shows (nothing: the drifting readings, which the trims leave alone).
    void setSensor(std::optional<SimulatedSensor> sensor);

    // Fault injection.
    /// The next `count` replies are not sent.
    void dropReplies(int count);
    /// The next reply carries a wrong frame checksum.
    void corruptNextChecksum();
    /// Every reply arrives `ms` after the command (0: at once).
    void setReplyDelay(int ms);
    /// Replies name `code` as their device type (0: the simulator's own).
    void setAnsweredType(int code);
    /// The product string the device reports from its next connection on (empty: its own):
    /// any text a device's firmware may carry.
    void setProductString(const QString& text);
    /// The backend that presents this device; needed for unplug and replug.
    void setBackend(SimulatedHidBackend* backend);
    void unplug();
    void replug();
    /// Pulls the cable right after the next command has arrived, before anything is answered.
    /// `sparingChecksumQuery`: a checksum query is answered and the cable pulled on the command
    /// after it (the history asks one as a transmitter connects).
    void unplugOnNextCommand(bool sparingChecksumQuery = false);

    // State, for tests and the command-line tool.
    QByteArray block() const;
    /// Replaces the stored block as a write would, but without the checksum test; false (and
    /// nothing changed) when the length is not that of the type's block.
    [[nodiscard]] bool setBlock(const QByteArray& block);
    /// Cell-constant correction in tenths of a per cent, cable compensation in tenths of an ohm.
    qint16 cellTrim() const;
    qint16 tempTrim() const;
    void setCellTrim(qint16 tenths);
    void setTempTrim(qint16 tenths);
    /// Frames received with a correct checksum (wraps at 16 bits, as the device's counter).
    quint16 receiveCounter() const;
    /// Payloads of the commands received, oldest first (the newest kMaxCommandHistory).
    QList<QByteArray> receivedCommands() const;
    QByteArray lastCommand() const;
    /// The level last forced on analog output 1 or 2 with TA (250: follows the measurement).
    int analogTestLevel(int output) const;
    /// The frequency last forced with TO (255: follows the measurement).
    int frequencyTest() const;
    /// The sample the next "M" reply would carry.
    SimulatedSample currentSample() const;

    static constexpr int kMaxCommandHistory = 256;
    /// The trims a simulated transmitter comes with, in tenths.
    static constexpr qint16 kFactoryCellTrim = 12;
    static constexpr qint16 kFactoryTempTrim = -35;

  private:
    struct Command;
    using Handler = QByteArray (TransmitterSimulator::*)(const QByteArray& payload);

    QByteArray answer(const HostReport& report);
    QByteArray answerOld(const HostReport& report) const;
    QByteArray reply(QByteArrayView body) const;
    QByteArray deviceError(char code) const;
    QByteArray acknowledge() const;
    static const Command* findCommand(const QByteArray& payload);
    bool hasTemperaturePage() const;
    SimulatedSample sampleLocked() const;
    QString productStringLocked() const;
    double fullScaleUsLocked() const;

    QByteArray onMeasure(const QByteArray& payload);
    QByteArray onReadConfig(const QByteArray& payload);
    QByteArray onWriteConfig(const QByteArray& payload);
    QByteArray onChecksums(const QByteArray& payload);
    QByteArray onReadCellTrim(const QByteArray& payload);
    QByteArray onWriteCellTrim(const QByteArray& payload);
    QByteArray onReadTempTrim(const QByteArray& payload);
    QByteArray onWriteTempTrim(const QByteArray& payload);
    QByteArray onAnalogTest(const QByteArray& payload);
    QByteArray onFrequencyTest(const QByteArray& payload);

    mutable std::mutex m_mutex;
    const int m_code;
    const SimulatedReadings m_readings;
    std::function<qint64()> m_clock;
    std::optional<SimulatedSensor> m_sensor;
    QByteArray m_block;
    quint16 m_blockChecksumAtStart = 0;
    qint16 m_cellTrim = kFactoryCellTrim;
    qint16 m_tempTrim = kFactoryTempTrim;
    quint16 m_receiveCounter = 0;
    int m_analogTest[2] = {250, 250};
    int m_frequencyTest = 255;
    QList<QByteArray> m_commands;
    int m_oldFamily = 0;

    int m_dropReplies = 0;
    bool m_corruptNext = false;
    int m_replyDelayMs = 0;
    int m_answeredType = 0;
    QString m_productString;
    bool m_unplugOnNext = false;
    bool m_unplugSparesChecksumQuery = false;
    SimulatedHidBackend* m_backend = nullptr;
};
