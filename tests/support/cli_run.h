#pragma once

#include "support/test_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

/// What one run of the built konfig-cli left behind.
struct CliRun
{
    int exitCode = -1; ///< -1 when it crashed or did not finish
    QStringList out;   ///< standard output, one entry per non-empty line
    QString text;      ///< standard output as written
    QString err;       ///< standard error, or "did not finish: " and why
};

/// Runs a built program with `arguments` on the offscreen platform and waits for it, at most
/// `timeoutMs`. `prepare` may set up the process before it starts (limits, signals).
inline CliRun runProgram(const QString& program, const QStringList& arguments,
                         const std::function<void(QProcess&)>& prepare = {}, int timeoutMs = 60000,
                         const QHash<QString, QString>& extraEnvironment = {})
{
    QProcess process;
    if (prepare)
        prepare(process);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
    // The report helper's own choice there: the native platform, with the system's fonts.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
#else
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#endif
    // The tool keeps its history in the user's data folder; tests keep theirs apart.
    static const QTemporaryDir data;
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
        env.insert(it.key(), it.value());
    process.setProcessEnvironment(env);
    // Under Wine, a start among many parallel ones is now and then refused; that is the test
    // machine's, not the program's, so the start is tried again. A program that started is
    // never run twice.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (attempt > 0)
            QThread::msleep(200 * attempt);
        process.start(program, arguments);
        if (process.waitForStarted(30000) || process.error() != QProcess::FailedToStart)
            break;
    }
    CliRun run;
    if (!process.waitForFinished(timeoutMs)) {
        const QString why = process.errorString();
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not finish: ") + why;
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Windows' text-mode output ends lines with CR LF; the tests compare lines as on Linux.
    const auto lines = [](const QByteArray& bytes) {
        return QString::fromUtf8(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    run.text = lines(process.readAllStandardOutput());
    run.out = run.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = lines(process.readAllStandardError());
    return run;
}

inline CliRun runCli(const QStringList& arguments,
                     const std::function<void(QProcess&)>& prepare = {}, int timeoutMs = 60000)
{
    return runProgram(testsupport::builtFile(KONFIG_CLI_PATH), arguments, prepare, timeoutMs);
}

/// The same with more environment variables set for the run.
inline CliRun runCli(const QStringList& arguments, const QHash<QString, QString>& extraEnvironment)
{
    return runProgram(testsupport::builtFile(KONFIG_CLI_PATH), arguments, {}, 60000,
                      extraEnvironment);
}

/// Puts a built program into `folder` under its own file name (a hard link where the file
/// system allows, else a copy), for runs that look for files beside it. Its path, or nothing.
inline QString placeProgram(const QString& program, const QString& folder)
{
    const QString placed = QDir(folder).filePath(QFileInfo(program).fileName());
    if (!QDir().mkpath(folder))
        return QString();
#ifndef Q_OS_WIN
    if (::link(QFile::encodeName(program).constData(), QFile::encodeName(placed).constData()) == 0)
        return placed;
#endif
    return QFile::copy(program, placed) ? placed : QString();
}

/// konfig-cli and its helper with the widget layer, both into `folder`.
inline QString placeCli(const QString& folder)
{
    if (placeProgram(QStringLiteral(KONFIG_CLI_WIDGETS_PATH), folder).isEmpty())
        return QString();
    return placeProgram(QStringLiteral(KONFIG_CLI_PATH), folder);
}
