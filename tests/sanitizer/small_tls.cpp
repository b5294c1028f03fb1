// A library with a few bytes of thread-local storage: loaded with dlopen, they are a block of
// dynamic TLS that glibc allocates with malloc on first use.
namespace {
thread_local unsigned counters[2];
} // namespace

extern "C" unsigned* small_tls_counters()
{
    return counters;
}
