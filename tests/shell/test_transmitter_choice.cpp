/*
 * Drives a TransmitterChoice with lists of attached devices and user choices, then checks which
 * device is in use and which serial number it remembers. A device is held by its serial number, or
 * by its path when the serial number is missing or shared. If the wanted device is not in the
 * list, the first one is used, the selector is empty and the remembered number stays. The return
 * value of update() is tested separately.
 */
#include "shell/transmitter_choice.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const HidDeviceInfo kA{QStringLiteral("/dev/hidraw3"), QStringLiteral("VKT"), QStringLiteral("A7"),
                       true};
// Has no serial number, so only its path can identify it.
const HidDeviceInfo kB{QStringLiteral("/dev/hidraw4"), QStringLiteral("WOX"), QString(), true};
// The last member is the accessible flag; this device can be chosen and remembered although it is
// false.
const HidDeviceInfo kC{QStringLiteral("/dev/hidraw6"), QStringLiteral("WOX"), QStringLiteral("C9"),
                       false};
// The same serial number on two devices cannot tell them apart.
const HidDeviceInfo kTwinA{QStringLiteral("/dev/hidraw8"), QStringLiteral("VKT"),
                           QStringLiteral("A7"), true};

TEST(TransmitterChoice, TheChosenOneWhileItIsAttachedOtherwiseTheFirst)
{
    struct Case
    {
        const char* what;
        const char* remembered;
        std::function<void(TransmitterChoice&)> steps;
        // A serial number or a path; empty when no particular device is held and the first one
        // serves.
        const char* selector;
        // Position in the list of the latest update, -1 when that list is empty.
        int index;
        const char* rememberedAfter;
    };
    const std::vector<Case> cases = {
        {"nothing attached", "", [](TransmitterChoice& c) { c.update({}); }, "", -1, ""},
        {"nothing chosen", "",
         [](TransmitterChoice& c) {
             c.update({kA, kB});
         },
         "", 0, ""},
        {"remembered and attached", "C9",
         [](TransmitterChoice& c) {
             c.update({kA, kB, kC});
         },
         "C9", 2, "C9"},
        {"remembered but not attached", "C9",
         [](TransmitterChoice& c) {
             c.update({kA, kB});
         },
         "", 0, "C9"},
        {"chosen by serial number", "",
         [](TransmitterChoice& c) {
             c.update({kA, kB, kC});
             c.choose(2);
         },
         "C9", 2, "C9"},
        {"chosen without a serial number: by path, nothing remembered", "C9",
         [](TransmitterChoice& c) {
             c.update({kA, kB, kC});
             // Choosing a device without a serial number also drops the remembered C9.
             c.choose(1);
         },
         "/dev/hidraw4", 1, ""},
        {"chosen with a shared serial number: by path", "",
         [](TransmitterChoice& c) {
             c.update({kA, kB, kTwinA});
             c.choose(2);
         },
         "/dev/hidraw8", 2, ""},
        {"an index outside the list changes nothing", "C9",
         [](TransmitterChoice& c) {
             c.update({kA, kC});
             // The list has two entries, so 5 is ignored and the remembered C9 stays in use at
             // index 1.
             c.choose(5);
         },
         "C9", 1, "C9"},
        {"the chosen one pulled out: the first", "",
         [](TransmitterChoice& c) {
             c.update({kA, kC});
             c.choose(1);
             // C9 is gone from the list: index 0 takes over, but the number stays remembered for
             // its return.
             c.update({kA});
         },
         "", 0, "C9"},
        {"and plugged in again, on another path: the chosen one again", "",
         [](TransmitterChoice& c) {
             c.update({kA, kC});
             c.choose(1);
             c.update({kA});
             HidDeviceInfo moved = kC;
             moved.path = QStringLiteral("/dev/hidraw9");
             // Path and position both differ from before, so only the serial number can lead back
             // to it, now at index 0.
             c.update({moved, kA});
         },
         "C9", 0, "C9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TransmitterChoice choice{QString::fromLatin1(c.remembered)};
        c.steps(choice);
        EXPECT_EQ(choice.selector(), QString::fromLatin1(c.selector));
        EXPECT_EQ(choice.currentIndex(), c.index);
        EXPECT_EQ(choice.rememberedSerial(), QString::fromLatin1(c.rememberedAfter));
    }
}

TEST(TransmitterChoice, UpdateSaysWhenTheListOrTheOneInUseChanged)
{
    TransmitterChoice choice{QStringLiteral("C9")};
    EXPECT_TRUE(choice.update({kA}));
    // The same list again is no change.
    EXPECT_FALSE(choice.update({kA}));
    EXPECT_TRUE(choice.update({kA, kC}));
    EXPECT_EQ(choice.selector(), QStringLiteral("C9"));
    HidDeviceInfo nowAccessible = kC;
    nowAccessible.accessible = true;
    // Same devices in the same order: a changed accessible flag alone counts as a change.
    EXPECT_TRUE(choice.update({kA, nowAccessible}));
}

} // namespace
