// Linked into every fuzz target. A small quarantine lets freed memory be reused soon: the
// default 256 MB per target made seven parallel targets fault in fresh pages all the time and
// run the machine out of memory. Filling every allocation and recording deep allocation stacks
// cost a third of each run; a finding's input is rerun with full reports when it is examined.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16:malloc_context_size=2:max_malloc_fill_size=0";
}
