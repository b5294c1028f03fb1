/*
 * Answers by resource type: an image request gets a QImage, any other type an empty string.
 */
#include "gui/widgets/rich_text_resources.h"

#include <QImage>
#include <QTextDocument>

QVariant UnloadedResource(int type)
{
    if (type == QTextDocument::ImageResource) {
        QImage none(1, 1, QImage::Format_ARGB32_Premultiplied);
        none.fill(Qt::transparent);
        return none;
    }
    return QString();
}
