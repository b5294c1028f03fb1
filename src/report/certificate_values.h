#pragma once

#include "calibration/calibration_record.h"

#include <QString>
#include <QStringList>

#include <span>

class Texts;

/// One variable of the calibration certificate, with a one-line German description for the
/// designer's list.
struct CertificateVariable
{
    const char* name;
    const char* description;
    QString (*value)(const CalibrationRecord& record, const Texts& texts);
};

/// Every variable the certificate template may use, in the order the designer lists them.
std::span<const CertificateVariable> CertificateVariables();

/// The text a certificate variable prints for `record`; an unknown name prints "Var n/f:" and
/// the name in double quotes, as in the configuration report.
QString CertificateValue(const QString& name, const CalibrationRecord& record, const Texts& texts);

/// The certificate templates in search order: calibration_<code>.lrf, then calibration.lrf.
QStringList CertificateTemplateNames(const QString& languageCode);
