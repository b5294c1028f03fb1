#pragma once

#include <QString>

class FormBuilder;
class QGridLayout;
class QTabWidget;
class QWidget;

/// The ten settings pages of the configuration window, added to `tabs` in page order, every
/// control named as the editor model names it.
void buildSettingsPages(FormBuilder& b, QTabWidget* tabs);

namespace MainFormPages {

// Pages of the measuring settings.
void buildConfigPage(FormBuilder& b, QWidget* page);
void buildConfig1SPage(FormBuilder& b, QWidget* page);
void buildTemperaturePage(FormBuilder& b, QWidget* page);
void buildLedPage(FormBuilder& b, QWidget* page);
// Pages of the outputs.
void buildRelayPage(FormBuilder& b, QWidget* page);
/// `n` is 1 or 2.
void buildOptoPage(FormBuilder& b, QWidget* page, int n);
void buildSignallerPage(FormBuilder& b, QWidget* page);
void buildAnalogPage(FormBuilder& b, QWidget* page, int n);

/// One switch point in a grid row: caption, number box, unit label.
void addPointRow(FormBuilder& b, QGridLayout* grid, int row, const QString& labelName,
                 const char* caption, const QString& spinName, const QString& unitName);
/// One delay in a grid row: caption, text field, "Sekunden".
void addDelayRow(FormBuilder& b, QGridLayout* grid, int row, const QString& labelName,
                 const char* caption, const QString& editName, const QString& unitName);

} // namespace MainFormPages
