#pragma once

#include <QSqlDatabase>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

/// Whether Qt's SQLite driver is there. The tests that keep a history assert it first, so that
/// without the driver they fail with this reason instead of on what a history that cannot be
/// opened leaves undone.
inline ::testing::AssertionResult SqliteDriverInstalled()
{
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Qt's SQLite driver (QSQLITE) is not installed (on Debian: libqt6sql6-sqlite); "
              "the history cannot be kept";
}

} // namespace testsupport
