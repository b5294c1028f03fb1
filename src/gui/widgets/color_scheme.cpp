/*
 * Gives the application the style and palette of the chosen scheme and reapplies System when the
 * platform's setting changes. ApplyColorScheme() stores the scheme and calls apply(), which
 * decides between dark and light and then picks one of three looks. The platform's own look is
 * read once before the first change, since the application no longer shows it afterwards.
 * ThemeWatcher sees theme changes and calls apply() again. The scheme and the last decision are
 * shared by all of them in two file-wide variables.
 */
#include "gui/widgets/color_scheme.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QTimer>

namespace {

using ProgramSettings::ColorScheme;

const QString kFusion = QStringLiteral("fusion");

/// The style and palette the platform gave the program, before any scheme was applied.
struct PlatformLook
{
    QString style;
    QPalette palette;
    bool dark = false;
};

// Compares text with background and needs no fixed threshold: a window of lightness 53 under text
// of 240 is dark.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

// Filled on the first call and constant from then on, so that call must come before any style or
// palette is set; ApplyColorScheme() sees to it.
const PlatformLook& platformLook()
{
    static const PlatformLook look = [] {
        PlatformLook l;
        l.style = QApplication::style()->name();
        l.palette = QGuiApplication::palette();
        l.dark = isDark(l.palette);
        return l;
    }();
    return look;
}

bool systemIsDark()
{
#ifdef Q_OS_WIN
    // Settings > Personalisation > Colours > "Choose your default app mode".
    const QSettings personalize(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\"
                                               "CurrentVersion\\Themes\\Personalize"),
                                QSettings::NativeFormat);
    // The value is 0 for dark apps; a missing one counts as 1, which is light.
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    return platformLook().dark;
#endif
}

/// The colours of one scheme, by role.
struct SchemeColors
{
    QColor window, text, base, alternateBase, toolTipBase, toolTipText, placeholder, bright;
    QColor light, midlight, mid, dark, shadow, link, linkVisited, highlight, disabledText;
};

// setColor() without a group sets the colour for all groups, so the Disabled colours must come
// after the general ones or they would be overwritten.
QPalette paletteOf(const SchemeColors& c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternateBase);
    p.setColor(QPalette::ToolTipBase, c.toolTipBase);
    p.setColor(QPalette::ToolTipText, c.toolTipText);
    p.setColor(QPalette::PlaceholderText, c.placeholder);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.window);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, c.bright);
    p.setColor(QPalette::Light, c.light);
    p.setColor(QPalette::Midlight, c.midlight);
    p.setColor(QPalette::Mid, c.mid);
    p.setColor(QPalette::Dark, c.dark);
    p.setColor(QPalette::Shadow, c.shadow);
    p.setColor(QPalette::Link, c.link);
    p.setColor(QPalette::LinkVisited, c.linkVisited);
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base, c.window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.mid);
    return p;
}

// The values stand in the field order of SchemeColors. A field added or moved there must be added
// or moved here and in kLight, or the colours shift to other roles.
const SchemeColors kDark = {{0x35, 0x35, 0x35}, {0xF0, 0xF0, 0xF0}, {0x25, 0x25, 0x25},
                            {0x35, 0x35, 0x35}, {0x35, 0x35, 0x35}, {0xF0, 0xF0, 0xF0},
                            {0xA0, 0xA0, 0xA0}, {0xFF, 0x60, 0x60}, {0x50, 0x50, 0x50},
                            {0x45, 0x45, 0x45}, {0x2B, 0x2B, 0x2B}, {0x20, 0x20, 0x20},
                            {0x14, 0x14, 0x14}, {0x6A, 0xB0, 0xFF}, {0xB0, 0x90, 0xFF},
                            {0x2A, 0x82, 0xDA}, {0x80, 0x80, 0x80}};

/// Fusion's light colours, for Hell where the platform itself is dark (its style's standard
/// palette is the platform's then).
const SchemeColors kLight = {{0xEF, 0xEF, 0xEF}, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF},
                             {0xF7, 0xF7, 0xF7}, {0xFF, 0xFF, 0xDC}, {0x00, 0x00, 0x00},
                             {0x7F, 0x7F, 0x7F}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
                             {0xCA, 0xCA, 0xCA}, {0xB8, 0xB8, 0xB8}, {0x9F, 0x9F, 0x9F},
                             {0x76, 0x76, 0x76}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF},
                             {0x30, 0x8C, 0xC6}, {0xA0, 0xA0, 0xA0}};

// Setting a style polishes every widget again, so it is skipped when the style is already in use.
// Style names do not depend on case.
void useStyle(const QString& name)
{
    if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(name);
}

ColorScheme g_scheme = ColorScheme::System;
// What apply() decided last: ThemeWatcher compares the system's setting with it.
bool g_dark = false;

// Dark takes Fusion with kDark, light on a light platform the look kept at the start, and light on
// a dark platform Fusion with kLight. The style is set before the palette, so the palette set last
// is the one that holds.
void apply()
{
    const PlatformLook& look = platformLook();
    g_dark = g_scheme == ColorScheme::Dark || (g_scheme == ColorScheme::System && systemIsDark());
    if (g_dark) {
        useStyle(kFusion);
        QApplication::setPalette(paletteOf(kDark));
    } else if (!look.dark) {
        useStyle(look.style);
        // As it came: nothing is set while nothing was changed.
        if (QGuiApplication::palette() != look.palette)
            QApplication::setPalette(look.palette);
    } else {
        useStyle(kFusion);
        QApplication::setPalette(paletteOf(kLight));
    }
}

/// Applies System again when the system's setting changes (Windows sends a theme change).
class ThemeWatcher : public QObject
{
  public:
    using QObject::QObject;

  protected:
    // Installed on the application, it sees the events of all its objects, so the cheap test of
    // the type comes first and each event is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ThemeChange && g_scheme == ColorScheme::System && !m_pending) {
            // Every window gets the event; one pass for all of them.
            m_pending = true;
            // With five windows the first event starts the timer and the other four find m_pending
            // set. The timer is bound to this object and does not fire once it is gone.
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                // Tested again because another scheme may have been chosen before the timer fired;
                // with the same brightness as before nothing is applied.
                if (g_scheme == ColorScheme::System && g_dark != systemIsDark())
                    apply();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_pending = false;
};

} // namespace

void ApplyColorScheme(ColorScheme scheme)
{
    // Becomes null when the application deletes its child, the watcher. Later calls reuse the one
    // installed, so the filter is not added twice.
    static QPointer<ThemeWatcher> watcher;
    platformLook(); // taken before the first change
    if (!watcher) {
        watcher = new ThemeWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
    g_scheme = scheme;
    apply();
}

// False until a scheme has been applied for the first time.
bool DarkColorsInForce()
{
    return g_dark;
}
