#pragma once

#include <QString>

/// The program's version text in four-number form ("0.0.0.7" for this release).
QString GetFileVersion();
