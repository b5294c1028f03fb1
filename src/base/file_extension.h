#pragma once

#include <QLatin1String>
#include <QString>

/// The name a file chosen for saving is written under: `path` with `extension` (".zip", dot
/// included) appended unless the name already ends in it, in any case, so "Fehler.ZIP" stays
/// as it is while "Fehler" and "Fehler.txt" get it. (A .kez file follows its own rule, in which
/// case counts: WithKezExtension.)
QString WithExtension(const QString& path, QLatin1String extension);
