#pragma once

#include <QColor>
#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

/// The colour in the middle of the picture a rich-text document holds for `source`, as the
/// document asks for it; invalid when it holds no picture.
inline QColor PictureColour(QTextDocument& document, const QString& source)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(source));
    QImage image = qvariant_cast<QImage>(resource);
    if (image.isNull())
        image.loadFromData(resource.toByteArray());
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}
