#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace benchprocess {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

/// konfig-cli beside the benchmark's folder, as the build lays them out.
inline QString cliPath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -3) +
           QStringLiteral("/konfig-cli");
}

/// The peak resident set of a running process (VmHWM) in MiB; 0 when it cannot be read.
inline double peakResidentMiB(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

/// One run of a program, timed from outside: from the spawn to the exit, to the first line it
/// wrote, and its largest resident set (as last seen while it wrote: wait4's figure would
/// count this process's own pages, which the child shares until it executes).
struct Run
{
    bool exited = false; ///< started, ended normally
    int exitCode = -1;
    double wallMs = 0;
    double firstLineMs = -1; ///< -1: it wrote no line
    double peakMiB = 0;      ///< peak resident set while it wrote its output (0: none seen)
    qint64 lines = 0;
};

/// Runs `program` with `arguments` and `environment` added to this process's, reading its
/// standard output as it comes (and throwing it away).
inline Run run(const QString& program, const QStringList& arguments,
               const QList<QByteArray>& environment = {})
{
    Run result;
    const QByteArray path = program.toLocal8Bit();
    std::vector<QByteArray> args{path};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    QList<QByteArray> envs = environment;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        if (std::none_of(environment.begin(), environment.end(),
                         [&name](const QByteArray& o) { return o.startsWith(name); }))
            envs << entry;
    }
    std::vector<char*> envp;
    for (QByteArray& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int spawned =
        posix_spawn(&pid, path.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        const qint64 newLines = std::count(buffer, buffer + n, '\n');
        if (newLines > 0 && result.lines == 0)
            result.firstLineMs = Ms(Clock::now() - start).count();
        result.lines += newLines;
        result.peakMiB = std::max(result.peakMiB, peakResidentMiB(pid));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.wallMs = Ms(Clock::now() - start).count();
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    return result;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace benchprocess
