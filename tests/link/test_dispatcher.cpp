#include "test_dispatch_fixture.h"

#include "model/device_catalog.h"

namespace {
// Fifteen significant digits drop the rounding noise of a double, so 0.1 + 0.2 reads 0.3 and not
// 0.30000000000000004, and expected texts can be written by hand.
QString num(double v)
{
    return QString::number(v, 'g', 15);
}
} // namespace

DispatchTest::DispatchTest()
{
    // A fixed time of day keeps values that depend on the clock the same in every run.
    presenter.setClock([] { return QTime(14, 3, 7); });
    QObject::connect(&logs, &Logs::appended, [this](LogList list, const QString& line) {
        // The checksum debug list changes with every computation; tests look at it directly.
        if (list != LogList::Memo_CRC_Debug)
            events << QStringLiteral("log %1: %2").arg(Logs::name(list), line);
    });
    QObject::connect(&logs, &Logs::cleared, [this](LogList list) {
        if (list != LogList::Memo_CRC_Debug)
            events << QStringLiteral("clear %1").arg(Logs::name(list));
    });
    QObject::connect(&readings, &Readings::labelChanged,
                     [this](const QString& k, const QString& v) {
                         events << QStringLiteral("label %1=%2").arg(k, v);
                     });
    QObject::connect(&readings, &Readings::temperaturePointAdded, [this](double x, double v) {
        events << QStringLiteral("temp point %1 %2").arg(num(x), num(v));
    });
    QObject::connect(&readings, &Readings::conductivityPointAdded, [this](double x, double v) {
        events << QStringLiteral("cond point %1 %2").arg(num(x), num(v));
    });
    QObject::connect(&state, &AppState::deviceListIndexChanged,
                     [this](int i) { events << QStringLiteral("list index %1").arg(i); });
    QObject::connect(&state, &AppState::selectedDeviceTypeChanged,
                     [this](int c) { events << QStringLiteral("selected %1").arg(c); });
    // The bool is written as 1 or 0, which is why expectations read "selection enabled 1".
    QObject::connect(&state, &AppState::selectionEnabledChanged,
                     [this](bool on) { events << QStringLiteral("selection enabled %1").arg(on); });
    QObject::connect(&state, &AppState::pollingChanged,
                     [this](bool on) { events << QStringLiteral("polling %1").arg(on); });
    QObject::connect(&dispatcher, &ReplyDispatcher::identifyOldRequested,
                     [this] { events << QStringLiteral("emit identifyOldRequested"); });
    QObject::connect(
        &dispatcher, &ReplyDispatcher::oldHardwareIdentified,
        [this](const QString& text, const QString& address) {
            events << QStringLiteral("emit oldHardwareIdentified [%1] [%2]").arg(text, address);
        });
    QObject::connect(&dispatcher, &ReplyDispatcher::transferFailed, [this](const QString& m) {
        events << QStringLiteral("emit transferFailed %1").arg(m);
    });
    QObject::connect(&dispatcher, &ReplyDispatcher::transferDone,
                     [this] { events << QStringLiteral("emit transferDone"); });
    QObject::connect(&presenter, &ReadingsPresenter::startTimerStopped,
                     [this] { events << QStringLiteral("emit startTimerStopped"); });
    QObject::connect(&presenter, &ReadingsPresenter::matchMarked,
                     [this](bool m) { events << QStringLiteral("emit matchMarked %1").arg(m); });
    QObject::connect(&presenter, &ReadingsPresenter::drawPositionMarkers, [this] {
        // Markers read the latest values, so they must already be in place here.
        events << QStringLiteral("emit drawPositionMarkers %1 %2 %3")
                      .arg(num(readings.LatestConductivityNs), num(readings.LatestTemperature))
                      .arg(readings.ReportedDeviceType);
    });
    QObject::connect(&dispatcher, &ReplyDispatcher::wrongHardware,
                     [this] { events << QStringLiteral("emit wrongHardware"); });
    // Hex text keeps zero bytes visible and lets a test compare the whole report as one string.
    QObject::connect(&dispatcher, &ReplyDispatcher::configReply, [this](const QByteArray& r) {
        events << QStringLiteral("emit configReply %1").arg(QString::fromLatin1(r.toHex()));
    });
}

QStringList DispatchTest::feed(const QByteArray& data)
{
    events.clear();
    receive(data);
    QByteArray first64 = data.left(64);
    first64.append(64 - first64.size(), '\0');
    QStringList expectedDump{QStringLiteral("log MemoLog: Recv.: ")};
    for (const QString& line : HexDump(first64))
        expectedDump << QStringLiteral("log MemoLog: ") + line;
    EXPECT_EQ(events.mid(0, expectedDump.size()), expectedDump);
    return events.mid(expectedDump.size());
}

namespace {

const QString kLengthLine =
    QString::fromUtf8("log MemoLog: Die empfangene länge stimmt nicht mit der erwarteten überein.");

// The report is taken by value, so the caller's copy stays unchanged and calls can be nested to
// alter several bytes.
QByteArray withByte(QByteArray r, int pos, int value)
{
    r[pos] = static_cast<char>(value);
    return r;
}

/// N = 61 with L = N + 1 would put the checksum beyond the report.
QByteArray n61Report()
{
    // L = 62 does equal N + 1, so only the upper limit on N can refuse this report. The checksum
    // would take bytes N + 2 and N + 3, that is 63 and 64, while the last byte is 63. N = 60 puts
    // it in bytes 62 and 63 and just fits.
    return withByte(withByte(QByteArray(64, '\0'), 1, 62), 6, 61);
}

} // namespace

TEST_F(DispatchTest, LengthRules)
{
    const QByteArray loopN11 = DispatchReplyBuilder(0, 'T', 11).build();
    const QByteArray loopN60 = DispatchReplyBuilder(0, 'T', 60).build();
    const QByteArray n61 = n61Report();
    struct Case
    {
        const char* what;
        QByteArray report;
        QStringList effects;
    };
    // The row with N = 255 has L = 0, which is what N + 1 gives when cut to eight bits; the report
    // must still be refused. The three-byte row is padded to N = 0, so its L = 5 does not match 1.
    const Case cases[] = {
        {"L = N + 1, N = 11", loopN11, {"log MemoLog: Looptest OK"}},
        {"L = 11, N = 11", withByte(loopN11, 1, 11), {kLengthLine}},
        {"largest N", loopN60, {"log MemoLog: Looptest OK"}},
        {"N > 60", n61, {kLengthLine}},
        {"N = 255", withByte(withByte(n61, 6, 255), 1, 0), {kLengthLine}},
        {"three bytes padded with zeros", QByteArray("\x42\x05\x00", 3), {kLengthLine}},
        {"bytes after 64 ignored", loopN11 + QByteArray(36, '\x01'), {"log MemoLog: Looptest OK"}},
    };
    for (const Case& c : cases) {
        // Emptied for each row, so that lines found afterwards come from this report's checksum
        // and not from an earlier one.
        logs.clear(LogList::Memo_CRC_Debug);
        const QStringList effects = feed(c.report);
        EXPECT_EQ(effects, c.effects) << c.what;
        // A length mismatch is decided before any checksum is computed.
        EXPECT_EQ(logs.lines(LogList::Memo_CRC_Debug).isEmpty(), c.effects.first() == kLengthLine)
            << c.what;
    }
}

TEST_F(DispatchTest, ChecksumFailureLogsRangeAndTellsTheTransfer)
{
    struct Case
    {
        int n;
    };
    for (const Case c : {Case{11}, Case{33}, Case{60}}) {
        DispatchReplyBuilder builder(1, 'M', c.n);
        const std::uint16_t good = builder.crc();
        // The mask changes bits in both bytes, so the received checksum differs from the computed
        // one in its low and its high half.
        const auto received = static_cast<std::uint16_t>(good ^ 0x5A5A);
        QByteArray r = builder.build();
        // The checksum follows at N + 2 with the low byte first: bytes 13 and 14 for N = 11, bytes
        // 62 and 63 for N = 60.
        r[c.n + 2] = static_cast<char>(received & 0xFF);
        r[c.n + 3] = static_cast<char>(received >> 8);

        QStringList expected{"log MemoLog: CRC Fehler.", "log MemoLog: CRC Bereich.: "};
        for (const QString& line : HexDump(QByteArrayView(r).sliced(4, c.n)))
            expected << "log MemoLog: " + line;
        expected << "log MemoLog:  Empfangen:";
        for (const QString& line : HexDump(QByteArrayView(r).sliced(c.n + 2, 2)))
            expected << "log MemoLog: " + line;
        expected << "log MemoLog:  Soll: ";
        // The log shows the expected checksum in the byte order of the report, low byte first,
        // whereas the message below prints it as a number through Hex4. A checksum of 1234 is
        // therefore logged as 34, then 12.
        const char soll[] = {static_cast<char>(good & 0xFF), static_cast<char>(good >> 8)};
        expected << "log MemoLog: " + HexDump(QByteArrayView(soll, 2)).first();
        expected << "emit transferFailed CRC Fehler. \rErwartet: " + Hex4(good) +
                        "\rEmpfangen: " + Hex4(received);

        EXPECT_EQ(feed(r), expected) << "N = " << c.n;
        // The report names type 1, yet nothing is taken over from it: the checksum is tested
        // before the type is recorded.
        EXPECT_EQ(readings.ReportedDeviceType, 0);
    }
}

TEST_F(DispatchTest, ChecksumFailureWithEmptyRange)
{
    // L = 1, N = 0: nothing is checksummed, so the CRC is FFFF and the test fails.
    QByteArray r(64, '\0');
    // L = 1 equals N + 1, so the length test passes. The checksum is then read from bytes 2 and 3,
    // low byte first, which makes 22 33 into 3322.
    r[1] = 1;
    r[2] = 0x22;
    r[3] = 0x33;
    const QStringList effects = feed(r);
    ASSERT_FALSE(effects.isEmpty());
    EXPECT_EQ(effects.first(), "log MemoLog: CRC Fehler.");
    EXPECT_EQ(effects.last(), "emit transferFailed CRC Fehler. \rErwartet: FFFF\rEmpfangen: 3322");
}

TEST_F(DispatchTest, TranslatedFailureTexts)
{
    // The catalogue is set after the fixture has built its dispatcher and still takes effect. The
    // blanks at the end of the entries belong to the message, since the pieces are joined as they
    // are.
    texts.setCatalog({{Texts::keyOf(u"rscrc1"), "CRC error. "},
                      {Texts::keyOf(u"rscrc2"), "Expected: "},
                      {Texts::keyOf(u"rscrc3"), "Received: "},
                      {Texts::keyOf(u"rsversionskonflikt"), "Version conflict."}},
                     {});
    QByteArray bad = DispatchReplyBuilder(1, 'M').build();
    bad[36] = static_cast<char>(bad[36] ^ 0xFF);
    const QString message = feed(bad).last();
    // Only the fixed parts are compared, because the two checksums in between depend on the
    // contents the builder fills in.
    EXPECT_TRUE(message.startsWith("emit transferFailed CRC error. \rExpected: "))
        << qPrintable(message);
    EXPECT_TRUE(message.contains("\rReceived: ")) << qPrintable(message);
    EXPECT_EQ(feed(DispatchReplyBuilder(1, 'E').build()).last(),
              "emit transferFailed Version conflict.");
}

TEST_F(DispatchTest, DeviceErrorReport)
{
    // The error kind is decided before the type byte is looked at.
    for (int type : {0, 1, 9}) {
        // Type 0 would otherwise count as a loop-test echo, and types 1 and 9 would start type
        // recognition. None of that shows up here, and ReportedDeviceType stays 0.
        const QStringList expected{"log MemoLog: VKT meldet Fehler.",
                                   "emit transferFailed Versionskonflikt."};
        EXPECT_EQ(feed(DispatchReplyBuilder(type, 'E').build()), expected) << type;
        EXPECT_EQ(readings.ReportedDeviceType, 0);
    }
}

TEST_F(DispatchTest, LoopTestEchoChangesNothingElse)
{
    const auto labelsBefore = readings.labels();
    // Even a measured-values code is not decoded when the type byte is 0.
    DispatchReplyBuilder echo(0, 'M');
    // These fields would produce conductivity and temperature labels if they were decoded, so the
    // unchanged labels below really prove something.
    echo.u32(23, 1234567).u16(17, 235);
    EXPECT_EQ(feed(echo.build()), QStringList{"log MemoLog: Looptest OK"});
    EXPECT_EQ(readings.ReportedDeviceType, 0);
    EXPECT_EQ(readings.labels(), labelsBefore);
    EXPECT_EQ(readings.lastTemperatureX(), 0.0);
    // Type 1 is the selection a new state starts with, not a result of the echo.
    EXPECT_EQ(state.selectedDeviceType(), 1);
    EXPECT_FALSE(state.selectionEnabled());
}

TEST_F(DispatchTest, AutomaticSelectionFollowsReportedType)
{
    struct Case
    {
        int code;
        int listIndex;
        const char* panel;
    };
    const Case cases[] = {
        {1, 0, "VKT-LED "},
        {8, 1, "VKT-2x Analog"},
        {3, 2, "VKT-2x Optorelais"},
        {7, 3, "VKT-2x Analog 1000mS"},
        {11, 4, "VKT-LED 1000mS"},
        {9, 5, "WOX-2x Analog"},
        {10, 6, "WOX-2x Analog 1000mS"},
    };
    for (const Case& c : cases) {
        testsupport::DispatchPath fresh;
        QStringList emitted;
        QObject::connect(&fresh.presenter, &ReadingsPresenter::startTimerStopped,
                         [&] { emitted << "stop"; });
        QObject::connect(&fresh.presenter, &ReadingsPresenter::matchMarked,
                         [&](bool m) { emitted << QStringLiteral("match %1").arg(m); });
        fresh.receive(DispatchReplyBuilder(c.code, 'X').build());
        EXPECT_EQ(fresh.readings.ReportedDeviceType, c.code);
        EXPECT_EQ(fresh.state.deviceListIndex(), c.listIndex) << c.code;
        EXPECT_EQ(fresh.state.selectedDeviceType(), c.code);
        EXPECT_TRUE(fresh.state.selectionEnabled());
        EXPECT_EQ(emitted, (QStringList{"stop", "match 1"})) << c.code;
        EXPECT_EQ(fresh.readings.label("StatusPanel2"), QString::fromUtf8(c.panel));
    }
}

TEST_F(DispatchTest, AutomaticSelectionOrder)
{
    const QStringList effects = feed(DispatchReplyBuilder(9, 'X').build());
    // The selection changes before the contents are handled. Type 9 is therefore already selected
    // when the reply is compared with the selection, and it is passed on; with the initial type 1
    // still in place it would end in wrongHardware.
    const QStringList expected{
        "list index 5",
        "selected 9",
        "emit startTimerStopped",
        "selection enabled 1",
        "emit matchMarked 1",
        "label StatusPanel2=WOX-2x Analog",
        "clear Memo1",
        "emit configReply " + QString::fromLatin1(DispatchReplyBuilder(9, 'X').build().toHex())};
    EXPECT_EQ(effects, expected);
}

TEST_F(DispatchTest, UnknownCodeLeavesTheSelection)
{
    // Index 2 selects type 3, which differs from the initial type 1, so a selection that is kept
    // can be told from one that is reset.
    state.setDeviceListIndex(2);
    state.SelectDeviceTypeFromList();
    const QStringList effects = feed(DispatchReplyBuilder(5, 'X').build());
    EXPECT_EQ(readings.ReportedDeviceType, 5);
    EXPECT_EQ(state.deviceListIndex(), 2);
    EXPECT_EQ(state.selectedDeviceType(), 3);
    // An unknown code still stops the start timer and enables the selection; only the choice
    // itself and the panel text get nothing from it.
    EXPECT_TRUE(state.selectionEnabled());
    EXPECT_EQ(count(effects, "emit startTimerStopped"), 1);
    EXPECT_EQ(count(effects, "emit matchMarked 0"), 1);
    EXPECT_EQ(readings.label("StatusPanel2"), QString());
    // A configuration reply of a type nobody selected is refused.
    EXPECT_EQ(effects.last(), "emit wrongHardware");
}

TEST_F(DispatchTest, SelectionRepeatsUntilChosen)
{
    // Until a type is marked as chosen, each report selects anew: first 9, then 3.
    feed(DispatchReplyBuilder(9, 'M').build());
    feed(DispatchReplyBuilder(3, 'M').build());
    EXPECT_EQ(state.selectedDeviceType(), 3);

    // From here on the report of type 10 updates ReportedDeviceType only, while type 3 at index 2
    // stays selected and the timer is not stopped again.
    state.setDeviceTypeChosen(true);
    const QStringList effects = feed(DispatchReplyBuilder(10, 'M').build());
    EXPECT_EQ(state.selectedDeviceType(), 3);
    EXPECT_EQ(state.deviceListIndex(), 2);
    EXPECT_EQ(count(effects, "emit startTimerStopped"), 0);
    EXPECT_EQ(readings.ReportedDeviceType, 10);
}

TEST_F(DispatchTest, MatchMarking)
{
    state.setDeviceListIndex(1);
    state.SelectDeviceTypeFromList(); // type 8
    state.setDeviceTypeChosen(true);
    struct Case
    {
        int reported;
        bool matches;
    };
    // Type 8 comes a second time at the end to show that the mark returns after mismatches. 7 does
    // not match 8, although both are VKT-2x Analog types.
    for (const Case c : {Case{8, true}, Case{1, false}, Case{7, false}, Case{8, true}}) {
        DispatchReplyBuilder m(c.reported, 'M');
        // The raw value is in thousandths, so 5000 shows as 5,000 µS.
        m.u32(23, 5000);
        const QStringList effects = feed(m.build());
        EXPECT_EQ(count(effects, QStringLiteral("emit matchMarked %1").arg(c.matches)), 1)
            << c.reported;
        // Measured values of another type are shown all the same.
        EXPECT_EQ(readings.label("LFLabelKomp"), QString::fromUtf8("5,000 µS")) << c.reported;
    }
}

TEST_F(DispatchTest, ChecksumReplyLinesThenTransferDone)
{
    QStringList effects = feed(ChecksumReply(1));
    // Type-recognition effects come first; the checksum lines close the report.
    effects = effects.mid(effects.indexOf("label StatusPanel2=VKT-LED ") + 1);
    // Values are padded to four hex digits, as 00FF and 0001 show.
    const QStringList expected{
        "log MemoLog: Flash CRC aktuell: A211",
        "log MemoLog: Flash CRC beim start: 00FF",
        "log MemoLog: Flash CRC nach Prog: 1234",
        "log MemoLog: Konfig CRC soll: BEEF",
        "log MemoLog: Konfig CRC beim start: 0001",
        "log MemoLog: Konfig CRC aktuel: C0DE",
        "emit transferDone",
    };
    EXPECT_EQ(effects, expected);
}

TEST_F(DispatchTest, ConfigurationReplies)
{
    // With the type marked as chosen, a reply of type 8 cannot change the selection and must be
    // refused. It also means that no selection events come before the ones listed in each row.
    state.setDeviceTypeChosen(true); // selected type stays 1
    const QByteArray okOther = DispatchReplyBuilder(8, 'O').u8(8, 'K').build();
    const QByteArray okSame = DispatchReplyBuilder(1, 'O').u8(8, 'K').build();
    const QByteArray block = DispatchReplyBuilder(1, 'R', 58).u32(8, 0xDEADBEEF).build();
    // "O" without "K" is not an acknowledgement.
    const QByteArray oNoK = DispatchReplyBuilder(1, 'O').u8(8, 'X').build();
    struct Case
    {
        const char* what;
        QByteArray report;
        QStringList tail;
    };
    // Refusal comes after the match mark and the panel text but before Memo1 is cleared, so a
    // reply from another type leaves the old block lines in place.
    const Case cases[] = {
        {"OK from another type",
         okOther,
         {"emit matchMarked 0", "label StatusPanel2=VKT-2x Analog", "emit wrongHardware"}},
        {"OK from the selected type",
         okSame,
         {"emit matchMarked 1", "label StatusPanel2=VKT-LED ", "clear Memo1", "emit transferDone"}},
        {"block",
         block,
         {"emit matchMarked 1", "label StatusPanel2=VKT-LED ", "clear Memo1",
          "emit configReply " + QString::fromLatin1(block.toHex())}},
        {"O without K",
         oNoK,
         {"emit matchMarked 1", "label StatusPanel2=VKT-LED ", "clear Memo1",
          "emit configReply " + QString::fromLatin1(oNoK.toHex())}},
    };
    for (const Case& c : cases) {
        // Added again for every row, because an accepted reply has emptied the list.
        logs.append(LogList::Memo1, "old block line");
        EXPECT_EQ(feed(c.report), c.tail) << c.what;
        EXPECT_EQ(logs.lines(LogList::Memo1).isEmpty(), c.tail.contains("clear Memo1")) << c.what;
    }
}

TEST_F(DispatchTest, DispatchConfigReplyPadsAShortReport)
{
    state.setDeviceTypeChosen(true);
    // Nine bytes end right at the "K" in byte 8. The call goes straight to the reply handling,
    // past the length and checksum tests, so neither L, N nor a checksum is filled in. Byte 3
    // holds type 1, which matches the initial selection.
    QByteArray r(9, '\0');
    r[3] = 1;
    r[7] = 'O';
    r[8] = 'K';
    QStringList emitted;
    QObject::connect(&dispatcher, &ReplyDispatcher::transferDone, [&] { emitted << "done"; });
    dispatcher.DispatchConfigReply(r);
    EXPECT_EQ(emitted, QStringList{"done"});
}

TEST_F(DispatchTest, VerdictOfEachReport)
{
    const QByteArray loopN11 = DispatchReplyBuilder(0, 'T', 11).build();
    QByteArray badCrc = DispatchReplyBuilder(1, 'M').build();
    badCrc[36] = static_cast<char>(badCrc[36] ^ 0xFF);
    // Byte 5 = 1 only marks an older transmitter's answer when the length bytes disagree.
    QByteArray markedBadCrc = DispatchReplyBuilder(1, 'M').u8(5, 1).build();
    markedBadCrc[36] = static_cast<char>(markedBadCrc[36] ^ 0xFF);
    const QByteArray identification =
        withByte(withByte(withByte(QByteArray(64, '\0'), 1, 3), 4, 2), 5, 1);
    struct Case
    {
        const char* what;
        QByteArray report;
        ReplyVerdict verdict;
    };
    // The verdict describes the frame, not success: a device error is Intact because its length
    // and checksum are right. The 20-byte row also passes, since for N = 11 the checksum ends at
    // byte 14 and the padding lies behind it.
    const Case cases[] = {
        {"measured values", DispatchReplyBuilder(1, 'M').build(), ReplyVerdict::Intact},
        {"loop-test echo", loopN11, ReplyVerdict::Intact},
        {"device error", DispatchReplyBuilder(1, 'E').build(), ReplyVerdict::Intact},
        {"20 bytes padded with zeros", loopN11.left(20), ReplyVerdict::Intact},
        {"L = N", withByte(loopN11, 1, 11), ReplyVerdict::LengthMismatch},
        {"N > 60", n61Report(), ReplyVerdict::LengthMismatch},
        {"three bytes", QByteArray("\x42\x05\x00", 3), ReplyVerdict::LengthMismatch},
        {"checksum", badCrc, ReplyVerdict::ChecksumError},
        {"byte 5 = 1, checksum", markedBadCrc, ReplyVerdict::ChecksumError},
        {"older family", identification, ReplyVerdict::OldIdentification},
        {"older error answer", QByteArray("\x43\x02\x00\x45\x07", 5), ReplyVerdict::OldErrorAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<ReplyVerdict> handled;
        QByteArray handledReport;
        // The lambda refers to variables of this loop pass, so the connection is kept and cut
        // below; left in place, it would write to destroyed objects in the next pass.
        const QMetaObject::Connection connection =
            QObject::connect(&dispatcher, &ReplyDispatcher::replyHandled,
                             [&](ReplyVerdict verdict, const QByteArray& report) {
                                 handled << verdict;
                                 handledReport = report;
                                 events << QStringLiteral("handled");
                             });
        // Called directly and not through feed(), which does not hand back the returned verdict.
        const ReplyVerdict verdict = dispatcher.HidLink1RecvData(c.report, c.report.size());
        QObject::disconnect(connection);
        EXPECT_EQ(verdict, c.verdict);
        // Comparing the whole list also shows that the signal comes exactly once per report and
        // agrees with the return value.
        EXPECT_EQ(handled, QList<ReplyVerdict>{c.verdict});
        EXPECT_EQ(handledReport, ReplyFrame::padded(c.report));
        // Sent when everything else the report caused is done.
        EXPECT_EQ(events.last(), QStringLiteral("handled"));
        events.clear();
    }
}

TEST_F(DispatchTest, EmitsValuesNotWidgetTexts)
{
    QList<int> types;
    QList<MeasuredReading> readingsSent;
    QObject::connect(&dispatcher, &ReplyDispatcher::deviceTypeReported,
                     [&](int code) { types << code; });
    QObject::connect(&dispatcher, &ReplyDispatcher::measuredValuesReceived,
                     [&](const MeasuredReading& m) { readingsSent << m; });

    // With byte 11 = 2, 1234567 stands for 12.34567 µS, a division by 100000; 250 tenths give 25.0
    // °C.
    const QByteArray measured =
        DispatchReplyBuilder(8, 'M').u8(11, 2).u32(23, 1234567).u16(17, 250).build();
    feed(measured);
    ASSERT_EQ(readingsSent.size(), 1);
    // Reading the same report directly shows that the signal carries the decoded values unchanged.
    // The literal numbers further down fix the scale independently of that function.
    const MeasuredReading expected = ReadMeasuredValues(ReplyFrame(measured));
    EXPECT_EQ(readingsSent[0].cellConstant.suffix, expected.cellConstant.suffix);
    EXPECT_DOUBLE_EQ(readingsSent[0].compensatedUs, expected.compensatedUs);
    EXPECT_DOUBLE_EQ(readingsSent[0].compensatedUs, 12.34567);
    EXPECT_DOUBLE_EQ(readingsSent[0].temperatureC, 25.0);

    // Other verified replies report the type only; a loop echo and a refused report nothing.
    feed(DispatchReplyBuilder(3, 'C', 20).build());
    feed(DispatchReplyBuilder(0, 'M').build());
    feed(DispatchReplyBuilder(9, 'E').build());
    // L = 0 cannot equal N + 1, so this report is refused before its type 1 is looked at.
    feed(withByte(DispatchReplyBuilder(1, 'M').build(), 1, 0));
    // Type 0 of the echo, type 9 of the device error and type 1 of the refused report are absent;
    // 8 and 3 come from the two replies that were accepted.
    EXPECT_EQ(types, (QList<int>{8, 3}));
    EXPECT_EQ(readingsSent.size(), 1);
}
