// LLVM 14's sanitizer runtime guesses the size of a block of dynamic TLS from the 16 bytes before
// it when the block starts 16 bytes past a page boundary (the layout of old glibc versions). This
// glibc takes such blocks from malloc, and there those bytes are AddressSanitizer's own chunk
// header: LeakSanitizer's scan at exit reads a wild range and ends with "Tracer caught signal 11".
// Which block lands there depends on everything allocated before it (in the suite, libjpeg's,
// which Qt's image plugin loads: on one machine and not on another), so this puts one there on
// purpose. It passes only while the sanitizer suite runs without that guess
// (ASAN_OPTIONS=intercept_tls_get_addr=0 in ./konfig).

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::uintptr_t kPage = 4096;
// ASan's chunk of an 8-byte block: its 16-byte header and the block rounded up to 16.
constexpr std::uintptr_t kChunk = 32;
constexpr int kMaxBlocks = 100000;

// Kept, so that they are no leak.
void* g_blocks[kMaxBlocks];

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dynamic_tls_canary LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "dynamic_tls_canary: %s\n", dlerror());
        return 2;
    }
    using Counters = unsigned* (*)();
    const auto counters = reinterpret_cast<Counters>(dlsym(library, "small_tls_counters"));
    if (counters == nullptr) {
        std::fprintf(stderr, "dynamic_tls_canary: %s\n", dlerror());
        return 2;
    }
    // Small blocks until the next one starts 16 bytes past a page boundary; then the library's
    // TLS, allocated on first use, is that one.
    for (int i = 0; i < kMaxBlocks; ++i) {
        g_blocks[i] = std::malloc(8);
        if ((reinterpret_cast<std::uintptr_t>(g_blocks[i]) + kChunk) % kPage == 16)
            break;
    }
    unsigned* block = counters();
    block[0] = 1;
    if (reinterpret_cast<std::uintptr_t>(block) % kPage != 16) {
        std::fprintf(stderr,
                     "dynamic_tls_canary: the TLS block is at %p, not 16 bytes past a page: the "
                     "allocator has changed and this check proves nothing until it is adapted\n",
                     static_cast<void*>(block));
        return 3;
    }
    std::printf("dynamic TLS block at %p; LeakSanitizer's scan at exit must survive it\n",
                static_cast<void*>(block));
    return 0;
}
