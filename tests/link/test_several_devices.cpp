// Several transmitters on one computer: which one a selector names, and a link that opens only
// that one.

#include "link/device_selection.h"
#include "link/hid_link.h"
#include "sim/simulated_hid_backend.h"
#include "sim/simulated_hid_bus.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

/// Serves the event loop until `done` holds; the bound is generous and not a timing check.
bool waitUntil(const std::function<bool()>& done)
{
    // Returns true as soon as the condition holds, so a passing test does not spend the five
    // seconds. A false result means the time ran out.
    return QTest::qWaitFor(done, 5000);
}

// Product and access are the same for each device, which leaves path and serial number as the only
// things that tell them apart.
HidDeviceInfo device(const char* path, const char* serial)
{
    return {QString::fromLatin1(path), QStringLiteral("KEZ LF-Messumformer"),
            QString::fromLatin1(serial), true};
}

/// Counts the reports written to it and answers nothing.
class CountingDevice : public SimulatedDevice
{
  public:
    explicit CountingDevice(QString product) : m_product(std::move(product)) {}
    QList<SimulatedReply> hostWrote(const QByteArray&) override
    {
        ++written;
        return {};
    }
    QString productString() const override { return m_product; }

    // Atomic, so that a report may be counted on one thread while the test reads the number on
    // another.
    std::atomic<int> written{0};

  private:
    QString m_product;
};

} // namespace

// Paths are compared across the whole list before serial numbers are considered. An empty selector
// takes the first device, and a serial number carried by two devices is reported as ambiguous
// instead of picking one of them.
TEST(SelectDevice, PicksByPathThenBySerialNumber)
{
    const std::vector<HidDeviceInfo> attached = {
        device("/dev/hidraw2", "A1"),
        device("/dev/hidraw5", "B2"),
        device("/dev/hidraw7", "B2"),
        device("/dev/hidraw9", ""),
        // A serial number that looks like another device's path: the path wins.
        device("/dev/hidraw11", "/dev/hidraw2"),
    };
    struct Case
    {
        const char* selector;
        DeviceMatch match;
        const char* path; ///< of the device selected
    };
    // "/dev/hidraw2" is both the path of the first device and the serial number of the last, and
    // the path decides. "a1" finds nothing although "A1" exists, so the comparison is
    // case-sensitive.
    const Case cases[] = {
        {"", DeviceMatch::Found, "/dev/hidraw2"},
        {"/dev/hidraw5", DeviceMatch::Found, "/dev/hidraw5"},
        {"/dev/hidraw9", DeviceMatch::Found, "/dev/hidraw9"},
        {"A1", DeviceMatch::Found, "/dev/hidraw2"},
        {"/dev/hidraw2", DeviceMatch::Found, "/dev/hidraw2"},
        {"B2", DeviceMatch::Ambiguous, ""},
        {"/dev/hidraw3", DeviceMatch::NotFound, ""},
        {"a1", DeviceMatch::NotFound, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        const SelectedDevice selected = SelectDevice(attached, QString::fromLatin1(c.selector));
        EXPECT_EQ(selected.match, c.match);
        // Without a unique match the returned device has an empty path, so a caller cannot open a
        // device that was merely guessed.
        EXPECT_EQ(selected.device.path, QString::fromLatin1(c.path));
    }
    // The empty selector means the first device, but with nothing attached the result is NotFound
    // and not an empty device marked as found.
    EXPECT_EQ(SelectDevice({}, QString()).match, DeviceMatch::NotFound);
    EXPECT_EQ(SelectDevice({}, QStringLiteral("A1")).match, DeviceMatch::NotFound);
}

// Two simulated transmitters on one bus, and a link that is configured but not yet active. Tests
// set the selector or the access before activating it where the first connection attempt has to
// see them.
class SeveralDevicesTest : public ::testing::Test
{
  protected:
    SeveralDevicesTest()
    {
        first = &bus.add(std::make_unique<SimulatedHidBackend>(&firstDevice));
        second = &bus.add(std::make_unique<SimulatedHidBackend>(&secondDevice));
        first->setIdentity(QStringLiteral("sim:0"), QStringLiteral("SIM0001"));
        // The second device has no serial number, so the tests select it by its path.
        second->setIdentity(QStringLiteral("sim:1"), QString());
        link->USBSettings().setVID(0xE2B7);
        link->USBSettings().setPID(9);
    }

    void connectLink()
    {
        link->setActive(true);
        // A failed ASSERT leaves just this helper, and the calling test carries on with its next
        // line.
        ASSERT_TRUE(waitUntil([this] { return link->IsConnected(); }));
    }

    CountingDevice firstDevice{QStringLiteral("Erster")};
    CountingDevice secondDevice{QStringLiteral("Zweiter")};
    SimulatedHidBus bus;
    // The bus owns both backends. These pointers are for changing their state and are valid as
    // long as the bus lives.
    SimulatedHidBackend* first = nullptr;
    SimulatedHidBackend* second = nullptr;
    // Declared after the bus and the devices so that it is destroyed first, while what it works on
    // still exists.
    std::unique_ptr<THidLink> link = std::make_unique<THidLink>(bus);
};

// Listing needs no active link. A device without access stays in the list with accessible set to
// false, whereas an unplugged one disappears from it.
TEST_F(SeveralDevicesTest, ListsEveryAttachedDeviceWithItsAccess)
{
    second->setAccessible(false);
    const std::vector<HidDeviceInfo> listed = link->ListDevices();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].path, QStringLiteral("sim:0"));
    EXPECT_EQ(listed[0].product, QStringLiteral("Erster"));
    EXPECT_EQ(listed[0].serialNumber, QStringLiteral("SIM0001"));
    EXPECT_TRUE(listed[0].accessible);
    EXPECT_EQ(listed[1].path, QStringLiteral("sim:1"));
    EXPECT_EQ(listed[1].serialNumber, QString());
    EXPECT_FALSE(listed[1].accessible);

    first->setPlugged(false);
    ASSERT_EQ(link->ListDevices().size(), 1u);
    EXPECT_EQ(link->ListDevices().front().path, QStringLiteral("sim:1"));
}

TEST_F(SeveralDevicesTest, WithoutASelectorTheFirstAttachedIsOpened)
{
    connectLink();
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Erster"));
    // Of the 65 bytes passed in, the result counts 64: the leading zero byte is not included.
    ASSERT_EQ(link->WriteReport(QByteArray(65, '\0')), 64);
    EXPECT_EQ(firstDevice.written.load(), 1);
    EXPECT_EQ(secondDevice.written.load(), 0);
}

TEST_F(SeveralDevicesTest, TheSelectedDeviceIsOpenedAndOnlyItsUnplugBreaksTheLink)
{
    link->setDeviceSelector(QStringLiteral("sim:1"));
    connectLink();
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Zweiter"));
    ASSERT_EQ(link->WriteReport(QByteArray(65, '\0')), 64);
    EXPECT_EQ(secondDevice.written.load(), 1);
    EXPECT_EQ(firstDevice.written.load(), 0);

    QSignalSpy connection(link.get(), &THidLink::OnConnectionEvent);
    first->setPlugged(false);
    // Nothing should happen here, so there is no condition to wait for. The event loop runs for
    // 300 ms to give a wrongly reported disconnect time to arrive.
    QTest::qWait(300);
    EXPECT_TRUE(link->IsConnected());
    EXPECT_EQ(connection.count(), 0);

    second->setPlugged(false);
    ASSERT_TRUE(waitUntil([&] { return !link->IsConnected(); }));
    // The reader does not fall back on another transmitter: the first comes back, the link
    // stays without a device.
    first->setPlugged(true);
    // Gives the link time to open the wrong device, which is plugged in again by now. Checking at
    // once would pass even if it did fall back.
    QTest::qWait(500);
    EXPECT_FALSE(link->IsConnected());
    // The link was never deactivated, so it reconnects by itself once the selected device is back.
    second->setPlugged(true);
    ASSERT_TRUE(waitUntil([&] { return link->IsConnected(); }));
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Zweiter"));
}

TEST_F(SeveralDevicesTest, ASerialNumberSelectsAndASelectedDeviceWithoutAccessIsSaid)
{
    link->setDeviceSelector(QStringLiteral("SIM0001"));
    // Access is taken away before the link is activated, so that the first attempt already meets a
    // device it cannot open.
    first->setAccessible(false);
    QSignalSpy notAccessible(link.get(), &THidLink::deviceNotAccessible);
    link->setActive(true);
    ASSERT_TRUE(waitUntil([&] { return notAccessible.count() == 1; }));
    EXPECT_FALSE(link->IsConnected());
    // Granting access is enough: the link keeps trying and connects without a second setActive.
    first->setAccessible(true);
    ASSERT_TRUE(waitUntil([&] { return link->IsConnected(); }));
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Erster"));
}

TEST_F(SeveralDevicesTest, ChangingTheSelectorSwitchesToTheNamedDevice)
{
    connectLink();
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Erster"));
    link->setDeviceSelector(QStringLiteral("sim:1"));
    ASSERT_TRUE(waitUntil([&] { return link->IsConnected(); }));
    // Being connected does not say to which device, so the product string has to prove the switch.
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Zweiter"));
    // The handle on the previous device must be closed, otherwise it would stay occupied after the
    // switch.
    EXPECT_EQ(first->openHandles(), 0);
}
