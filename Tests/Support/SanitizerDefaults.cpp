// Read by the sanitizers when a test program starts.

extern "C" [[gnu::used, gnu::visibility("default")]] const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}

// The sound library mixes on threads of its own and is built without the thread sanitizer, which therefore cannot see
// how those threads and its callers hand over its buffers.
extern "C" [[gnu::used, gnu::visibility("default")]] const char* __tsan_default_suppressions()
{
    return "race:libopenal.so\n";
}
