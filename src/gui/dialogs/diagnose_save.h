#pragma once

#include <QString>

class QWidget;
class Texts;
class Workbench;

/// "Diagnose speichern…": asks where (the user-messages file dialog), writes the diagnostic
/// bundle with a progress dialog over `parent`, and tells the technician where it went or why
/// it failed. Returns the file written; empty when cancelled or failed.
QString SaveDiagnosisInteractively(Workbench& bench, QWidget* parent);

/// Asks `texts` for every text of the action once, so the translation template lists them.
void AskDiagnoseTexts(const Texts& texts);
