/*
 * Turns the bytes of a measured-values reply into scaled readings and formats numbers for display.
 * Raw fields are decoded first, then the device type and the cell constant code select the
 * scaling. The formatters are independent of this and take any value.
 */
#include "link/measured_values.h"

#include "base/crc.h"
#include "link/reply_frame.h"
#include "model/device_catalog.h"

#include <QLocale>

namespace {

// Starts at the highest byte and shifts down, so bytes 0x34 0x12 give 0x1234. Positions past the
// end count as 0, and the cast to unsigned keeps bytes above 0x7F from being sign-extended. At
// most 4 bytes fit the result.
std::uint32_t le(QByteArrayView r, qsizetype at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        const qsizetype pos = at + i;
        const auto b = pos < r.size() ? static_cast<std::uint8_t>(r[pos]) : std::uint8_t{0};
        v = (v << 8) | b;
    }
    return v;
}

std::uint16_t le16(QByteArrayView r, qsizetype at)
{
    return static_cast<std::uint16_t>(le(r, at, 2));
}
std::uint8_t byteAt(QByteArrayView r, qsizetype at)
{
    return static_cast<std::uint8_t>(le(r, at, 1));
}

} // namespace

MeasuredValues MeasuredValues::decode(QByteArrayView r)
{
    // Some fields overlap: byte12 is the high byte of statusWord, and internalShunt is the high
    // byte of word27.
    MeasuredValues v;
    v.cellConstantCode = byteAt(r, 11) & 0x03;
    v.statusWord = le16(r, 11);
    v.byte12 = byteAt(r, 12);
    v.resistanceRaw = le(r, 13, 4);
    v.temperatureRaw = le16(r, 17);
    v.uncompensatedRaw = le(r, 19, 4);
    v.compensatedRaw = le(r, 23, 4);
    v.word27 = le16(r, 27);
    v.word29 = le16(r, 29);
    v.word31 = le16(r, 31);
    v.internalShunt = byteAt(r, 28);
    v.receiveCounter = le16(r, 33);
    return v;
}

CellConstant cellConstantOf(int code)
{
    switch (code) {
    case 0:
        return {1, QStringLiteral(": 1")};
    case 1:
        return {10, QStringLiteral(": 01")};
    case 2:
        return {100, QStringLiteral(": 001")};
    default:
        return {1, QString()};
    }
}

MeasuredReading ReadMeasuredValues(const ReplyFrame& reply)
{
    MeasuredReading m;
    m.raw = MeasuredValues::decode(reply.bytes());
    const DeviceType* type = DeviceCatalog::byCode(reply.deviceType());
    // A type code missing from the catalog is scaled like an ordinary type.
    m.is1000mS = type && type->is1000mS;
    m.cellConstant = cellConstantOf(m.is1000mS ? 0 : m.raw.cellConstantCode);
    // The cell constant scales the conductivities down and the resistance up.
    const int multiplier = m.cellConstant.multiplier;
    // With code 1 (multiplier 10), a raw 12345 gives 12345 ohm; a 1000 mS type gives 12.345.
    m.resistanceOhm =
        m.is1000mS ? m.raw.resistanceRaw / 1000.0 : m.raw.resistanceRaw / 10.0 * multiplier;
    m.temperatureC = m.raw.temperatureRaw / 10.0;
    // A raw 1234567 with multiplier 10 gives 123.4567. The multiplier is never 0, even for the
    // unassigned code.
    m.uncompensatedUs = m.raw.uncompensatedRaw / 1000.0 / multiplier;
    m.compensatedUs = m.raw.compensatedRaw / 1000.0 / multiplier;
    return m;
}

QString formatFixed(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QString formatGeneral(double value)
{
    QLocale locale;
    // Adds to the locale's existing number options instead of replacing them.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString formatWord(std::uint16_t word)
{
    return QString::number(word) + QStringLiteral(" : 0x") + Hex4(word);
}
