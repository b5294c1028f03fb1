#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace windowchecks {

/// Labels, buttons and number boxes of `window` whose text does not fit or that stick out.
inline QStringList clippedControls(QWidget& window)
{
    QStringList clipped;
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!w->isVisibleTo(&window))
            continue;
        const auto* label = qobject_cast<QLabel*>(w);
        if (!label && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            continue;
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        bool fits = window.rect().contains(inWindow);
        if (label && label->wordWrap())
            fits = fits && w->height() >= w->heightForWidth(w->width());
        else
            fits = fits && w->width() >= w->sizeHint().width() &&
                   w->height() >= w->minimumSizeHint().height();
        if (!fits)
            clipped << w->objectName();
    }
    return clipped;
}

/// Keeps a picture of the window in the build tree's "screenshots" for a human eye; the name
/// gets "@2x" at 200 % scaling.
inline void saveShot(QWidget& window, const QString& name)
{
    const QDir dir(QStringLiteral(KONFIG_BUILD_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QPixmap image = window.grab();
    ASSERT_FALSE(image.isNull());
    const qreal ratio = image.devicePixelRatio();
    const QString suffix = ratio > 1.0 ? QStringLiteral("@%1x").arg(ratio) : QString();
    EXPECT_TRUE(image.save(dir.filePath(name + suffix + QStringLiteral(".png"))));
}

} // namespace windowchecks
