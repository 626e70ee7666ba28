// Read by the sanitizers when a test program starts.

extern "C" [[gnu::used, gnu::visibility("default")]] const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
