#pragma once

#include <QString>
#include <QtGlobal>

namespace testsupport {

/// The source folder the tests read shipped data from: KONFIG_SOURCE_DIR from the environment
/// when it is set (ctest sets the folder the tests were built from; tools/file_faults_as_user.sh
/// a copy that another user can read), else the folder they were built from.
inline QString sourceFolder()
{
    const QString set = qEnvironmentVariable("KONFIG_SOURCE_DIR");
    return set.isEmpty() ? QStringLiteral(KONFIG_SOURCE_DIR) : set;
}

/// A file the build made, such as a program, given where the build put it: the same file in
/// the build folder named by KONFIG_BUILD_DIR in the environment when that is another one.
inline QString builtFile(const char* builtPath)
{
    const QString path = QString::fromUtf8(builtPath);
    const QString built = QStringLiteral(KONFIG_BUILD_DIR);
    const QString set = qEnvironmentVariable("KONFIG_BUILD_DIR");
    if (set.isEmpty() || set == built || !path.startsWith(built + QLatin1Char('/')))
        return path;
    return set + path.mid(built.size());
}

} // namespace testsupport
