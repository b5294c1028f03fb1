#pragma once

#include <QByteArray>
#include <QtGlobal>

/// A calibration value in tenths: v x 10 rounded to the nearest integer, ties to the even one.
qint16 TrimValue(double v);

/// The payload of a trim write: 'T', `sub`, then TrimValue(v) as signed 16-bit, low byte first.
QByteArray TrimPayload(char sub, double v);
