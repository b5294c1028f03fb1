#pragma once

#include <QList>
#include <QPair>
#include <QString>

/// The two-letter codes of ISO 639-1 with the languages' English names, in code order.
const QList<QPair<QString, QString>>& Iso639Languages();

/// English name of a two-letter code, compared in lower case; "yy" and any code not in the
/// table give "Unknown".
QString Iso639EnglishName(const QString& code);
