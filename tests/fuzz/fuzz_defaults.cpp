// Linked into every fuzz target. A small quarantine lets freed memory be reused soon: the
// default 256 MB per target made seven parallel targets fault in fresh pages all the time and
// run the machine out of memory. Ten frames of allocation stack still place a finding.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:malloc_context_size=10";
}
