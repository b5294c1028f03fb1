/*
 * Shows the configuration window for a choice of device types, checks the geometry of the controls
 * on two pages of each, and saves a picture of every page it visits. The checks work on the real
 * widget rectangles, converted to page coordinates, so they depend on the fonts and scale of the
 * platform that runs them. The pictures go to a folder below the build directory and are not
 * compared with anything.
 */
#include "gui/test_main_form_fixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <vector>

using namespace mainformtest;

namespace {

/// The named controls of a page that the user sees (no group boxes, no Qt internals).
QList<QWidget*> visibleControls(QWidget* page)
{
    QList<QWidget*> controls;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the page did, so a control hidden by
        // the model is left out whatever the state of the windows above the page.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QGroupBox*>(w) || !w->isVisibleTo(page))
            continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QLineEdit*>(w) || qobject_cast<QFrame*>(w))
            controls << w;
    }
    return controls;
}

// A widget's own geometry is relative to its direct parent, perhaps a group box; mapping to the
// page makes rectangles from different parents comparable.
QRect rectIn(QWidget* w, QWidget* page)
{
    return QRect(w->mapTo(page, QPoint(0, 0)), w->size());
}

/// Every control lies inside the page, has at least the room it needs, and overlaps no other.
void expectOrderlyPage(QWidget* page, const std::string& where)
{
    const QList<QWidget*> controls = visibleControls(page);
    // Without controls the loop below would pass without checking anything.
    ASSERT_FALSE(controls.isEmpty()) << where;
    for (QWidget* w : controls) {
        const std::string name = where + " " + w->objectName().toStdString();
        const QRect r = rectIn(w, page);
        EXPECT_TRUE(page->rect().contains(r)) << name << " is cut off";
        const QSize needed = w->minimumSizeHint();
        EXPECT_GE(r.width(), needed.width()) << name << " is cramped";
        EXPECT_GE(r.height(), needed.height()) << name << " is cramped";
        for (QWidget* other : controls) {
            // A control nested in another, such as the line edit inside a spin box, overlaps it by
            // design. Every other pair must be disjoint.
            if (other != w && !w->isAncestorOf(other) && !other->isAncestorOf(w)) {
                EXPECT_FALSE(r.intersects(rectIn(other, page)))
                    << name << " overlaps " << other->objectName().toStdString();
            }
        }
    }
}

TEST_F(MainFormTest, ScreenshotsOfEveryDeviceTypeShowOrderlyPages)
{
    struct Case
    {
        int code;
        const char* outputPage;
    };
    // Together the rows show every page once at least.
    const std::vector<Case> cases = {
        {1, "TabSheetRelais1"}, {3, "TabSheetOpto1"},      {7, "TabSheetLED1"},
        {8, "TabSheetAnalog2"}, {9, "TabSheetTemperatur"}, {10, "TabSheetAnalog1"},
        {11, "TabSheetPiezo"},
    };
    // mkpath(".") creates the folder itself with its missing parents, and also succeeds when it
    // already exists.
    const QDir dir(QStringLiteral(KONFIG_BUILD_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Pictures of a scaled run get their own names: a ratio of 2 gives "@2x", so code 1 is saved
    // as mainform_1_<page>@2x.png beside the unscaled one.
    const QString scale = form.devicePixelRatio() == 1.0
                              ? QString()
                              : QStringLiteral("@%1x").arg(form.devicePixelRatio());
    for (const Case& c : cases) {
        layOut(c.code);
        // The pulse form of the relay shows its frequency test too.
        if (c.code == 1)
            model.userSetIndex("CB_relais_funktion", 1);
        form.redrawChartsNow();
        const int settings = model.index("ColorPanelOC1");
        // Two pages per type: the one the model holds as current after the layout, and the output
        // page of the row. A name missing from EditorPages gives index -1, which the visibility
        // check rejects.
        for (int page : {settings, static_cast<int>(EditorPages().indexOf(c.outputPage))}) {
            ASSERT_TRUE(pages()->isTabVisible(page)) << c.code << " " << page;
            pages()->setCurrentIndex(page);
            // Lets the page just selected receive its pending layout events before it is measured
            // and grabbed.
            QCoreApplication::processEvents();
            const std::string where =
                std::to_string(c.code) + " " + EditorPages()[page].toStdString();
            expectOrderlyPage(pages()->widget(page), where);

            const QPixmap shot = form.grab();
            ASSERT_FALSE(shot.isNull());
            const QString file = dir.filePath(
                QStringLiteral("mainform_%1_%2%3.png").arg(c.code).arg(EditorPages()[page], scale));
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
        }
    }
    // The layout fits the initial window: nothing grew it.
    EXPECT_EQ(form.size(), QSize(933, 663));
}

} // namespace
