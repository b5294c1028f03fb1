#pragma once

#include <QString>

class Texts;

/// "Über": the program's version, the Qt and hidapi versions and where the program keeps its
/// settings, history, report templates and language catalogues.
QString AboutText(const Texts& texts);

/// The short built-in help: the technician's workflows, as HTML.
QString HelpText(const Texts& texts);
