/*
 * Feeds SeveralTransmittersNote lists of attached devices, a selector and a text pattern, and
 * compares the complete returned string, so that the count, the path and the bracketed third
 * device field are checked together.
 */
#include "shell/transmitter_note.h"

#include <gtest/gtest.h>

TEST(TransmitterNote, SaysHowManyAndWhichOneOnlyWhenThereAreSeveral)
{
    const HidDeviceInfo a{QStringLiteral("/dev/hidraw3"), QStringLiteral("VKT"),
                          QStringLiteral("A7"), true};
    const HidDeviceInfo b{QStringLiteral("/dev/hidraw4"), QStringLiteral("WOX"), QString(), true};
    const HidDeviceInfo c{QStringLiteral("/dev/hidraw6"), QStringLiteral("WOX"),
                          QStringLiteral("C9"), false};
    const QString pattern = QString::fromUtf8(kSeveralTransmittersText);
    struct Case
    {
        std::vector<HidDeviceInfo> attached;
        const char* selector;
        const char* note;
    };
    // An empty selector picks the first device listed; otherwise a path or the third field picks
    // one. Device b has no third field, so its note ends without brackets, and c still counts
    // although its last flag is false.
    const Case cases[] = {
        {{}, "", ""},
        {{a}, "", ""},
        {{a, b}, "", "2 Messumformer, verwendet: /dev/hidraw3 (A7)"},
        {{a, b, c}, "/dev/hidraw4", "3 Messumformer, verwendet: /dev/hidraw4"},
        {{a, b, c}, "C9", "3 Messumformer, verwendet: /dev/hidraw6 (C9)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.note);
        EXPECT_EQ(SeveralTransmittersNote(k.attached, QString::fromLatin1(k.selector), pattern),
                  QString::fromUtf8(k.note));
    }
    EXPECT_EQ(
        SeveralTransmittersNote({a, b}, QString(), QStringLiteral("%1 transmitters, using: %2")),
        QStringLiteral("2 transmitters, using: /dev/hidraw3 (A7)"));
}
