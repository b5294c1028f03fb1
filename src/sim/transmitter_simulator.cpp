/*
 * Plays a transmitter behind the simulated HID backend: hostWrote parses a report, finds the
 * command's handler and returns the framed reply. Handlers read and change the configuration
 * block, trims and test outputs, all guarded by one mutex that hostWrote holds while they run.
 * They therefore use the helpers that do not lock, never the public getters. Faults asked for by a
 * test, such as lost or corrupted replies and unplugging, are applied around the answer, so the
 * handlers know nothing of them.
 */
#include "sim/transmitter_simulator.h"

#include "base/crc.h"
#include "calibration/trim_formulas.h"
#include "link/command_table.h"
#include "model/device_catalog.h"
#include "sim/default_block.h"
#include "sim/reply_builder.h"
#include "sim/simulated_hid_backend.h"

#include <algorithm>
#include <array>
#include <chrono>

// Pairs the leading letters of a command with the member function that answers it.
struct TransmitterSimulator::Command
{
    const char* code;
    Handler handler;
};

namespace {

constexpr char kReadAnswer = 0x52;
constexpr int kCellTrimLimit = 200;  // ±20.0 %
constexpr int kTempTrimLimit = 1000; // ±100.0 Ω
constexpr std::array kAnalogLevels = {0, 40, 100, 200, 250};
constexpr int kFollowMeasurement = 255;

// Reads a two's complement value: bytes FF FF give -1.
qint16 le16s(const QByteArray& bytes, int pos)
{
    return static_cast<qint16>(Le16(bytes, pos));
}

std::function<qint64()> steadyClockSinceNow()
{
    // Captured once, so the returned clock counts from 0 at this moment and is not moved by
    // changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
            .count();
    };
}

} // namespace

// Members are initialised in the order of their declaration, and the start checksum reads m_block,
// so m_block has to be declared before it.
TransmitterSimulator::TransmitterSimulator(int code, quint32 seed)
    : m_code(code), m_readings(seed), m_clock(steadyClockSinceNow()),
      m_block(DefaultConfigurationBlock(code)), m_blockChecksumAtStart(StoredBlockChecksum(m_block))
{
}

TransmitterSimulator::~TransmitterSimulator() = default;

// Matches by prefix and by case, so "Tz" and "TZ" are different commands. The first match wins: a
// new code must not begin with one that stands before it in the table. The payload's length is
// checked later, in answer.
const TransmitterSimulator::Command* TransmitterSimulator::findCommand(const QByteArray& payload)
{
    static const Command kCommands[] = {
        {"M", &TransmitterSimulator::onMeasure},
        {"R", &TransmitterSimulator::onReadConfig},
        {"W", &TransmitterSimulator::onWriteConfig},
        {"C", &TransmitterSimulator::onChecksums},
        {"Tz", &TransmitterSimulator::onReadCellTrim},
        {"TZ", &TransmitterSimulator::onWriteCellTrim},
        {"Tg", &TransmitterSimulator::onReadTempTrim},
        {"TK", &TransmitterSimulator::onWriteTempTrim},
        {"TA", &TransmitterSimulator::onAnalogTest},
        {"TO", &TransmitterSimulator::onFrequencyTest},
    };
    for (const Command& c : kCommands) {
        if (payload.startsWith(c.code))
            return &c;
    }
    return nullptr;
}

// Counts and logs the report, then answers it or pulls the plug. An empty list means the host gets
// no reply and its read runs into the time-out.
QList<SimulatedReply> TransmitterSimulator::hostWrote(const QByteArray& report)
{
    const HostReport parsed = ParseHostReport(report);
    QByteArray bytes;
    bool pull = false;
    int delay = 0;
    {
        std::lock_guard lock(m_mutex);
        // Counted before the answer is built, so a measured-values reply already includes its own
        // request. Reports of other kinds are neither counted nor logged.
        if (parsed.kind == HostReportKind::Command || parsed.kind == HostReportKind::LoopTest) {
            ++m_receiveCounter;
            m_commands.append(parsed.payload);
            if (m_commands.size() > kMaxCommandHistory)
                m_commands.removeFirst();
        }
        // A spared checksum query is answered normally and leaves the unplug request armed for the
        // next report.
        const bool spared = m_unplugSparesChecksumQuery && parsed.kind == HostReportKind::Command &&
                            parsed.payload.startsWith('C');
        // The report that triggers the unplugging is not carried out: a write command in it
        // changes nothing.
        if (m_unplugOnNext && !spared) {
            m_unplugOnNext = false;
            pull = true;
        } else {
            // The answer is built before it may be dropped, so a write whose reply gets lost has
            // still taken effect. Dropping goes before corrupting: with both requested, the
            // corruption waits for the first reply that is really sent.
            bytes = m_oldFamily != 0 ? answerOld(parsed) : answer(parsed);
            if (m_dropReplies > 0) {
                --m_dropReplies;
                bytes.clear();
            } else if (m_corruptNext && !bytes.isEmpty() && m_oldFamily == 0) {
                m_corruptNext = false;
                CorruptReplyChecksum(bytes);
            }
        }
        delay = m_replyDelayMs;
    }
    // The backend is called outside the lock: it may call back into productString.
    if (pull) {
        unplug();
        return {};
    }
    if (bytes.isEmpty())
        return {};
    return {SimulatedReply{bytes, delay}};
}

// Runs with m_mutex held. Each branch yields a reply, an error reply included; silence comes from
// hostWrote alone.
QByteArray TransmitterSimulator::answer(const HostReport& report)
{
    switch (report.kind) {
    case HostReportKind::LoopTest:
        // Echoes the payload under type 0, not under the transmitter's own code.
        return BuildReply(0, report.payload);
    case HostReportKind::Command:
        break;
    case HostReportKind::BadChecksum:
        return deviceError(report.payload.isEmpty() ? '\0' : report.payload[0]);
    case HostReportKind::IdentifyOld:
    case HostReportKind::Garbage:
        return deviceError('\0');
    }

    const Command* command = findCommand(report.payload);
    const CommandInfo* info =
        command ? CommandTable::byCode(QByteArrayView(command->code)) : nullptr;
    // The handlers index fixed payload positions and read m_block without checks of their own, so
    // the length comparison and the test for an empty block must come before the call.
    if (!command || !info || m_block.isEmpty() ||
        report.payload.size() != CommandTable::payloadLength(*info, m_code))
        return deviceError(report.payload[0]);
    return (this->*command->handler)(report.payload);
}

// An old-family device knows identification only. Anything else gets its error answer, and no
// handler runs.
QByteArray TransmitterSimulator::answerOld(const HostReport& report) const
{
    return report.kind == HostReportKind::IdentifyOld ? OldIdentificationAnswer(m_oldFamily)
                                                      : OldErrorAnswer();
}

QByteArray TransmitterSimulator::reply(QByteArrayView body) const
{
    // An overridden type changes just the code in the frame; limits, pages and scaling still
    // follow m_code.
    return BuildReply(m_answeredType != 0 ? m_answeredType : m_code, body);
}

QByteArray TransmitterSimulator::deviceError(char code) const
{
    // The length is given explicitly because the code may be '\0', which must be sent as well.
    const char body[] = {'E', code};
    return reply(QByteArrayView(body, 2));
}

QByteArray TransmitterSimulator::acknowledge() const
{
    return reply("OK");
}

bool TransmitterSimulator::hasTemperaturePage() const
{
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    return type && type->has(Section::Temp);
}

// The caller holds m_mutex. A full scale of 20000 device units with multiplier 10 is 20000 / 100 =
// 200 µS/cm; for a 1000 mS type it is 20000 / 10 = 2000. The cell-constant code indexes a table of
// three and so has to be 0, 1 or 2.
double TransmitterSimulator::fullScaleUsLocked() const
{
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    static constexpr double kMultipliers[] = {1.0, 10.0, 100.0};
    const double m = kMultipliers[BlockCellConstantCode(m_code, m_block)];
    // Device units are tenths of µS/cm times the cell-constant multiplier.
    const double perUs = (type && type->is1000mS) ? 10.0 : 10.0 * m;
    // The smallest range is 100 nS; one nanosiemens keeps a nonsensical zero range positive.
    return std::max(1e-3, BlockFullScale(m_block) / perUs);
}

// The caller holds m_mutex. Without a sensor the readings drift with seed and time, and the trims
// have no influence; with one, they follow the solution and both trims.
SimulatedSample TransmitterSimulator::sampleLocked() const
{
    if (!m_sensor)
        return m_readings.at(m_clock(), fullScaleUsLocked(), BlockLinearCoefficient(m_block));
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    static constexpr int kMultipliers[] = {1, 10, 100};
    SensorConditions conditions;
    conditions.ms = m_clock();
    conditions.cellConstant = TrimFormulas::CellConstant(
        type && type->is1000mS, kMultipliers[BlockCellConstantCode(m_code, m_block)]);
    conditions.cellTrimTenths = m_cellTrim;
    conditions.tempTrimTenths = m_tempTrim;
    // The factory constant, not the present trim: SensorSample needs both to tell how far the
    // compensation has been moved.
    conditions.factoryTempTrimTenths = kFactoryTempTrim;
    conditions.hasCableTrim = hasTemperaturePage();
    conditions.percentPerKelvin = BlockLinearCoefficient(m_block);
    return SensorSample(*m_sensor, conditions);
}

QByteArray TransmitterSimulator::onMeasure(const QByteArray&)
{
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    MeasurementContext context;
    context.cellConstantCode = BlockCellConstantCode(m_code, m_block);
    context.is1000mS = type && type->is1000mS;
    // The cast keeps a byte of 128 or more from turning negative where char is signed.
    context.rangeIndex = static_cast<quint8>(m_block[3]);
    context.fullScaleUs = fullScaleUsLocked();
    context.receiveCounter = m_receiveCounter;
    return reply(MeasuredValuesBody(sampleLocked(), context));
}

QByteArray TransmitterSimulator::onReadConfig(const QByteArray&)
{
    // Works on a copy, so the stored block keeps its first byte. The checksum computed in
    // onChecksums starts at byte 1 and does not depend on this letter.
    QByteArray body = m_block;
    body[0] = kReadAnswer;
    return reply(body);
}

QByteArray TransmitterSimulator::onWriteConfig(const QByteArray& payload)
{
    // Checked before anything is stored, so a refused block leaves the old one in force. An
    // accepted payload becomes the block as it stands, command letter included, and is echoed to
    // the host.
    if (!BlockChecksumOk(payload))
        return deviceError(payload[0]);
    m_block = payload;
    return reply(m_block);
}

QByteArray TransmitterSimulator::onChecksums(const QByteArray&)
{
    // Bytes 10..21: three firmware checksums (unchanged since programming), then the block's
    // stored checksum, the one at power-up and the one computed now.
    const quint16 flash = CalcCrc16(QByteArrayView(productStringLocked().toUtf8()));
    // After a configuration write the stored and computed words change while the one from the
    // start stays. The computed one leaves out the block's first byte and its last two: for 100
    // bytes it covers 1 to 97.
    const quint16 words[] = {flash,
                             flash,
                             flash,
                             StoredBlockChecksum(m_block),
                             m_blockChecksumAtStart,
                             CalcCrc16(QByteArrayView(m_block).sliced(1, m_block.size() - 3))};
    QByteArray body(15, '\0');
    body[0] = 'C';
    // The body starts at reply byte 7, so positions 3 to 14 here are bytes 10 to 21 there.
    for (int i = 0; i < 6; ++i)
        PutLe16(body, 3 + 2 * i, words[i]);
    return reply(body);
}

QByteArray TransmitterSimulator::onReadCellTrim(const QByteArray&)
{
    // The length of 4 is needed: the literal contains zeros, and without it the array would end
    // after "Tz".
    QByteArray body("Tz\0\0", 4);
    PutLe16(body, 2, static_cast<quint16>(m_cellTrim));
    return reply(body);
}

QByteArray TransmitterSimulator::onWriteCellTrim(const QByteArray& payload)
{
    // Both limits are allowed: 200 is stored, 201 gives an error and leaves the trim as it was.
    const qint16 value = le16s(payload, 2);
    if (value < -kCellTrimLimit || value > kCellTrimLimit)
        return deviceError(payload[0]);
    m_cellTrim = value;
    return acknowledge();
}

QByteArray TransmitterSimulator::onReadTempTrim(const QByteArray& payload)
{
    if (!hasTemperaturePage())
        return deviceError(payload[0]);
    QByteArray body(8, '\0');
    body[0] = 'T';
    body[1] = 'g';
    // The trim sits in body bytes 6 and 7; the four bytes after the letters stay zero.
    PutLe16(body, 6, static_cast<quint16>(m_tempTrim));
    return reply(body);
}

QByteArray TransmitterSimulator::onWriteTempTrim(const QByteArray& payload)
{
    const qint16 value = le16s(payload, 2);
    // A type without the temperature page refuses the command whatever the value.
    if (!hasTemperaturePage() || value < -kTempTrimLimit || value > kTempTrimLimit)
        return deviceError(payload[0]);
    m_tempTrim = value;
    return acknowledge();
}

QByteArray TransmitterSimulator::onAnalogTest(const QByteArray& payload)
{
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    // Read as unsigned, since 200 and 250 would be negative in a signed char and would match no
    // level.
    const int output = static_cast<quint8>(payload[2]);
    const int level = static_cast<quint8>(payload[3]);
    const bool present = type && ((output == 1 && type->has(Section::ANALOG1)) ||
                                  (output == 2 && type->has(Section::ANALOG2)));
    if (!present ||
        std::find(kAnalogLevels.begin(), kAnalogLevels.end(), level) == kAnalogLevels.end())
        return deviceError(payload[0]);
    // The check above has let through outputs 1 and 2 only, so the index is 0 or 1.
    m_analogTest[output - 1] = level;
    return acknowledge();
}

QByteArray TransmitterSimulator::onFrequencyTest(const QByteArray& payload)
{
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    const int frequency = static_cast<quint8>(payload[3]);
    // Accepts 3 to 100, both included, or the special value 255; 0, 2 and 101 are refused.
    const bool valid = frequency == kFollowMeasurement || (frequency >= 3 && frequency <= 100);
    if (!type || !type->has(Section::RELAIS1) || payload[2] != 1 || !valid)
        return deviceError(payload[0]);
    m_frequencyTest = frequency;
    return acknowledge();
}

QString TransmitterSimulator::productString() const
{
    std::lock_guard lock(m_mutex);
    return productStringLocked();
}

void TransmitterSimulator::setProductString(const QString& text)
{
    std::lock_guard lock(m_mutex);
    m_productString = text;
}

// The caller holds m_mutex. A text that was set wins over the derived name; setting an empty one
// brings the derived name back. An old-family device gives the name without a type.
QString TransmitterSimulator::productStringLocked() const
{
    if (!m_productString.isEmpty())
        return m_productString;
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    if (m_oldFamily != 0 || !type)
        return QStringLiteral("KEZ LF-Messumformer");
    return QStringLiteral("KEZ LF-Messumformer %1").arg(QString::fromLatin1(type->reportName));
}

int TransmitterSimulator::typeCode() const
{
    // Read without the lock, as in setBlock, which holds as long as the code does not change after
    // construction.
    return m_code;
}

void TransmitterSimulator::setOldFamily(int family)
{
    std::lock_guard lock(m_mutex);
    // Zero means the present protocol; any other value makes hostWrote answer through answerOld.
    m_oldFamily = family;
}

int TransmitterSimulator::oldFamily() const
{
    std::lock_guard lock(m_mutex);
    return m_oldFamily;
}

void TransmitterSimulator::setClock(std::function<qint64()> clock)
{
    std::lock_guard lock(m_mutex);
    // The clock is called with m_mutex held, so it must not call back into the simulator. An empty
    // function brings back the real clock, starting again at 0.
    m_clock = clock ? std::move(clock) : steadyClockSinceNow();
}

void TransmitterSimulator::setSensor(std::optional<SimulatedSensor> sensor)
{
    std::lock_guard lock(m_mutex);
    m_sensor = std::move(sensor);
}

void TransmitterSimulator::dropReplies(int count)
{
    std::lock_guard lock(m_mutex);
    // Replaces a count still running instead of adding to it; a negative one counts as 0.
    m_dropReplies = std::max(0, count);
}

void TransmitterSimulator::corruptNextChecksum()
{
    std::lock_guard lock(m_mutex);
    // Works once, on the next reply that is not empty or dropped; it stays pending under an old
    // family.
    m_corruptNext = true;
}

void TransmitterSimulator::setReplyDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_replyDelayMs = std::max(0, ms);
}

void TransmitterSimulator::setAnsweredType(int code)
{
    std::lock_guard lock(m_mutex);
    // Zero goes back to answering with the transmitter's own code.
    m_answeredType = code;
}

// The pointer is not owned: it must be reset before the backend is destroyed. With nullptr, unplug
// and replug do nothing.
void TransmitterSimulator::setBackend(SimulatedHidBackend* backend)
{
    std::lock_guard lock(m_mutex);
    m_backend = backend;
}

void TransmitterSimulator::unplug()
{
    SimulatedHidBackend* backend = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // Only the pointer is copied under the lock; the backend is called after its release, as
        // it may call back into the simulator.
        backend = m_backend;
    }
    if (backend)
        backend->setPlugged(false);
}

void TransmitterSimulator::replug()
{
    SimulatedHidBackend* backend = nullptr;
    {
        std::lock_guard lock(m_mutex);
        backend = m_backend;
    }
    if (backend)
        backend->setPlugged(true);
}

void TransmitterSimulator::unplugOnNextCommand(bool sparingChecksumQuery)
{
    std::lock_guard lock(m_mutex);
    m_unplugOnNext = true;
    // Set on each call, so a later request also decides anew whether the checksum query is spared.
    m_unplugSparesChecksumQuery = sparingChecksumQuery;
}

QByteArray TransmitterSimulator::block() const
{
    std::lock_guard lock(m_mutex);
    return m_block;
}

bool TransmitterSimulator::setBlock(const QByteArray& block)
{
    const DeviceType* type = DeviceCatalog::byCode(m_code);
    // Only the length is compared; unlike onWriteConfig, this does not test the block's checksum.
    // A block of another length leaves the present one in place.
    if (!type || block.size() != type->blockLength)
        return false;
    std::lock_guard lock(m_mutex);
    m_block = block;
    return true;
}

qint16 TransmitterSimulator::cellTrim() const
{
    std::lock_guard lock(m_mutex);
    return m_cellTrim;
}

qint16 TransmitterSimulator::tempTrim() const
{
    std::lock_guard lock(m_mutex);
    return m_tempTrim;
}

// Stores the value as given, as setTempTrim does: the limits are for the caller to check, as
// LoadSimulatedTrims does.
void TransmitterSimulator::setCellTrim(qint16 tenths)
{
    std::lock_guard lock(m_mutex);
    m_cellTrim = tenths;
}

void TransmitterSimulator::setTempTrim(qint16 tenths)
{
    std::lock_guard lock(m_mutex);
    m_tempTrim = tenths;
}

quint16 TransmitterSimulator::receiveCounter() const
{
    std::lock_guard lock(m_mutex);
    return m_receiveCounter;
}

// Oldest first, loop-test payloads included, and at most the newest kMaxCommandHistory entries;
// receiveCounter goes on counting past that.
QList<QByteArray> TransmitterSimulator::receivedCommands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

QByteArray TransmitterSimulator::lastCommand() const
{
    std::lock_guard lock(m_mutex);
    return m_commands.isEmpty() ? QByteArray() : m_commands.last();
}

int TransmitterSimulator::analogTestLevel(int output) const
{
    std::lock_guard lock(m_mutex);
    // An output other than 1 or 2 gives -1 instead of reading outside the array.
    return output == 1 || output == 2 ? m_analogTest[output - 1] : -1;
}

int TransmitterSimulator::frequencyTest() const
{
    std::lock_guard lock(m_mutex);
    return m_frequencyTest;
}

// Goes through the same calculation as the "M" reply, at the clock's present time, without
// counting as a received command.
SimulatedSample TransmitterSimulator::currentSample() const
{
    std::lock_guard lock(m_mutex);
    return sampleLocked();
}
