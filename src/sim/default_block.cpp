/*
 * Builds the factory configuration block for a device code and reads single fields back out of a
 * block. The catalogue supplies the block length, the layout supplies the head variant and the
 * ordered groups, and one full-scale value then scales the conductivity limits in the groups.
 * Sealing comes last, because the checksum covers what was written before it. The functions keep
 * no state between calls.
 */
#include "sim/default_block.h"

#include "base/crc.h"
#include "config/config_block.h"
#include "model/device_catalog.h"

namespace {

// Factory ranges: "100µS" on the standard list, "10mS" on the 1000 mS list.
constexpr int kStandardRangeIndex = 10;
constexpr qint32 kStandardFullScale = 1000; // 100 µS/cm in tenths of µS/cm
constexpr int k1000mSRangeIndex = 6;
constexpr qint32 k1000mSFullScale = 100000;  // 10 mS/cm in tenths of µS/cm
constexpr int kLinearCoefficientTenths = 20; // 2.0 %/K
constexpr qint32 kTemperatureEnd = 1000;     // 100.0 °C

qint32 part(qint32 fullScale, int percent)
{
    // Multiplies before dividing so that no precision is lost, and in 64 bits so that the product
    // cannot overflow: 1000 at 20 % gives 20000 / 100 = 200.
    return static_cast<qint32>(static_cast<qint64>(fullScale) * percent / 100);
}

// Fills 11 bytes from pos: the flags, two four-byte limits, then one byte for each delay. The
// block must already reach pos + 10.
void putSwitchGroup(QByteArray& b, int pos, quint8 flags, qint32 lower, qint32 upper, int delayOn,
                    int delayOff)
{
    b[pos] = static_cast<char>(flags);
    PutBlockInt32(b, pos + 1, lower);
    PutBlockInt32(b, pos + 5, upper);
    b[pos + 9] = static_cast<char>(delayOn);
    b[pos + 10] = static_cast<char>(delayOff);
}

void fillGroup(QByteArray& b, BlockGroup group, int pos, qint32 fs)
{
    switch (group) {
    case BlockGroup::Led:
        // On the standard range the four limits come out as 0, 200, 200 and 800, the second and
        // third meeting at one value.
        PutBlockInt32(b, pos, 0);
        PutBlockInt32(b, pos + 4, part(fs, 20));
        PutBlockInt32(b, pos + 8, part(fs, 20));
        PutBlockInt32(b, pos + 12, part(fs, 80));
        break;
    case BlockGroup::Signaller: // active, no alarm function
        putSwitchGroup(b, pos, 0x02, part(fs, 90), fs, 0, 0);
        break;
    case BlockGroup::Relay: // conductivity source, switch point
        putSwitchGroup(b, pos, 0x00, part(fs, 50), part(fs, 60), 2, 2);
        break;
    case BlockGroup::Analog1: // conductivity, 4..20 mA
        b[pos] = 0x02;
        PutBlockInt32(b, pos + 1, fs);
        break;
    case BlockGroup::Analog2: // temperature, 0..20 mA
        b[pos] = 0x01;
        // Independent of fs, since this output carries temperature: both head variants get the
        // same end value.
        PutBlockInt32(b, pos + 1, kTemperatureEnd);
        break;
    case BlockGroup::Opto1:
        putSwitchGroup(b, pos, 0x00, part(fs, 30), part(fs, 40), 1, 1);
        break;
    case BlockGroup::Opto2: // 1 kHz output
        putSwitchGroup(b, pos, 0x10, part(fs, 60), part(fs, 70), 0, 0);
        break;
    }
}

} // namespace

QByteArray DefaultConfigurationBlock(int code)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    const BlockLayout* layout = BlockLayoutFor(code);
    // The length comes from one lookup and the group order from the other, so a block needs both.
    if (!type || !layout)
        return QByteArray();

    QByteArray b(type->blockLength, '\0');
    b[0] = 0x57;
    // The bit that is always set: bit 3 in the standard head, bit 1 in the 1000 mS head.
    b[1] = layout->head1000 ? 0x02 : 0x08;
    b[2] = kLinearCoefficientTenths;
    b[3] = layout->head1000 ? k1000mSRangeIndex : kStandardRangeIndex;
    const qint32 fs = layout->head1000 ? k1000mSFullScale : kStandardFullScale;
    PutBlockInt32(b, 4, fs);

    for (int i = 0; i < static_cast<int>(layout->groups.size()); ++i)
        fillGroup(b, layout->groups[static_cast<std::size_t>(i)], BlockGroupOffset(*layout, i), fs);
    // Must stay the last write: a later change to byte 1 or beyond would leave the stored checksum
    // stale.
    SealBlock(b);
    return b;
}

void SealBlock(QByteArray& block)
{
    const qsizetype n = block.size();
    if (n < 3)
        return;
    // Leaves out byte 0 and the two checksum bytes, hence n - 3: a 20-byte block is summed over
    // bytes 1 to 17.
    const quint16 crc = CalcCrc16(QByteArrayView(block).sliced(1, n - 3));
    block[n - 2] = static_cast<char>(crc & 0xFF);
    block[n - 1] = static_cast<char>(crc >> 8);
}

bool BlockChecksumOk(QByteArrayView block)
{
    // Runs the CRC over the data and the stored checksum together; a matching checksum, low byte
    // first, brings the result to 0.
    return block.size() >= 3 && CalcCrc16(block.sliced(1)) == 0;
}

quint16 StoredBlockChecksum(QByteArrayView block)
{
    const qsizetype n = block.size();
    if (n < 2)
        return 0;
    // Without the quint8 casts, bytes above 0x7F would be sign-extended and spoil the combined
    // value.
    return static_cast<quint16>(static_cast<quint8>(block[n - 2]) |
                                (static_cast<quint8>(block[n - 1]) << 8));
}

qint32 BlockFullScale(QByteArrayView block)
{
    return BlockInt32(block, 4);
}

int BlockCellConstantCode(int code, QByteArrayView block)
{
    const BlockLayout* layout = BlockLayoutFor(code);
    // In the 1000 mS head bit 1 is always set, so the switch below would misread it as code 2.
    if (!layout || layout->head1000 || block.size() < 2)
        return 0;
    // Bit 0 selects ZK 0.1, bit 1 ZK 0.01; both set is not a valid choice and counts as ZK 1.
    switch (static_cast<quint8>(block[1]) & 0x03) {
    case 1:
        return 1;
    case 2:
        return 2;
    default:
        return 0;
    }
}

double BlockLinearCoefficient(QByteArrayView block)
{
    // The unsigned cast keeps large values positive: a byte of 200 reads as 20.0, the factory
    // value of 20 as 2.0.
    return block.size() > 2 ? static_cast<quint8>(block[2]) / 10.0 : 0.0;
}
