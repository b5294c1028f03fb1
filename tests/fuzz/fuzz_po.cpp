#include "translation/po_catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// libgettextpo keeps a few bytes of every parse for the life of the process; those are the
// library's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libgettextpo\n";
}

// Because every parse leaks inside the library, libFuzzer would run a full leak scan after each
// input and fuzz at a sixteenth of the speed; the scan at exit still runs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> args(*argv, *argv + *argc);
    static char noLeakScanPerInput[] = "-detect_leaks=0";
    args.insert(args.begin() + 1, noLeakScanPerInput);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

namespace {

// The library reads only from a file: one in memory (/dev/shm) where that can be written, as a
// file system's truncate and write-back cost more than the parse, else one in the temporary
// folder. Without either the run ends: fuzzing nothing must not pass.
QTemporaryFile* openInputFile()
{
    const QString memory = QStringLiteral("/dev/shm");
    for (const QString& folder : {memory, QDir::tempPath()}) {
        if (folder == memory && !QFileInfo(memory).isDir())
            continue;
        auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/fuzz_po-XXXXXX.po"));
        if (file->open())
            return file.release();
    }
    std::fprintf(stderr,
                 "fuzz_po: no temporary file can be written, neither in /dev/shm nor in %s\n",
                 qPrintable(QDir::tempPath()));
    std::abort();
}

} // namespace

// Loads arbitrary bytes as a catalogue: it may be refused, but must neither crash nor end the
// process, and whatever loads must answer lookups.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryFile* const file = openInputFile();
    file->resize(0);
    file->seek(0);
    file->write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file->flush();

    PoCatalog catalog;
    if (catalog.load(file->fileName()).isEmpty()) {
        for (const PoEntry& entry : catalog.entries())
            if (catalog.translate(QString(), entry.msgid).isEmpty())
                __builtin_trap();
    }
    return 0;
}
