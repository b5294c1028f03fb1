// The start window's "Darstellung": System, Hell or Dunkel, kept in the settings and applied to
// every window; the charts stay readable in both.

#include "gui/test_program_support.h"

#include "gui/editor/main_form.h"
#include "gui/widgets/color_scheme.h"
#include "shell/program_settings.h"

#include <QApplication>
#include <QStyle>

#include <cmath>

#include <qcustomplot.h>

using namespace programtest;

namespace {

using ProgramSettings::ColorScheme;

/// WCAG's contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return la > lb ? la / lb : lb / la;
}

class ColorSchemeTest : public ProgramFixture
{
  protected:
    void TearDown() override
    {
        ApplyColorScheme(ColorScheme::System);
        ProgramFixture::TearDown();
    }

    void choose(ColorScheme scheme)
    {
        find<QComboBox>(gui->intro(), "CB_Darstellung")->setCurrentIndex(static_cast<int>(scheme));
        // The windows take the new palette from the events it sends.
        QApplication::processEvents();
    }

    /// Text against background, for the windows and for every chart of the program.
    void expectReadable(const char* scheme)
    {
        const QPalette palette = gui->intro().palette();
        EXPECT_GE(contrast(palette.color(QPalette::Window), palette.color(QPalette::WindowText)),
                  7.0)
            << scheme;
        EXPECT_GE(contrast(palette.color(QPalette::Base), palette.color(QPalette::Text)), 7.0)
            << scheme;
        QList<QCustomPlot*> charts = gui->intro().findChildren<QCustomPlot*>();
        charts += gui->mainForm().findChildren<QCustomPlot*>();
        ASSERT_GE(charts.size(), 3) << scheme;
        for (QCustomPlot* chart : charts) {
            const QColor background = chart->grab().toImage().pixelColor(2, 2);
            for (QCPAxis* axis : chart->axisRect()->axes()) {
                if (!axis->visible())
                    continue;
                EXPECT_GE(contrast(background, axis->tickLabelColor()), 7.0)
                    << scheme << " " << chart->objectName().toStdString();
                EXPECT_GE(contrast(background, axis->labelColor()), 7.0)
                    << scheme << " " << chart->objectName().toStdString();
            }
        }
    }

    /// The start and configuration windows as PNGs, when KONFIG_SCREENSHOTS names a folder.
    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("KONFIG_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        for (QWidget* window :
             {static_cast<QWidget*>(&gui->intro()), static_cast<QWidget*>(&gui->mainForm())}) {
            window->show();
            QApplication::processEvents();
            window->grab().save(
                QDir(folder).filePath(window->objectName() + QLatin1Char('_') + name + ".png"));
        }
    }
};

} // namespace

TEST_F(ColorSchemeTest, TheChoiceIsAppliedToEveryWindowAndKept)
{
    start(9);
    auto* list = find<QComboBox>(gui->intro(), "CB_Darstellung");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), static_cast<int>(ColorScheme::System));
    EXPECT_EQ(list->itemText(2), QStringLiteral("Dunkel"));
    openConfiguration(5);

    choose(ColorScheme::Dark);
    EXPECT_EQ(ProgramSettings::colorScheme(), ColorScheme::Dark);
    EXPECT_TRUE(DarkColorsInForce());
    EXPECT_EQ(QApplication::style()->name(), QStringLiteral("fusion"));
    EXPECT_LT(gui->mainForm().palette().color(QPalette::Window).lightness(), 80);
    expectReadable("dark");
    shoot(QStringLiteral("dark"));

    choose(ColorScheme::Light);
    EXPECT_EQ(ProgramSettings::colorScheme(), ColorScheme::Light);
    EXPECT_FALSE(DarkColorsInForce());
    EXPECT_GT(gui->mainForm().palette().color(QPalette::Window).lightness(), 180);
    expectReadable("light");
    shoot(QStringLiteral("light"));

    // The next start shows the choice and starts in it.
    choose(ColorScheme::Dark);
    gui.reset();
    bench.reset();
    ApplyColorScheme(ColorScheme::System);
    EXPECT_FALSE(DarkColorsInForce());
    start(9);
    EXPECT_EQ(find<QComboBox>(gui->intro(), "CB_Darstellung")->currentIndex(),
              static_cast<int>(ColorScheme::Dark));
}

TEST_F(ColorSchemeTest, SystemFollowsThePlatformAndAnUnknownValueIsSystem)
{
    TemporarySettings::store()->setValue(QStringLiteral("colorScheme"), QStringLiteral("violet"));
    EXPECT_EQ(ProgramSettings::colorScheme(), ColorScheme::System);
    start(9);
    EXPECT_EQ(find<QComboBox>(gui->intro(), "CB_Darstellung")->currentIndex(),
              static_cast<int>(ColorScheme::System));
    choose(ColorScheme::Dark);
    choose(ColorScheme::System);
    EXPECT_EQ(ProgramSettings::colorScheme(), ColorScheme::System);
    // The offscreen platform's own palette is a light one.
    EXPECT_FALSE(DarkColorsInForce());
    EXPECT_GT(gui->intro().palette().color(QPalette::Window).lightness(), 180);
}

// A desktop set to dark (the platform's palette is dark before the program changes anything):
// System is dark, Hell light all the same.
TEST_F(ColorSchemeTest, OnADarkDesktopSystemIsDarkAndHellIsLight)
{
    QPalette dark = QGuiApplication::palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    start(9);
    ApplyColorScheme(ColorScheme::System);
    QApplication::processEvents();
    EXPECT_TRUE(DarkColorsInForce());
    choose(ColorScheme::Light);
    EXPECT_FALSE(DarkColorsInForce());
    EXPECT_GT(gui->intro().palette().color(QPalette::Window).lightness(), 180);
    expectReadable("light on a dark desktop");
}

// The configuration window colours the chosen cell constant's text red: readable on the dark
// window too, and red again in the light one, when the scheme changes while the window is open.
TEST_F(ColorSchemeTest, AColouredTextStaysReadableWhenTheSchemeChanges)
{
    start(9);
    openConfiguration(5);
    auto* chosen = find<QWidget>(gui->mainForm(), "RB_ZK_1");
    ASSERT_NE(chosen, nullptr);
    const auto text = [chosen] { return chosen->palette().color(QPalette::WindowText); };
    const auto window = [chosen] { return chosen->palette().color(QPalette::Window); };
    ASSERT_EQ(text(), QColor(Qt::red)) << "the chosen cell constant is shown in red";

    choose(ColorScheme::Dark);
    EXPECT_GE(contrast(window(), text()), 4.5) << text().name().toStdString();
    EXPECT_GT(text().red(), 2 * text().green()) << "still red: " << text().name().toStdString();

    choose(ColorScheme::Light);
    EXPECT_EQ(text(), QColor(Qt::red));
}
