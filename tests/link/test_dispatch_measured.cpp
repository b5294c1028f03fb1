#include "test_dispatch_fixture.h"

namespace {

/// A measured-values reply; the byte positions are those of the reply layout.
DispatchReplyBuilder measured(int type, unsigned byte11, std::uint32_t ohm, unsigned temp,
                              std::uint32_t uncompensated, std::uint32_t compensated)
{
    // Uses the builder's default length, which covers every field up to byte 34. The checksum is
    // computed in build(), so callers may still change fields of the returned builder.
    DispatchReplyBuilder b(type, 'M');
    b.u8(11, byte11)   // bits 0-1: cell-constant code
        .u32(13, ohm)  // resistance
        .u16(17, temp) // temperature, tenths of °C
        .u32(19, uncompensated)
        .u32(23, compensated);
    return b;
}

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST_F(DispatchTest, MeasuredValueScales)
{
    struct Case
    {
        const char* what;
        int type;
        unsigned byte11;
        std::uint32_t ohmRaw;
        unsigned tempRaw;
        std::uint32_t ukRaw;
        std::uint32_t kRaw;
        const char* zk; ///< nullptr: the cell-constant labels keep their text
        bool zkLogged;
        const char* ohm;
        const char* temp;
        const char* uk;
        const char* k;
        double ns;
    };
    const Case cases[] = {
        {"type 1, ZK 1", 1, 0, 12345, 235, 2000000, 1234567, "ZK: 1", true, "1.234,5 Ohm", "23,5",
         "2.000,000 µS", "1.234,567 µS", 1234567.0},
        {"type 1, ZK 01", 1, 1, 12345, 250, 999, 1234567, "ZK: 01", true, "12.345,0 Ohm", "25",
         "0,100 µS", "123,457 µS", 123456.7},
        {"type 9, ZK 001", 9, 2, 7, 0, 1234567, 1000, "ZK: 001", true, "70,0 Ohm", "0", "12,346 µS",
         "0,010 µS", 10.0},
        {"type 1, unassigned code 3", 1, 3, 12345, 235, 5, 1234567, nullptr, false, "1.234,5 Ohm",
         "23,5", "0,005 µS", "1.234,567 µS", 1234567.0},
        {"type 7 ignores the ZK bits", 7, 1, 12345, 235, 2000000, 1234567, "ZK: 1", false,
         "12,345 Ohm", "23,5", "2.000,000 µS", "1.234,567 µS", 1234567.0},
        {"type 10, full 32 bits", 10, 2, 1000000, 1, 0xFFFFFFFF, 1234567, "ZK: 1", false,
         "1.000,000 Ohm", "0,1", "4.294.967,295 µS", "1.234,567 µS", 1234567.0},
        {"type 11, full 16-bit temperature", 11, 3, 5, 0xFFFF, 0, 0, "ZK: 1", false, "0,005 Ohm",
         "6553,5", "0,000 µS", "0,000 µS", 0.0},
    };
    for (const Case& c : cases) {
        testsupport::DispatchPath fresh;
        fresh.receive(measured(c.type, c.byte11, c.ohmRaw, c.tempRaw, c.ukRaw, c.kRaw).build());

        const QString zk = c.zk ? utf8(c.zk) : QStringLiteral("ZK: ?");
        EXPECT_EQ(fresh.readings.label("LabelZKLive"), zk) << c.what;
        EXPECT_EQ(fresh.readings.label("LabelZKrecv"), zk) << c.what;
        EXPECT_EQ(fresh.readings.label("OhmLabel"), utf8(c.ohm)) << c.what;
        EXPECT_EQ(fresh.readings.label("TempLabel"), utf8(c.temp) + utf8(" °C")) << c.what;
        EXPECT_EQ(fresh.readings.label("LFLabelUnKomp"), utf8(c.uk)) << c.what;
        EXPECT_EQ(fresh.readings.label("LFLabelKomp"), utf8(c.k)) << c.what;
        EXPECT_DOUBLE_EQ(fresh.readings.LatestConductivityNs, c.ns) << c.what;
        EXPECT_DOUBLE_EQ(fresh.readings.LatestTemperature, c.tempRaw / 10.0) << c.what;

        QStringList memo{"MESSDATEN:"};
        if (c.zkLogged)
            memo << utf8(c.zk);
        memo << QStringLiteral("Ohm: %1").arg(c.ohmRaw) << "Temp: " + utf8(c.temp)
             << QStringLiteral("LF UK: %1").arg(c.ukRaw)
             << QStringLiteral("LF Komp.: %1").arg(c.kRaw);
        const QStringList& lines = fresh.logs.lines(LogList::MemoLog);
        EXPECT_EQ(lines.mid(lines.indexOf("MESSDATEN:")), memo) << c.what;
    }
}

TEST_F(DispatchTest, MeasuredValuesInOrder)
{
    DispatchReplyBuilder m = measured(1, 0x01, 12345, 235, 2000000, 1234567);
    // Fields are stored low byte first. Byte 11 holds 01 and this one 02, so the word read from
    // byte 11 is 0x0201 = 513; the word at 27 puts 0x12 = 18 into byte 28.
    m.u8(12, 0x02)       // shown raw in Label1; high byte of the status word 0x0201
        .u16(27, 0x1234) // byte 28 is the internal shunt, 0x12
        .u16(29, 0xBEEF)
        .u16(31, 0x0000)
        .u16(33, 0x00AB); // receive counter
    QStringList effects = feed(m.build());

    // The first reply also sets the device type, and these effects come before anything is logged
    // about the values.
    const QStringList typeEffects{"emit startTimerStopped", "selection enabled 1",
                                  "emit matchMarked 1", "label StatusPanel2=VKT-LED "};
    // The dispatcher logs the reply, then the presenter shows its values.
    const QStringList logged{
        "log MemoLog: MESSDATEN:",         "log MemoLog: ZK: 01",
        "log MemoLog: Ohm: 12345",         "log MemoLog: Temp: 23,5",
        "log MemoLog: LF UK: 2000000",     "log MemoLog: LF Komp.: 1234567",
        "log IntroMemoLog: Raw: 000000AB",
    };
    // The index of the "Last Recv." line, which follows the two fixed groups. It is checked by
    // itself because its end depends on the system.
    const qsizetype lastRecv = typeEffects.size() + logged.size();
    ASSERT_GE(effects.size(), lastRecv + 1);
    EXPECT_EQ(effects.mid(0, typeEffects.size()), typeEffects);
    EXPECT_EQ(effects.mid(typeEffects.size(), logged.size()), logged);
    // The time's zone suffix follows the system's long format; the clock is fixed.
    EXPECT_TRUE(effects[lastRecv].startsWith("label LastRecv=Last Recv. OK: 14:03:07"))
        << qPrintable(effects[lastRecv]);

    // Both values are added to the chart before the position markers are drawn from them. The
    // receive counter 0x00AB is shown as 171 here and in hex in the log above.
    const QStringList shown{
        "label LabelZKLive=ZK: 01",
        "label LabelZKrecv=ZK: 01",
        "label Label1=2",
        "label OhmLabel=12.345,0 Ohm",
        utf8("label TempLabel=23,5 °C"),
        "temp point 1 23.5",
        utf8("label LFLabelUnKomp=200,000 µS"),
        utf8("label LFLabelKomp=123,457 µS"),
        "cond point 1 123456.7",
        "emit drawPositionMarkers 123456.7 23.5 1",
        "label Label43=Int. Shunt: 18",
        "label Label2=513 : 0x0201",
        "label Label3=4660 : 0x1234",
        "label Label4=48879 : 0xBEEF",
        "label Label5=0 : 0x0000",
        "label LabelRecCount=Rec_OK Count: 171",
    };
    // Compared up to the last effect, so an extra or repeated one fails the test.
    EXPECT_EQ(effects.mid(lastRecv + 1), shown);
}

// The same reply twice still gives two samples, and both series carry the same number within a
// reply.
TEST_F(DispatchTest, ChartPointsCountFromOne)
{
    const QByteArray r = measured(1, 0, 0, 250, 0, 3000).build();
    QStringList points = feed(r).filter(" point ");
    EXPECT_EQ(points, (QStringList{"temp point 1 25", "cond point 1 3000"}));
    points = feed(r).filter(" point ");
    EXPECT_EQ(points, (QStringList{"temp point 2 25", "cond point 2 3000"}));
}

TEST_F(DispatchTest, ThousandMilliSiemensFlagEndsWithItsReport)
{
    state.setDeviceTypeChosen(true);
    feed(measured(7, 1, 0, 0, 0, 1234567).build());
    EXPECT_TRUE(dispatcher.is1000mS());
    // The same raw value after a type 7 reply: the code counts again, and 1234567 with code 1 is
    // shown as 123,457 µS.
    feed(measured(1, 1, 0, 0, 0, 1234567).build());
    EXPECT_FALSE(dispatcher.is1000mS());
    EXPECT_EQ(readings.label("LFLabelKomp"), utf8("123,457 µS"));
    EXPECT_EQ(readings.label("LabelZKLive"), "ZK: 01");
    // A report that is not verified clears the flag too.
    feed(measured(10, 0, 0, 0, 0, 0).build());
    feed(QByteArray(64, '\0'));
    EXPECT_FALSE(dispatcher.is1000mS());
}

// Only the "ZK" in front comes from the catalog; the number behind it still follows the code.
TEST_F(DispatchTest, CellConstantTextIsTranslated)
{
    texts.setCatalog({{Texts::keyOf(u"rszk"), "CC"}}, {});
    feed(measured(1, 2, 0, 0, 0, 0).build());
    EXPECT_EQ(readings.label("LabelZKLive"), "CC: 001");
    // Type 7 shows 1 although the reply carries code 2, and the translated text applies on this
    // path as well.
    feed(measured(7, 2, 0, 0, 0, 0).build());
    EXPECT_EQ(readings.label("LabelZKrecv"), "CC: 1");
}
