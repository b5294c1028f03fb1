#pragma once

#include <QVariant>

/// What a rich-text document is given for a resource (a picture, a style sheet) it may not
/// load: a transparent one-pixel picture, or an empty style sheet. Never nothing: for a
/// resource that comes back empty Qt reads the file of that name itself.
QVariant UnloadedResource(int type);
