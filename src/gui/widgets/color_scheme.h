#pragma once

#include "shell/program_settings.h"

/// Puts the program's windows in the colours of `scheme`. Dark is the Fusion style with a dark
/// palette (the native Windows style draws its controls light whatever the palette says);
/// Light is the platform's own style and palette, or Fusion with a light one where the
/// platform is dark; System is whichever of the two the system is set to (on Windows the apps'
/// light/dark setting), and follows it when the system changes while the program runs. The charts
/// keep their white plot area and dark lines in both, as on paper. Needs the QApplication.
void ApplyColorScheme(ProgramSettings::ColorScheme scheme);

/// Whether the colours in force are the dark ones.
bool DarkColorsInForce();
