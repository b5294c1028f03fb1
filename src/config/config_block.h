#pragma once

#include "base/logs.h"
#include "model/output_controls.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <span>

class EditorModel;

/// The field groups a configuration block is put together from.
enum class BlockGroup { Led, Signaller, Relay, Analog1, Analog2, Opto1, Opto2 };

/// Size of a group in bytes.
int BlockGroupSize(BlockGroup group);

/// Bytes 1..7 of every block.
inline constexpr int kBlockHeadEnd = 8;

/// How one device type lays out its block and what it logs about it, in both directions.
struct BlockLayout
{
    int code;
    bool head1000;  ///< 1000 mS head (no cell constant) instead of the standard one
    bool sensorBit; ///< the head carries Temp.NTC (bit 4 standard, bit 2 1000 mS)
    std::span<const BlockGroup> groups; ///< in byte order from byte 8
    // sending
    bool sendLogsFullScale;   ///< "Endwert: " while building
    LogList sendCrcList;      ///< where the block checksum line goes
    const char* sendCrcLabel; ///< "CRC Soll: " or "CRC Konfig: "
    // receiving
    bool receiveLogsFullScale; ///< "Endwert: " in MemoLog while applying
    bool fullScaleToMemo1;     ///< ... and in Memo1 as well
    bool logsAnalogEnds;       ///< "Endwert AN1: " / "Endwert AN2: " (both directions)
    bool logsReceivedCrc;      ///< "CRC Empf.: " and "CRC Fehler" in Memo1 for a read answer
    const char* readCrcLabel;  ///< label of the mismatch report of a read answer
    bool cableTrim;            ///< answers the cable-compensation read ('T' 'g')
};

/// The layout of a device type; nullptr for a code outside the catalogue.
const BlockLayout* BlockLayoutFor(int code);

/// Byte position of the i-th group of a layout.
int BlockGroupOffset(const BlockLayout& layout, int groupIndex);

/// The current output a group carries.
const AnalogOutputControls& AnalogControlsFor(BlockGroup group);
/// Label of a current output's end value in the log ("Endwert AN1: ").
const char* AnalogEndLogLabel(BlockGroup group);
/// The opto-coupler a group carries.
const SwitchOutputControls& OptoControlsFor(BlockGroup group);

/// Little-endian two's-complement 32-bit value at pos; bytes beyond the end read as 0.
qint32 BlockInt32(QByteArrayView bytes, int pos);
void PutBlockInt32(QByteArray& bytes, int pos, qint32 value);

/// Flag bits shared by the relay and opto groups: bits 1 and 2 hold the function index x 2.
/// Decoding gives nothing when both bits are set (the selection stays then).
std::optional<int> FunctionFromFlags(quint8 flags);

struct BlockResult
{
    QByteArray block; ///< the WriteConfig payload; empty on error or for an unknown code
    QString error;    ///< the message for the user when a field could not be taken

    bool ok() const { return error.isEmpty() && !block.isEmpty(); }
};

/// Builds the WriteConfig block of a device type from the model's controls and range state,
/// with its log lines. A delay that is not an integer from 0 to 255 stops the build at that
/// field: nothing further is logged and the block stays empty. An unknown code gives an empty
/// result without an error.
[[nodiscard]] BlockResult BuildConfigurationBlock(const EditorModel& model, int code, Logs& logs);

/// Builds the block and hands it to send; returns the error message (empty when sent or when
/// the code is unknown and nothing was sent).
QString SendConfiguration(const EditorModel& model, int code, Logs& logs,
                          const std::function<void(QByteArrayView)>& send);

/// The checksum a configuration block ends with (low byte first), as four upper-case hex
/// digits ("1A2B"); empty for a block too short to carry one.
QString BlockChecksumText(const QByteArray& block);
