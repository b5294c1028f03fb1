#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <QtGlobal>

#ifdef Q_OS_WIN
// The faults below are made with POSIX means (a file size limit, a mode or an immutable
// folder, a FIFO); Windows has none of them. The tests that use these are discovered with the
// label linux_only in the Windows build (tests/CMakeLists.txt) and fail here if run anyway.

inline void limitChildFileSizeTo(QProcess&, qint64)
{
    ADD_FAILURE() << "no file size limit for a child process on Windows";
}

inline void limitChildFileSize(QProcess& process)
{
    limitChildFileSizeTo(process, 0);
}

class FileSizeLimit
{
  public:
    explicit FileSizeLimit(qint64 = 0) { ADD_FAILURE() << "no file size limit on Windows"; }
};

class ReadOnlyFolder
{
  public:
    explicit ReadOnlyFolder(const QString&) {}
    bool active() const { return false; }
};

class UnansweredFifo
{
  public:
    explicit UnansweredFifo(const QString&) {}
    bool made() const { return false; }
};

class ReadOnlyFile
{
  public:
    explicit ReadOnlyFile(const QString&) {}
    bool active() const { return false; }
};

#else

#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

/// Lets no file grow beyond `bytes` (RLIMIT_FSIZE, SIGXFSZ ignored) in a child process, as on
/// a full disk, without mounting anything and for any user: a write across the limit is
/// written in part, the next fails with EFBIG.
inline void limitChildFileSizeTo(QProcess& process, qint64 bytes)
{
    process.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{static_cast<rlim_t>(bytes), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &none);
    });
}

/// Lets no file grow at all in a child process: every write into a file fails.
inline void limitChildFileSize(QProcess& process)
{
    limitChildFileSizeTo(process, 0);
}

/// The same in this process for the guard's lifetime.
class FileSizeLimit
{
  public:
    explicit FileSizeLimit(qint64 bytes = 0)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{static_cast<rlim_t>(bytes), m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

/// Makes a file or folder unwritable for the guard's lifetime. Root ignores permissions, so
/// for root it is made immutable (chattr +i); otherwise it gets `mode`. Derived guards say
/// whether it worked.
class Unwritable
{
  public:
    Unwritable(const QString& path, mode_t mode, mode_t restore) : m_path(path), m_restore(restore)
    {
        if (geteuid() == 0)
            m_chattr = QProcess::execute(QStringLiteral("chattr"), {"+i", path}) == 0;
        else
            chmod(QFile::encodeName(path).constData(), mode);
    }
    ~Unwritable()
    {
        if (m_chattr)
            QProcess::execute(QStringLiteral("chattr"), {"-i", m_path});
        chmod(QFile::encodeName(m_path).constData(), m_restore);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    /// false where neither works (skip the test then).
    bool active() const { return m_active; }

  protected:
    bool m_active = false;

  private:
    QString m_path;
    mode_t m_restore;
    bool m_chattr = false;
};

/// A folder in which no file can be created while files in it stay writable (mode 0555).
class ReadOnlyFolder : public Unwritable
{
  public:
    explicit ReadOnlyFolder(const QString& path) : Unwritable(path, 0555, 0755)
    {
        QFile probe(QDir(path).filePath(QStringLiteral("probe")));
        m_active = !probe.open(QIODevice::WriteOnly);
        if (!m_active)
            probe.remove();
    }
};

/// A file that can be read but not written (mode 0444).
class ReadOnlyFile : public Unwritable
{
  public:
    explicit ReadOnlyFile(const QString& path) : Unwritable(path, 0444, 0644)
    {
        QFile probe(path);
        m_active = !probe.open(QIODevice::ReadWrite);
    }
};

/// A FIFO without a writer. Should the code under test open and block on it, a writer opens
/// and closes it after `bound` so the read ends and the test fails instead of hanging.
class UnansweredFifo
{
  public:
    explicit UnansweredFifo(const QString& path,
                            std::chrono::seconds bound = std::chrono::seconds(20))
        : m_path(QFile::encodeName(path))
    {
        m_made = mkfifo(m_path.constData(), 0600) == 0;
        m_watchdog = std::thread([this, bound] {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, bound, [this] { return m_done; }))
                return;
            ADD_FAILURE() << "the FIFO " << m_path.constData() << " was opened and waited on";
            const int fd = open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        });
    }
    ~UnansweredFifo()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_watchdog.join();
    }
    UnansweredFifo(const UnansweredFifo&) = delete;
    UnansweredFifo& operator=(const UnansweredFifo&) = delete;

    bool made() const { return m_made; }

  private:
    QByteArray m_path;
    bool m_made = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watchdog;
};

#endif
