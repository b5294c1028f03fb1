#include "test_dispatch_fixture.h"

namespace {

/// An old transmitter's identification answer: fails the length test, byte 5 = 1, byte 4 =
/// family code.
QByteArray identification(int family)
{
    QByteArray r(64, '\0');
    // L = 3 against N + 1 = 1 is what fails the length test.
    r[1] = 3; // L; N (byte 6) is 0
    r[4] = static_cast<char>(family);
    r[5] = 1;
    return r;
}

} // namespace

TEST_F(DispatchTest, ErrorAnswerRequestsIdentification)
{
    // Polling has to be on so that "polling 0" below records a real change; the event of this call
    // itself is dropped when feed() empties the list.
    state.setPolling(true);
    logs.append(LogList::Memo1, "kept");
    logs.append(LogList::IntroMemoLog, "kept");
    // C, 2, 0, E, 7: an old transmitter refusing the poll.
    QByteArray r(64, '\0');
    // The length 5 is spelled out because the literal holds a zero byte: read as a C string it
    // would end after two bytes, and replace() would shorten the report.
    r.replace(0, 5, QByteArray("\x43\x02\x00\x45\x07", 5));
    const QStringList expected{"polling 0",
                               "clear MemoLog",
                               "clear MemoSend",
                               "clear MemoEmpf",
                               "clear MemoCRC_Last",
                               "clear MemoCRC_Konfig_Empf",
                               "clear MemoCRC_Konfig_send",
                               "emit identifyOldRequested"};
    EXPECT_EQ(feed(r), expected);
    EXPECT_FALSE(state.polling());
    // The hex dump went into this list first, so finding it empty shows that the clearing comes
    // after the dump.
    EXPECT_TRUE(logs.lines(LogList::MemoLog).isEmpty());
    EXPECT_EQ(logs.lines(LogList::Memo1), QStringList{"kept"});
    EXPECT_EQ(logs.lines(LogList::IntroMemoLog), QStringList{"kept"});
}

TEST_F(DispatchTest, NearMissesOfTheErrorAnswerAreLengthMismatches)
{
    for (int pos = 0; pos < 5; ++pos) {
        QByteArray r(64, '\0');
        r.replace(0, 5, QByteArray("\x43\x02\x00\x45\x07", 5));
        // Byte 1 is 2 or 0x12 here while N + 1 is 1 or, at most, unchanged, so L does not fit;
        // byte 5 stays 0, which rules out an identification answer.
        r[pos] = static_cast<char>(r[pos] ^ 0x10);
        const QStringList effects = feed(r);
        ASSERT_EQ(effects.size(), 1) << pos;
        EXPECT_TRUE(effects.first().contains(QString::fromUtf8("länge stimmt nicht"))) << pos;
    }
}

TEST_F(DispatchTest, IdentificationAnswerNamesTheFamily)
{
    struct Case
    {
        int code;
        const char* name;
        const char* address;
    };
    // Codes 0, 8 and 255 lie outside 1 to 7 and still cause the signal and both log lines, with
    // name and address empty.
    const Case cases[] = {
        {1, "alte VKT-LED ", "https://download.kez.example/download/Setup_VKT-LED.exe"},
        {2, "alte VKT-2x Analog", "https://download.kez.example/download/Setup_VKT-Analog.exe"},
        {3, "alte VKT-2x Optorelais",
         "https://download.kez.example/download/Setup_VKT-2x-Opto.exe"},
        {4, "alte PXD", ""},
        {5, "alte Modbus", ""},
        {6, "alte Norkel", ""},
        {7, "alte 2xI 1S", "https://download.kez.example/download/Setup_VKT-Analog_1009.exe"},
        {0, "", ""},
        {8, "", ""},
        {255, "", ""},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const QString address = QString::fromLatin1(c.address);
        const QStringList expected{
            QStringLiteral(
                "emit oldHardwareIdentified [Die Messzelle scheint eine  alte %1 zu sein.] [%2]")
                .arg(name, address),
            "log MemoLog: Die Messzelle scheint eine alte " + name + " zu sein.",
            "log MemoLog: Bitte laden Sie die passende Software hier herunter: " + address,
        };
        EXPECT_EQ(feed(identification(c.code)), expected) << c.code;
    }
}

TEST_F(DispatchTest, FamilyOneNoticeText)
{
    QString label;
    QObject::connect(&dispatcher, &ReplyDispatcher::oldHardwareIdentified,
                     [&](const QString& text, const QString&) { label = text; });
    feed(identification(1));
    // "alte" twice and a double blank before " zu sein." come from the pieces themselves.
    EXPECT_EQ(label, "Die Messzelle scheint eine  alte alte VKT-LED  zu sein.");
}

TEST_F(DispatchTest, IdentificationPassingTheLengthTestIsACurrentReport)
{
    DispatchReplyBuilder m(1, 'M');
    // Bytes 4 and 5 look like an identification of family 5, but L fits N, so they are plain data.
    // 235 is in tenths of a degree and shows as 23,5 °C.
    m.u8(4, 5).u8(5, 1).u16(17, 235);
    const QStringList effects = feed(m.build());
    EXPECT_EQ(effects.filter("oldHardwareIdentified").size(), 0);
    EXPECT_EQ(readings.label("TempLabel"), QString::fromUtf8("23,5 °C"));
}

TEST_F(DispatchTest, DownloadBase)
{
    struct Case
    {
        const char* base;
        bool accepted;
        const char* address; ///< family 2 afterwards
    };
    const Case cases[] = {
        {"https://files.example.org", true,
         "https://files.example.org/download/Setup_VKT-Analog.exe"},
        {"https://files.example.org/", true,
         "https://files.example.org/download/Setup_VKT-Analog.exe"},
        {"http://files.example.org", false,
         "https://download.kez.example/download/Setup_VKT-Analog.exe"},
        {"ftp://files.example.org", false,
         "https://download.kez.example/download/Setup_VKT-Analog.exe"},
        {"", false, "https://download.kez.example/download/Setup_VKT-Analog.exe"},
        {"https://", false, "https://download.kez.example/download/Setup_VKT-Analog.exe"},
        {"files.example.org", false, "https://download.kez.example/download/Setup_VKT-Analog.exe"},
        {"https://user:pw@files.example.org", false,
         "https://download.kez.example/download/Setup_VKT-Analog.exe"},
        {"https://files.example.org/?x=1", false,
         "https://download.kez.example/download/Setup_VKT-Analog.exe"},
    };
    for (const Case& c : cases) {
        testsupport::DispatchPath fresh;
        ReplyDispatcher& d = fresh.dispatcher;
        EXPECT_EQ(d.setDownloadBase(QString::fromLatin1(c.base)), c.accepted) << c.base;
        QString address = "unset";
        QObject::connect(&d, &ReplyDispatcher::oldHardwareIdentified,
                         [&](const QString&, const QString& a) { address = a; });
        fresh.receive(identification(2));
        EXPECT_EQ(address, QString::fromLatin1(c.address)) << c.base;
        // Families without a download stay without one whatever the base.
        EXPECT_EQ(d.oldHardware().downloadAddress(5), QString()) << c.base;
    }
}
