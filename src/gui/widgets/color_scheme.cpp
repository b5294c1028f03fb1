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

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() <
           palette.color(QPalette::WindowText).lightness();
}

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
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
#else
    return platformLook().dark;
#endif
}

QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x25, 0x25, 0x25);
    const QColor text(0xF0, 0xF0, 0xF0);
    const QColor disabled(0x80, 0x80, 0x80);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xFF, 0x60, 0x60));
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    p.setColor(QPalette::Mid, QColor(0x2B, 0x2B, 0x2B));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    p.setColor(QPalette::Link, QColor(0x6A, 0xB0, 0xFF));
    p.setColor(QPalette::LinkVisited, QColor(0xB0, 0x90, 0xFF));
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x50, 0x50));
    return p;
}

void useStyle(const QString& name)
{
    if (QApplication::style()->name().compare(name, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(name);
}

ColorScheme g_scheme = ColorScheme::System;
bool g_dark = false;

void apply()
{
    const PlatformLook& look = platformLook();
    g_dark = g_scheme == ColorScheme::Dark || (g_scheme == ColorScheme::System && systemIsDark());
    if (g_dark) {
        useStyle(kFusion);
        QApplication::setPalette(darkPalette());
    } else if (!look.dark) {
        useStyle(look.style);
        // As it came: nothing is set while nothing was changed.
        if (QGuiApplication::palette() != look.palette)
            QApplication::setPalette(look.palette);
    } else {
        useStyle(kFusion);
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
}

/// Applies System again when the system's setting changes (Windows sends a theme change).
class ThemeWatcher : public QObject
{
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ThemeChange && g_scheme == ColorScheme::System && !m_pending) {
            // Every window gets the event; one pass for all of them.
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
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
    static QPointer<ThemeWatcher> watcher;
    platformLook(); // taken before the first change
    if (!watcher) {
        watcher = new ThemeWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
    g_scheme = scheme;
    apply();
}

bool DarkColorsInForce()
{
    return g_dark;
}
