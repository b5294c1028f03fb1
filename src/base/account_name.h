#pragma once

#include <QString>

/// The name of the account the program runs under, as the system's user database gives it
/// (not $USER or %USERNAME%, which are unset in some sessions and can be set to anything);
/// empty when the system does not say.
QString AccountName();
