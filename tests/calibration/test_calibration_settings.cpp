/*
 * Checks that the calibration settings start from their defaults, survive a write and a read, and
 * are held to their spans when the store contains nonsense. The store is redirected to a temporary
 * folder before the first read.
 */
#include "base/user_settings.h"
#include "calibration/calibration_settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The per-user store in a fresh folder for the lifetime of the object.
class PrivateStore
{
  public:
    // QSettings::setPath affects only objects created afterwards, so this object has to exist
    // before anything opens the settings. m_dir is built before this body runs and is removed with
    // the object.
    PrivateStore()
    {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

  private:
    QTemporaryDir m_dir;
};

TEST(CalibrationSettings, KeptAndReadBackEachWithinItsSpan)
{
    const PrivateStore store;
    const CalibrationSettings defaults = CalibrationSettings::read();
    EXPECT_EQ(defaults.stability.windowMs, 30000);
    EXPECT_DOUBLE_EQ(defaults.stability.conductivityPercent, 0.2);
    EXPECT_DOUBLE_EQ(defaults.stability.temperatureK, 0.1);
    EXPECT_DOUBLE_EQ(defaults.cellTolerancePercent, 1.0);

    CalibrationSettings mine = defaults;
    mine.stability.windowMs = 45000;
    mine.stability.temperatureK = 0.05;
    mine.cellTolerancePercent = 0.5;
    mine.technician = QStringLiteral("M. Muster");
    mine.write();
    const CalibrationSettings back = CalibrationSettings::read();
    EXPECT_EQ(back.stability.windowMs, 45000);
    EXPECT_DOUBLE_EQ(back.stability.temperatureK, 0.05);
    EXPECT_DOUBLE_EQ(back.cellTolerancePercent, 0.5);
    EXPECT_EQ(back.technician, QStringLiteral("M. Muster"));

    // A value someone typed into the store is held to its span, text reads as the default.
    QSettings s = UserSettings();
    // The store counts in seconds, the criterion in milliseconds, hence the factor of 1000 in the
    // expectation below.
    s.setValue(QStringLiteral("calibration/stableSeconds"), 100000);
    s.setValue(QStringLiteral("calibration/tolerancePercent"), QStringLiteral("much"));
    s.setValue(QStringLiteral("calibration/stableTemperatureK"), -1);
    // Puts the pending values into the file before read() looks at the store.
    s.sync();
    const CalibrationSettings held = CalibrationSettings::read();
    EXPECT_EQ(held.stability.windowMs, CalibrationSettings::kStableSeconds.highest * 1000);
    EXPECT_DOUBLE_EQ(held.cellTolerancePercent, 1.0);
    EXPECT_DOUBLE_EQ(held.stability.temperatureK, CalibrationSettings::kStableKelvin.lowest);
}

} // namespace
