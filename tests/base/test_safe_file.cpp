// Reading with a limit and replacing a file as a whole: what is read, what is refused, and that
// no failure at any step of a write leaves anything but the old file.

#include "base/safe_file.h"
#include "support/file_faults.h"
#include "support/test_marks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#ifndef Q_OS_WIN
#include <sys/mman.h>
#include <unistd.h>
#endif

/// Readable failure output for the outcome of a write in parts.
[[maybe_unused]] static void PrintTo(PartsOutcome outcome, std::ostream* os)
{
    const char* const names[] = {"Written", "Cancelled", "Failed"};
    *os << names[static_cast<int>(outcome)];
}

namespace {

class SafeFileTest : public ::testing::Test
{
  protected:
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    static std::string contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(none)";
    }

    QStringList entries(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }

    QTemporaryDir m_dir;
};
KONFIG_FILE_FAULT_SUITE(SafeFileTest);

} // namespace

TEST_F(SafeFileTest, ReadsARegularFileUpToTheLimit)
{
    const QByteArray atLimit(static_cast<qsizetype>(kMaxReadBytes), 'k');
    write(path("small.kez"), "[Prog]\n");
    write(path("empty.kez"), {});
    write(path("limit.kez"), atLimit);
    write(path("beyond.kez"), atLimit + 'x');
    ASSERT_TRUE(QDir().mkpath(path("folder.kez")));
    const QString tooLarge = QString::fromUtf8("Die Datei \"%1\" ist größer als 4 MiB");
    const struct
    {
        const char* file;
        std::optional<QByteArray> bytes;
        QString error; ///< %1: the file
    } cases[] = {
        {"small.kez", QByteArray("[Prog]\n"), {}},
        {"empty.kez", QByteArray(), {}},
        {"limit.kez", atLimit, {}},
        {"beyond.kez", std::nullopt, tooLarge},
        {"missing.kez", std::nullopt, QStringLiteral("Die Datei \"%1\" gibt es nicht")},
        {"folder.kez", std::nullopt, QString::fromUtf8("\"%1\" ist keine gewöhnliche Datei")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QString error = QStringLiteral("unset");
        const std::optional<QByteArray> read = ReadRegularFile(path(c.file), &error);
        ASSERT_EQ(read.has_value(), c.bytes.has_value());
        if (read) {
            EXPECT_TRUE(*read == *c.bytes);
            EXPECT_EQ(error, QStringLiteral("unset"));
            EXPECT_EQ(UnreadableFileReason(path(c.file)), QString());
        } else {
            const QString expected = c.error.arg(QDir::toNativeSeparators(path(c.file)));
            EXPECT_EQ(error.toStdString(), expected.toStdString());
            EXPECT_EQ(UnreadableFileReason(path(c.file)).toStdString(), expected.toStdString());
        }
    }
}

#ifndef Q_OS_WIN

namespace {

/// Many small mappings in this process, so that /proc/self/smaps, whose status says it is empty,
/// holds several MiB: a file with more in it than its size said when it was asked, as if it
/// had grown between the question and the read.
class ManyMappings
{
  public:
    explicit ManyMappings(long pairs) : m_page(sysconf(_SC_PAGESIZE)), m_length(2 * pairs * m_page)
    {
        void* start = mmap(nullptr, static_cast<std::size_t>(m_length), PROT_READ,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            return;
        m_start = static_cast<char*>(start);
        // Neighbours with other rights stay separate mappings, each with its own entry.
        for (long i = 1; i < 2 * pairs; i += 2)
            mprotect(m_start + i * m_page, static_cast<std::size_t>(m_page), PROT_NONE);
    }
    ~ManyMappings()
    {
        if (m_start)
            munmap(m_start, static_cast<std::size_t>(m_length));
    }
    ManyMappings(const ManyMappings&) = delete;
    ManyMappings& operator=(const ManyMappings&) = delete;

  private:
    long m_page;
    long m_length;
    char* m_start = nullptr;
};

} // namespace

TEST_F(SafeFileTest, AFileThatHoldsMoreThanItsSizeSaidIsNotRead)
{
    const QString grown = QStringLiteral("/proc/self/smaps");
    const ManyMappings mappings(10000);
    ASSERT_TRUE(QFileInfo(grown).isFile());
    ASSERT_LE(QFileInfo(grown).size(), kMaxReadBytes);
    QFile direct(grown);
    ASSERT_TRUE(direct.open(QIODevice::ReadOnly));
    ASSERT_GT(direct.readAll().size(), kMaxReadBytes) << "the mappings did not make it large";

    QString error;
    const std::optional<QByteArray> read = ReadRegularFile(grown, &error);
    EXPECT_FALSE(read.has_value()) << "read " << (read ? read->size() : 0) << " bytes";
    EXPECT_EQ(error.toStdString(),
              QString::fromUtf8("Die Datei \"%1\" ist größer als 4 MiB").arg(grown).toStdString());
}

#endif

TEST_F(SafeFileTest, AWriteReplacesTheWholeFileAndLeavesNothingBeside)
{
    for (const QByteArray& before : {QByteArray("-"), QByteArray("old and longer\n")}) {
        SCOPED_TRACE(before.toStdString());
        const QString target = path("target.kez");
        QFile::remove(target);
        if (before != "-")
            write(target, before);
        QString error;
        EXPECT_TRUE(WriteFileAtomically(target, "new\n", &error)) << error.toStdString();
        EXPECT_EQ(contents(target), "new\n");
        EXPECT_EQ(entries(m_dir.path()), QStringList{"target.kez"});

        // In parts: what every part said, in order.
        int calls = 0;
        EXPECT_EQ(WriteFileInParts(
                      target,
                      [&calls](QByteArray& part) {
                          part = QByteArray::number(++calls) + '\n';
                          return calls < 3 ? PartStep::More : PartStep::Last;
                      },
                      &error),
                  PartsOutcome::Written)
            << error.toStdString();
        EXPECT_EQ(contents(target), "1\n2\n3\n");
        EXPECT_EQ(entries(m_dir.path()), QStringList{"target.kez"});
    }
}

namespace {

enum class WriteFault {
    FullDisk,
    ReadOnlyFolder,
    TargetIsFolder,
    NoFolder,
    Fifo,
    NoName,
};

struct WriteFaultCase
{
    const char* name;
    WriteFault fault;
};

[[maybe_unused]] void PrintTo(const WriteFaultCase& row, std::ostream* os)
{
    *os << row.name;
}

class SafeFileWriteFault : public SafeFileTest, public ::testing::WithParamInterface<WriteFaultCase>
{
};
KONFIG_FILE_FAULT_SUITE(SafeFileWriteFault);

} // namespace

// Whatever stops a write, the old file stays as it was, nothing is left beside it, and the
// message names the file. In a folder where no file can be made, the file itself is never
// written in place (which would cut it short first, then fail on a full disk or a kill).
TEST_P(SafeFileWriteFault, LeavesTheOldFileAndSaysWhy)
{
    const QString folder = path("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString target = QDir(folder).filePath(QStringLiteral("target.kez"));
    const QByteArray old = "old contents\n";
    write(target, old);
    std::shared_ptr<void> fault;
    QString expected; // %1: the target
    switch (GetParam().fault) {
    case WriteFault::FullDisk:
        fault = std::make_shared<FileSizeLimit>();
        expected = QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: ");
        break;
    case WriteFault::ReadOnlyFolder: {
        auto locked = std::make_shared<ReadOnlyFolder>(folder);
        if (!locked->active())
            GTEST_SKIP() << "no folder can be made read-only here";
        fault = locked;
        expected = QString::fromUtf8("Die Datei \"%1\" wird nicht gespeichert: im Ordner \"%2\" "
                                     "kann keine temporäre Datei angelegt werden (")
                       .arg(QStringLiteral("%1"), QDir::toNativeSeparators(folder));
        break;
    }
    case WriteFault::TargetIsFolder:
        target = QDir(folder).filePath(QStringLiteral("folder.kez"));
        ASSERT_TRUE(QDir().mkpath(target));
        expected = QString::fromUtf8(
            "Die Datei \"%1\" kann nicht gespeichert werden: keine gewöhnliche Datei");
        break;
    case WriteFault::NoFolder:
        target = QDir(folder).filePath(QStringLiteral("missing/target.kez"));
        expected = QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: den Ordner "
                                  "\"%2\" gibt es nicht")
                       .arg(QStringLiteral("%1"),
                            QDir::toNativeSeparators(QDir(folder).filePath("missing")));
        break;
    case WriteFault::Fifo: {
        target = QDir(folder).filePath(QStringLiteral("fifo.kez"));
        auto fifo = std::make_shared<UnansweredFifo>(target);
        ASSERT_TRUE(fifo->made());
        fault = fifo;
        expected = QString::fromUtf8(
            "Die Datei \"%1\" kann nicht gespeichert werden: keine gewöhnliche Datei");
        break;
    }
    case WriteFault::NoName:
        target = folder + QLatin1Char('/');
        expected = QStringLiteral("Kein Dateiname angegeben");
        break;
    }
    const QStringList before = entries(folder);

    QString error;
    const bool written = WriteFileAtomically(target, "new\n", &error);
    fault.reset();
    EXPECT_FALSE(written);
    if (expected.contains(QLatin1String("%1")))
        expected = expected.arg(QDir::toNativeSeparators(target));
    EXPECT_TRUE(error.startsWith(expected)) << error.toStdString() << "\nexpected to start with\n"
                                            << expected.toStdString();
    EXPECT_EQ(contents(QDir(folder).filePath(QStringLiteral("target.kez"))), old.toStdString());
    EXPECT_EQ(entries(folder), before);
}
KONFIG_POSIX_ONLY_CASE(SafeFileWriteFault, LeavesTheOldFileAndSaysWhy, FullDisk);
KONFIG_POSIX_ONLY_CASE(SafeFileWriteFault, LeavesTheOldFileAndSaysWhy, Fifo);

INSTANTIATE_TEST_SUITE_P(
    Faults, SafeFileWriteFault,
    ::testing::Values(WriteFaultCase{"FullDisk", WriteFault::FullDisk},
                      WriteFaultCase{"ReadOnlyFolder", WriteFault::ReadOnlyFolder},
                      WriteFaultCase{"TargetIsFolder", WriteFault::TargetIsFolder},
                      WriteFaultCase{"NoFolder", WriteFault::NoFolder},
                      WriteFaultCase{"Fifo", WriteFault::Fifo},
                      WriteFaultCase{"NoName", WriteFault::NoName}),
    [](const ::testing::TestParamInfo<WriteFaultCase>& row) {
        return std::string(row.param.name);
    });

// A failure that shows only when the new file is put in place: the target became a folder
// while the parts were written, so the rename at the end fails.
TEST_F(SafeFileTest, AFailedCommitIsAFailureAndLeavesNothing)
{
    const QString target = path("target.kez");
    QString error;
    const PartsOutcome outcome = WriteFileInParts(
        target,
        [&target](QByteArray& part) {
            part = "all of it\n";
            QDir().mkpath(target);
            QFile(QDir(target).filePath(QStringLiteral("inside"))).open(QIODevice::WriteOnly);
            return PartStep::Last;
        },
        &error);
    EXPECT_EQ(outcome, PartsOutcome::Failed);
    const QString start = QStringLiteral("Die Datei \"%1\" kann nicht gespeichert werden: ")
                              .arg(QDir::toNativeSeparators(target));
    EXPECT_TRUE(error.startsWith(start)) << error.toStdString();
    EXPECT_GT(error.size(), start.size()) << "no reason given";
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(entries(m_dir.path()), QStringList{"target.kez"});
    EXPECT_EQ(entries(target), QStringList{"inside"});
}

// A producer that gives up leaves the old file and nothing else.
TEST_F(SafeFileTest, ACancelLeavesTheOldFile)
{
    const QString target = path("target.kez");
    write(target, "old\n");
    int calls = 0;
    QString error = QStringLiteral("unset");
    EXPECT_EQ(WriteFileInParts(
                  target,
                  [&calls](QByteArray& part) {
                      part = "part\n";
                      return ++calls < 3 ? PartStep::More : PartStep::Cancel;
                  },
                  &error),
              PartsOutcome::Cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(error, QStringLiteral("unset"));
    EXPECT_EQ(contents(target), "old\n");
    EXPECT_EQ(entries(m_dir.path()), QStringList{"target.kez"});
}
