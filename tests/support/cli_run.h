#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

/// What one run of the built konfig-cli left behind.
struct CliRun
{
    int exitCode = -1; ///< -1 when it crashed or did not finish
    QStringList out;   ///< standard output, one entry per non-empty line
    QString text;      ///< standard output as written
    QString err;       ///< standard error, or "did not finish"
};

/// Runs a built program with `arguments` on the offscreen platform and waits for it, at most
/// `timeoutMs`. `prepare` may set up the process before it starts (limits, signals).
inline CliRun runProgram(const QString& program, const QStringList& arguments,
                         const std::function<void(QProcess&)>& prepare = {}, int timeoutMs = 60000)
{
    QProcess process;
    if (prepare)
        prepare(process);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    CliRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not finish");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.text = QString::fromUtf8(process.readAllStandardOutput());
    run.out = run.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline CliRun runCli(const QStringList& arguments,
                     const std::function<void(QProcess&)>& prepare = {}, int timeoutMs = 60000)
{
    return runProgram(QStringLiteral(KONFIG_CLI_PATH), arguments, prepare, timeoutMs);
}
