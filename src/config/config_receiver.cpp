/*
 * Sorts device replies by their first payload bytes and brings verified configurations into the
 * editor model. Trim answers go to the calibration model, a write echo is only checked against its
 * checksum, and a read answer is checked and then decoded by BlockApplier. Every payload is first
 * padded to the block length, which the fixed byte offsets further down rely on. Both checksum
 * failures end in reportMismatch, which logs, fills the error text and emits transferFailed.
 * Accepted replies emit transferDone before their values are applied.
 */
#include "config/config_receiver.h"

#include "base/crc.h"
#include "base/logs.h"
#include "base/texts.h"
#include "config/config_block.h"
#include "config/device_units.h"
#include "link/reply_frame.h"
#include "model/calibration_model.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <algorithm>

namespace {

// The cable-compensation answer carries its value in P6 and P7.
constexpr int kMinPayload = 8;

QString n(const char* name)
{
    return QString::fromLatin1(name);
}

// The cast to unsigned matters because char may be signed: 0xFF would otherwise become -1 and
// spoil the masks and the shift in word. There is no length test, so callers depend on the padding
// in receivePayload.
quint8 at(const QByteArray& p, int pos)
{
    return static_cast<quint8>(p[pos]);
}

// Low byte first: the bytes 0x34 0x12 give 0x1234.
std::uint16_t word(const QByteArray& p, int pos)
{
    return static_cast<std::uint16_t>(at(p, pos) | (at(p, pos + 1) << 8));
}

/// Writes a verified read answer into the editor model in the order the window expects:
/// range first, so every point is converted and limited with the new range.
class BlockApplier
{
  public:
    // Keeps references to everything it is given, so it must not outlive the payload or the model.
    // It is used as a temporary for a single apply call.
    BlockApplier(EditorModel& model, const BlockLayout& layout, Logs& logs, const QByteArray& p)
        : m_model(model), m_layout(layout), m_logs(logs), m_p(p)
    {
    }

    void apply()
    {
        head();
        m_model.ApplyMeasuringRange();
        if (m_layout.receiveLogsFullScale) {
            // Bytes 4 to 7 of the head, logged as the raw device number without conversion to
            // display units.
            const QString line = QStringLiteral("Endwert: ") + QString::number(int32(4));
            m_logs.append(LogList::MemoLog, line);
            if (m_layout.fullScaleToMemo1)
                m_logs.append(LogList::Memo1, line);
        }
        for (int i = 0; i < static_cast<int>(m_layout.groups.size()); ++i)
            group(m_layout.groups[static_cast<std::size_t>(i)], BlockGroupOffset(m_layout, i));
        m_model.ShowDeviceTabs();
    }

  private:
    quint8 byte(int pos) const { return at(m_p, pos); }
    qint32 int32(int pos) const { return BlockInt32(m_p, pos); }
    // The conversion consults the model, so its result depends on the range state at the moment of
    // the call. Set range and source before reading points with it.
    double units(int pos) const { return FromDeviceUnits(int32(pos), m_model); }
    void check(const char* name, bool on) { m_model.setChecked(n(name), on); }
    void select(const char* name, int index) { m_model.setIndex(n(name), index); }
    void setValue(const char* name, double v) { m_model.setValue(n(name), v); }
    // A delay is one unsigned byte shown as a plain decimal, 0 to 255, with no unit conversion.
    void setDelay(const char* name, int pos)
    {
        m_model.setText(n(name), QString::number(byte(pos)));
    }

    // Decodes the flag byte with one of two bit layouts. In the standard head with a sensor bit,
    // 0x15 selects RB_ZK_01 (low bits 01), RB_TK_LIN (0x04) and RB_ST_NTC (0x10).
    void head()
    {
        const quint8 flags = byte(1);
        if (!m_layout.head1000) {
            static const char* const cellConstants[] = {"RB_ZK_1", "RB_ZK_01", "RB_ZK_001"};
            // Both bits set names no cell constant; the selection stays.
            if ((flags & 0x03) != 0x03)
                check(cellConstants[flags & 0x03], true);
            check((flags & 0x04) ? "RB_TK_LIN" : "RB_TK_NAT", true);
            if (m_layout.sensorBit)
                check((flags & 0x10) ? "RB_ST_NTC" : "RB_ST_PTC", true);
            // The coefficient travels in tenths: byte value 21 is shown as 2.1.
            setValue("SE_TK_LIN", byte(2) / 10.0);
            select("CB_Messbereich", byte(3));
        } else {
            // Without a cell constant the flags sit lower: bit 0x01 now chooses linear or natural,
            // and 0x04 is the sensor, although 0x04 means linear in the standard head. The two
            // branches cannot share masks.
            check((flags & 0x01) ? "RB_TK_LIN_1S" : "RB_TK_NAT_1S", true);
            if (m_layout.sensorBit)
                check((flags & 0x04) ? "RB_ST_NTC" : "RB_ST_PTC", true);
            setValue("SE_TK_LIN_1S", byte(2) / 10.0);
            select("CB_Messbereich_1S", byte(3));
        }
    }

    void group(BlockGroup g, int pos)
    {
        switch (g) {
        case BlockGroup::Led:
            led(pos);
            break;
        case BlockGroup::Signaller:
            signaller(pos);
            break;
        case BlockGroup::Relay:
            relay(pos);
            break;
        case BlockGroup::Analog1:
        case BlockGroup::Analog2:
            analog(AnalogControlsFor(g), AnalogEndLogLabel(g), pos);
            break;
        case BlockGroup::Opto1:
        case BlockGroup::Opto2:
            opto(OptoControlsFor(g), pos);
            break;
        }
    }

    void led(int pos)
    {
        struct Point
        {
            const char* control;
            const char* line;
        };
        namespace Out = OutputControls;
        // Listed in the order the values have in the block, four bytes each, at offsets 0, 4, 8
        // and 12 of the group. Reordering the entries would put values into the wrong controls.
        static constexpr Point points[] = {
            {Out::kRedLed.lower, "LED rot min in 1/10 µS: "},
            {Out::kRedLed.upper, "LED rot max in 1/10 µS: "},
            {Out::kGreenLed.lower, "LED gruen min in 1/10 µS: "},
            {Out::kGreenLed.upper, "LED gruen max in 1/10 µS: "},
        };
        for (const Point& point : points) {
            // The control gets the converted value, while the log line keeps the raw integer from
            // the block.
            setValue(point.control, units(pos));
            m_logs.append(LogList::MemoLog,
                          QString::fromUtf8(point.line) + QString::number(int32(pos)));
            pos += 4;
        }
    }

    // The group takes 11 bytes: flags at 0, lower point at 1, upper point at 5, delays at 9 and
    // 10. Relay and opto groups share these offsets but use other flag bits.
    void signaller(int pos)
    {
        const BuzzerControls& c = OutputControls::kBuzzer;
        const quint8 flags = byte(pos);
        check(c.active, flags & 0x02);
        check(c.alarm, flags & 0x04);
        setValue(c.lower, units(pos + 1));
        setValue(c.upper, units(pos + 5));
        setDelay(c.delayOn, pos + 9);
        setDelay(c.delayOff, pos + 10);
    }

    void relay(int pos)
    {
        const SwitchOutputControls& c = OutputControls::kRelay;
        const quint8 flags = byte(pos);
        select(c.source, (flags & 0x01) ? 1 : 0);
        // When both function bits are set nothing is decoded, and the model keeps the function it
        // had.
        if (const auto function = FunctionFromFlags(flags))
            select(c.function, *function);
        m_model.ApplyMeasuringRange();
        m_model.DrawSwitchPointCharts();
        check(c.invert, flags & 0x08);
        // Temperature points are sent in tenths of a degree; decode them the same way.
        const bool temperature = m_model.index(n(c.source)) == 1;
        // With the temperature source 253 becomes 25.3, whatever the measuring range; with the
        // other source the value goes through the range-dependent conversion. The source must
        // therefore be selected before either point is read.
        const auto point = [&](int offset) {
            return temperature ? int32(offset) / 10.0 : units(offset);
        };
        setValue(c.lower, point(pos + 1));
        setValue(c.upper, point(pos + 5));
        setDelay(c.delayOn, pos + 9);
        setDelay(c.delayOff, pos + 10);
    }

    // Bit 0 is the source and bits 1 and 2 are the scale index, so 0x05 means source 1 and scale
    // 2. The end value in the four bytes after the flags is only logged and goes into no control.
    void analog(const AnalogOutputControls& c, const char* endLogLabel, int pos)
    {
        const quint8 flags = byte(pos);
        select(c.source, (flags & 0x01) ? 1 : 0);
        select(c.scale, (flags >> 1) & 0x03);
        if (m_layout.logsAnalogEnds)
            m_logs.append(LogList::MemoLog, n(endLogLabel) + QString::number(int32(pos + 1)));
    }

    void opto(const SwitchOutputControls& c, int pos)
    {
        const quint8 flags = byte(pos);
        select(c.source, (flags & 0x01) ? 1 : 0);
        if (const auto function = FunctionFromFlags(flags))
            select(c.function, *function);
        check(c.invert, flags & 0x08);
        // Bit 4 decides which of the two buttons is checked; the other one is not cleared here.
        check((flags & 0x10) ? c.out1k : c.out100, true);
        // Limits and units follow this output's new source before its points arrive.
        m_model.ApplyMeasuringRange();
        setValue(c.lower, units(pos + 1));
        setValue(c.upper, units(pos + 5));
        setDelay(c.delayOn, pos + 9);
        setDelay(c.delayOff, pos + 10);
    }

    EditorModel& m_model;
    const BlockLayout& m_layout;
    Logs& m_logs;
    const QByteArray& m_p;
};

} // namespace

ConfigReceiver::ConfigReceiver(EditorModel& model, CalibrationModel& calibration, Logs& logs,
                               const Texts& texts, QObject* parent)
    : QObject(parent), m_workingCopy(model), m_model(&model), m_calibration(calibration),
      m_logs(logs), m_texts(texts)
{
}

// Passing null returns the receiver to its own working copy, so m_model never becomes null and
// needs no test elsewhere.
void ConfigReceiver::setTarget(EditorModel* model)
{
    m_model = model ? model : &m_workingCopy;
}

ConfigReceipt ConfigReceiver::ReceiveConfiguration(const QByteArray& report, QString* error)
{
    return receivePayload(ReplyFrame(report).payload(), error);
}

ConfigReceipt ConfigReceiver::receivePayload(QByteArrayView payload, QString* error)
{
    const BlockLayout* layout = BlockLayoutFor(m_model->deviceType());
    const DeviceType* type = DeviceCatalog::byCode(m_model->deviceType());
    if (!layout || !type)
        return ConfigReceipt::Ignored;
    QByteArray p = payload.toByteArray();
    // Short payloads are filled up with zeros so that fixed offsets stay inside the array: 5 bytes
    // grow to at least 8. Whether a block was complete is left to the checksum. Longer payloads
    // are not cut, but the block checks use only the type's block length.
    const int length = std::max(type->blockLength, kMinPayload);
    if (p.size() < length)
        p.append(length - p.size(), '\0');

    const quint8 p0 = at(p, 0);
    const quint8 p1 = at(p, 1);
    if (p0 == 0x21)
        return ConfigReceipt::Ignored;
    // For a type without cable trim the same two bytes match none of the later branches either,
    // and the reply ends as Ignored.
    if (layout->cableTrim && p0 == 0x54 && p1 == 0x67) {
        m_logs.append(LogList::MemoLog, QStringLiteral("T Kompwert empfangen"));
        // Emitted before the trim is applied, so a directly connected listener runs while the
        // calibration model still holds the earlier value.
        emit transferDone();
        m_calibration.applyTempTrim(at(p, 6), at(p, 7));
        return ConfigReceipt::Verified;
    }
    if (p0 == 0x54 && p1 == 0x7A) {
        m_logs.append(LogList::MemoLog, QStringLiteral("ZK Kompwert empfangen"));
        emit transferDone();
        m_calibration.applyCellTrim(at(p, 2), at(p, 3));
        return ConfigReceipt::Verified;
    }
    if (p0 == 0x57)
        return receiveWriteEcho(*layout, p, error);
    // The target is taken now: a listener to transferDone may point the receiver elsewhere.
    if (p0 == 0x52)
        return receiveReadAnswer(*m_model, *layout, p, error);
    return ConfigReceipt::Ignored;
}

ConfigReceipt ConfigReceiver::receiveWriteEcho(const BlockLayout& layout, const QByteArray& p,
                                               QString* error)
{
    const int length = DeviceCatalog::byCode(layout.code)->blockLength;
    m_logs.append(LogList::Memo1, QStringLiteral("Konfig Schreiben"));
    m_logs.append(LogList::MemoLog, QStringLiteral("Konfig Schreiben"));
    // The slice leaves out the command byte and includes the two stored checksum bytes; over data
    // followed by its own checksum the result is 0 when they agree. The echo changes nothing in
    // the editor model.
    if (CalcCrc16(QByteArrayView(p).sliced(1, length - 1), m_logs) != 0)
        return reportMismatch(p, length, QStringLiteral("CRC Empf. Soll: "), error);
    emit transferDone();
    return ConfigReceipt::Verified;
}

ConfigReceipt ConfigReceiver::receiveReadAnswer(EditorModel& model, const BlockLayout& layout,
                                                const QByteArray& p, QString* error)
{
    const int length = DeviceCatalog::byCode(layout.code)->blockLength;
    m_logs.append(LogList::Memo1, QStringLiteral("Konfig empfangen"));
    m_logs.append(LogList::MemoLog, QStringLiteral("Konfig empfangen"));
    // The checksum is the last two bytes of the block, counted from the type's block length and
    // not from the payload size.
    if (layout.logsReceivedCrc)
        m_logs.append(LogList::MemoCRC_Konfig_Empf,
                      QStringLiteral("CRC Empf.: ") + Hex4(word(p, length - 2)));
    // Checked before anything is decoded, so a damaged answer leaves the editor model as it was.
    if (CalcCrc16(QByteArrayView(p).sliced(1, length - 1), m_logs) != 0) {
        if (layout.logsReceivedCrc)
            m_logs.append(LogList::Memo1, QStringLiteral("CRC Fehler"));
        return reportMismatch(p, length, n(layout.readCrcLabel), error);
    }
    emit transferDone();
    BlockApplier(model, layout, m_logs, p).apply();
    // Comes after apply, so listeners find the model already filled. They receive exactly one
    // block, without surplus bytes from a longer payload.
    emit readAnswerApplied(model, p.left(length));
    return ConfigReceipt::Verified;
}

ConfigReceipt ConfigReceiver::reportMismatch(const QByteArray& p, int length, const QString& label,
                                             QString* error)
{
    const std::uint16_t received = word(p, length - 2);
    m_logs.append(LogList::MemoLog, QStringLiteral("CRC Fehler"));
    m_logs.append(LogList::MemoLog, label + Hex4(received));
    // This slice stops before the stored checksum, unlike the check that led here, to get the
    // value the data should carry. For a 40-byte block it covers bytes 1 to 37, with the stored
    // checksum in 38 and 39.
    const std::uint16_t expected = CalcCrc16(QByteArrayView(p).sliced(1, length - 3), m_logs);
    m_logs.append(LogList::MemoLog, QStringLiteral("CRC Empf: ") + Hex4(expected));
    const QString message = m_texts.rs(u"rscrc1") + QLatin1Char('\r') + m_texts.rs(u"rscrc2") +
                            Hex4(expected) + QLatin1Char('\r') + m_texts.rs(u"rscrc3") +
                            Hex4(received);
    // The pointer is optional; the same message also goes out with transferFailed, so a caller
    // without interest in the text may pass null.
    if (error)
        *error = message;
    emit transferFailed(message);
    return ConfigReceipt::Mismatch;
}
