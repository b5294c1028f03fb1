#include "translation/po_catalog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstddef>
#include <cstdint>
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

// Loads arbitrary bytes as a catalogue: it may be refused, but must neither crash nor end the
// process, and whatever loads must answer lookups.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The library reads only from a file: one in memory (/dev/shm) where there is one, as a
    // file system's truncate and write-back cost more than the parse.
    static QTemporaryFile* file = [] {
        auto* f = QFileInfo(QStringLiteral("/dev/shm")).isDir()
                      ? new QTemporaryFile(QStringLiteral("/dev/shm/fuzz_po-XXXXXX.po"))
                      : new QTemporaryFile();
        return f->open() ? f : nullptr;
    }();
    if (file == nullptr)
        return 0;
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
