/*
 * Builds the configuration block for a transmitter out of the editor's controls, and holds the
 * layout table and byte helpers that go with it. kLayouts says for a device type which head and
 * groups its block has and what is logged. BlockBuilder starts from a zeroed block, fills the
 * head, then the groups in layout order, and adds the checksum last because it covers the bytes
 * before it. A delay that cannot be taken ends the build with a message and no block.
 */
#include "config/config_block.h"

#include "base/crc.h"
#include "config/config_compare.h"
#include "config/device_units.h"
#include "config/konfig_fields.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <array>
#include <optional>

namespace {

using G = BlockGroup;

// The order in these arrays is the byte order of the block: BlockGroupOffset adds up the sizes, so
// moving an entry shifts the groups behind it. Here Led starts at 8, Signaller at 24, Relay at 35
// and Analog1 at 46. The layouts hold spans onto these arrays, which therefore need static
// storage.
constexpr BlockGroup kLedRelayGroups[] = {G::Led, G::Signaller, G::Relay, G::Analog1};
constexpr BlockGroup kLedAnalogGroups[] = {G::Led, G::Analog1, G::Analog2};
constexpr BlockGroup kOptoGroups[] = {G::Opto1, G::Opto2};
constexpr BlockGroup kAnalogGroups[] = {G::Analog1, G::Analog2};

constexpr const char* kSoll = "CRC Soll: ";
constexpr const char* kEmpfSoll = "CRC Empf. Soll: ";

// code, head1000, sensorBit, groups,
//   sendLogsFullScale, sendCrcList, sendCrcLabel,
//   receiveLogsFullScale, fullScaleToMemo1, logsAnalogEnds, logsReceivedCrc, readCrcLabel,
//   cableTrim
const std::array<BlockLayout, 7> kLayouts = {{
    {1, false, false, kLedRelayGroups, false, LogList::IntroMemoLog, kSoll, true, false, false,
     false, kSoll, false},
    {11, true, false, kLedRelayGroups, false, LogList::IntroMemoLog, kSoll, true, false, false,
     false, kSoll, false},
    {8, false, false, kLedAnalogGroups, false, LogList::MemoLog, kSoll, false, false, false, false,
     kSoll, false},
    {7, true, false, kLedAnalogGroups, true, LogList::MemoLog, kSoll, true, false, false, false,
     kEmpfSoll, false},
    {3, false, false, kOptoGroups, true, LogList::MemoCRC_Konfig_send, "CRC Konfig: ", true, true,
     false, true, kEmpfSoll, false},
    {9, false, true, kAnalogGroups, false, LogList::MemoLog, kSoll, false, false, false, false,
     kEmpfSoll, true},
    {10, true, true, kAnalogGroups, true, LogList::MemoLog, kSoll, true, false, true, false,
     kEmpfSoll, true},
}};

namespace Out = OutputControls;

QString n(const char* name)
{
    return QString::fromLatin1(name);
}

// Keeps the low 8 bits without a range check: 21 becomes 0x15 and -1 becomes 0xFF.
char low8(qint64 value)
{
    return static_cast<char>(static_cast<quint8>(value & 0xFF));
}

// Bits 1 and 2 carry a list index x 2; no selection leaves them clear.
quint8 indexBits(int index)
{
    // Index 1 gives 0x02 and index 2 gives 0x04, which FunctionFromFlags turns back. Index 3 would
    // give 0x06, which it does not decode.
    return index < 0 ? 0 : static_cast<quint8>((index * 2) & 0x06);
}

/// Fills one block from the model, field by field, logging as it goes.
class BlockBuilder
{
  public:
    // The block has its full length from the start, so a byte that no group writes goes out as 0.
    // The length must hold the head, the groups of the layout and two checksum bytes. Model,
    // layout and logs are kept by reference and must outlive the builder.
    BlockBuilder(const EditorModel& model, const BlockLayout& layout, Logs& logs, int length)
        : m_model(model), m_layout(layout), m_logs(logs), m_block(length, '\0')
    {
        m_block[0] = 0x57;
    }

    BlockResult build()
    {
        head();
        for (int i = 0; i < static_cast<int>(m_layout.groups.size()); ++i) {
            if (!group(m_layout.groups[static_cast<std::size_t>(i)], BlockGroupOffset(m_layout, i)))
                return {{}, m_error};
        }
        const int length = static_cast<int>(m_block.size());
        // The checksum leaves out byte 0 and its own two bytes at the end. It is stored low byte
        // first, so 0x1A2B ends the block as 2B 1A, the order BlockChecksumText reads.
        const std::uint16_t crc = CalcCrc16(QByteArrayView(m_block).sliced(1, length - 3), m_logs);
        m_block[length - 2] = low8(crc);
        m_block[length - 1] = low8(crc >> 8);
        m_logs.append(m_layout.sendCrcList, n(m_layout.sendCrcLabel) + Hex4(crc));
        return {m_block, {}};
    }

  private:
    bool checked(const char* name) const { return m_model.checked(n(name)); }
    int index(const char* name) const { return m_model.index(n(name)); }
    double value(const char* name) const { return m_model.value(n(name)); }
    qint32 units(double v) const { return ToDeviceUnits(v, m_model); }
    qint32 fullScale() const { return units(m_model.RangeFullScale); }
    void put32(int pos, qint32 v) { PutBlockInt32(m_block, pos, v); }

    void head()
    {
        quint8 flags = 0;
        double linear = 0.0;
        int range = -1;
        // Both heads fill the same bytes but give the flag bits other meanings and read other
        // controls. In the standard head bits 0 and 1 stay clear when neither RB_ZK_01 nor
        // RB_ZK_001 is checked, and bit 3 is set in any case: RB_ZK_01 with RB_TK_LIN gives 0x0D.
        // The 1000 mS head sets bit 1 in any case.
        if (!m_layout.head1000) {
            if (checked("RB_ZK_01"))
                flags |= 0x01;
            if (checked("RB_ZK_001"))
                flags |= 0x02;
            if (checked("RB_TK_LIN"))
                flags |= 0x04;
            flags |= 0x08;
            if (m_layout.sensorBit && checked("RB_ST_NTC"))
                flags |= 0x10;
            linear = value("SE_TK_LIN");
            range = index("CB_Messbereich");
        } else {
            if (checked("RB_TK_LIN_1S"))
                flags |= 0x01;
            flags |= 0x02;
            if (m_layout.sensorBit && checked("RB_ST_NTC"))
                flags |= 0x04;
            linear = value("SE_TK_LIN_1S");
            range = index("CB_Messbereich_1S");
        }
        m_block[1] = static_cast<char>(flags);
        // The coefficient travels in tenths in a single byte: 2.1 goes out as 21.
        m_block[2] = low8(static_cast<qint64>(RoundHalfEven(linear * 10.0)));
        m_block[3] = low8(range);
        const qint32 scale = fullScale();
        put32(4, scale);
        if (m_layout.sendLogsFullScale)
            m_logs.append(LogList::MemoLog, QStringLiteral("Endwert: ") + QString::number(scale));
    }

    // LED and analog groups cannot fail. The others return the result of delays(), and on false
    // m_error already holds the message.
    bool group(BlockGroup g, int pos)
    {
        switch (g) {
        case BlockGroup::Led:
            led(pos);
            return true;
        case BlockGroup::Signaller:
            return signaller(pos);
        case BlockGroup::Relay:
            return relay(pos);
        case BlockGroup::Analog1:
        case BlockGroup::Analog2:
            analog(AnalogControlsFor(g), AnalogEndLogLabel(g), pos);
            return true;
        case BlockGroup::Opto1:
        case BlockGroup::Opto2:
            return opto(OptoControlsFor(g), pos);
        }
        return true;
    }

    void led(int pos)
    {
        // LED points go out unrounded.
        for (const LedControls& led : Out::kLeds) {
            put32(pos, units(value(led.lower)));
            put32(pos + 4, units(value(led.upper)));
            pos += 8;
        }
    }

    bool signaller(int pos)
    {
        const BuzzerControls& c = Out::kBuzzer;
        quint8 flags = 0;
        if (checked(c.active))
            flags |= 0x02;
        if (checked(c.alarm))
            flags |= 0x04;
        m_block[pos] = static_cast<char>(flags);
        // Unlike LED points, these are rounded to whole numbers before the conversion, half to
        // even: 2.5 becomes 2.
        put32(pos + 1, units(RoundHalfEven(value(c.lower))));
        put32(pos + 5, units(RoundHalfEven(value(c.upper))));
        return delays(pos + 9, c.delayOn, c.delayOff);
    }

    bool relay(int pos)
    {
        const SwitchOutputControls& c = Out::kRelay;
        const bool temperature = index(c.source) == 1;
        const int function = index(c.function);
        quint8 flags = temperature ? 0x01 : 0x00;
        flags |= indexBits(function);
        // The invert bit goes out for function 0 alone; with another function a checked box leaves
        // no trace in the block. opto() sends it whatever the function.
        if (function == 0 && checked(c.invert))
            flags |= 0x08;
        m_block[pos] = static_cast<char>(flags);

        // Temperature points travel in tenths of a degree, not in conductivity units.
        const auto point = [&](const char* name) {
            // A temperature of 25.5 goes out as 255, while a conductivity point is rounded to a
            // whole number before it is converted.
            const double v = value(name);
            return temperature ? static_cast<qint32>(RoundHalfEven(v * 10.0))
                               : units(RoundHalfEven(v));
        };
        // Function 1 ignores the point boxes and spans the whole range: from 0 to the full scale,
        // or to 1000 tenths, which is 100.0 degrees.
        if (function == 1) {
            put32(pos + 1, 0);
            put32(pos + 5, temperature ? 1000 : fullScale());
        } else {
            put32(pos + 1, point(c.lower));
            put32(pos + 5, point(c.upper));
        }
        return delays(pos + 9, c.delayOn, c.delayOff);
    }

    void analog(const AnalogOutputControls& c, const char* endLogLabel, int pos)
    {
        const bool temperature = index(c.source) == 1;
        quint8 flags = temperature ? 0x01 : 0x00;
        flags |= indexBits(index(c.scale));
        m_block[pos] = static_cast<char>(flags);
        // The end value follows the source: 1000 tenths of a degree for temperature, otherwise the
        // full scale of the measuring range.
        const qint32 end = temperature ? 1000 : fullScale();
        put32(pos + 1, end);
        if (m_layout.logsAnalogEnds)
            m_logs.append(LogList::MemoLog, n(endLogLabel) + QString::number(end));
    }

    bool opto(const SwitchOutputControls& c, int pos)
    {
        quint8 flags = index(c.source) == 1 ? 0x01 : 0x00;
        flags |= indexBits(index(c.function));
        if (checked(c.invert))
            flags |= 0x08;
        if (checked(c.out1k))
            flags |= 0x10;
        m_block[pos] = static_cast<char>(flags);
        // Opto points are conductivity units whatever the source.
        put32(pos + 1, units(RoundHalfEven(value(c.lower))));
        put32(pos + 5, units(RoundHalfEven(value(c.upper))));
        return delays(pos + 9, c.delayOn, c.delayOff);
    }

    // The switch-on delay is parsed and stored first. If it is refused, the switch-off delay is
    // not looked at, so the message names the first bad field.
    bool delays(int pos, const char* on, const char* off)
    {
        const std::optional<quint8> first = delay(on);
        if (!first)
            return false;
        m_block[pos] = static_cast<char>(*first);
        const std::optional<quint8> second = delay(off);
        if (!second)
            return false;
        m_block[pos + 1] = static_cast<char>(*second);
        return true;
    }

    // A delay has one byte on the wire; anything beyond it is refused rather than cut to its
    // low 8 bits (300 s would reach the device as 44 s).
    std::optional<quint8> delay(const char* control)
    {
        const std::optional<int> seconds =
            TKonfig::parseDelay(m_model.text(n(control)), &m_error, &m_model.texts());
        if (!seconds) {
            // Several delays share the text's wording: the message names its field.
            m_error =
                ConfigCompare::fieldMessage(n(control), m_layout.code, m_model.texts(), m_error);
            return std::nullopt;
        }
        return static_cast<quint8>(*seconds);
    }

    const EditorModel& m_model;
    const BlockLayout& m_layout;
    Logs& m_logs;
    QByteArray m_block;
    QString m_error;
};

} // namespace

// These sizes must match what BlockBuilder writes, since the offsets are sums of them. 16 is four
// 32-bit points, 11 is a flag byte, two points and two delay bytes, and 5 is a flag byte and an
// end value.
int BlockGroupSize(BlockGroup group)
{
    switch (group) {
    case BlockGroup::Led:
        return 16;
    case BlockGroup::Signaller:
    case BlockGroup::Relay:
    case BlockGroup::Opto1:
    case BlockGroup::Opto2:
        return 11;
    case BlockGroup::Analog1:
    case BlockGroup::Analog2:
        return 5;
    }
    return 0;
}

// Layouts are found by their code, so their order in the table is free. The pointer leads into a
// static table and stays valid.
const BlockLayout* BlockLayoutFor(int code)
{
    for (const BlockLayout& layout : kLayouts)
        if (layout.code == code)
            return &layout;
    return nullptr;
}

// An index equal to the number of groups gives the position just behind the last one, 51 for type
// 1 and 34 for type 8; a larger index would read past the span.
int BlockGroupOffset(const BlockLayout& layout, int groupIndex)
{
    int pos = kBlockHeadEnd;
    for (int i = 0; i < groupIndex; ++i)
        pos += BlockGroupSize(layout.groups[static_cast<std::size_t>(i)]);
    return pos;
}

const AnalogOutputControls& AnalogControlsFor(BlockGroup group)
{
    return Out::kAnalogs[group == BlockGroup::Analog2 ? 1 : 0];
}

const char* AnalogEndLogLabel(BlockGroup group)
{
    return group == BlockGroup::Analog2 ? "Endwert AN2: " : "Endwert AN1: ";
}

const SwitchOutputControls& OptoControlsFor(BlockGroup group)
{
    return Out::kOptos[group == BlockGroup::Opto2 ? 1 : 0];
}

qint32 BlockInt32(QByteArrayView bytes, int pos)
{
    quint32 v = 0;
    // Runs from the highest byte down, so E8 03 00 00 reads as 1000. The bytes pass through quint8
    // because a signed char above 0x7F would otherwise spill ones into the higher bits.
    for (int i = 3; i >= 0; --i) {
        const qsizetype at = pos + i;
        const quint8 b = (at >= 0 && at < bytes.size()) ? static_cast<quint8>(bytes[at]) : 0;
        v = (v << 8) | b;
    }
    return static_cast<qint32>(v);
}

// The four bytes from pos on must lie inside the array. Shifting the unsigned value gives two's
// complement: -2 is stored as FE FF FF FF.
void PutBlockInt32(QByteArray& bytes, int pos, qint32 value)
{
    const auto v = static_cast<quint32>(value);
    for (int i = 0; i < 4; ++i)
        bytes[pos + i] = static_cast<char>(static_cast<quint8>((v >> (8 * i)) & 0xFF));
}

std::optional<int> FunctionFromFlags(quint8 flags)
{
    switch (flags & 0x06) {
    case 0x00:
        return 0;
    case 0x02:
        return 1;
    case 0x04:
        return 2;
    default:
        return std::nullopt;
    }
}

BlockResult BuildConfigurationBlock(const EditorModel& model, int code, Logs& logs)
{
    const BlockLayout* layout = BlockLayoutFor(code);
    const DeviceType* type = DeviceCatalog::byCode(code);
    if (!layout || !type)
        return {};
    return BlockBuilder(model, *layout, logs, type->blockLength).build();
}

QString SendConfiguration(const EditorModel& model, int code, Logs& logs,
                          const std::function<void(QByteArrayView)>& send)
{
    const BlockResult result = BuildConfigurationBlock(model, code, logs);
    // An empty send is allowed and leaves it at building and logging. For an unknown code ok() is
    // false although the error is empty, so nothing is sent and the caller gets an empty string.
    if (result.ok() && send)
        send(result.block);
    return result.error;
}

QString BlockChecksumText(const QByteArray& block)
{
    if (block.size() < 3)
        return {};
    // The casts to quint8 keep a byte such as 0xFF from turning negative before the bytes are
    // joined. A small checksum is padded to four digits: 0x00FF gives "00FF".
    const int crc = static_cast<quint8>(block.at(block.size() - 2)) |
                    (static_cast<quint8>(block.at(block.size() - 1)) << 8);
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}
