// A C name, exported unmangled, lets it be looked up as "Triple".
extern "C" [[gnu::visibility("default")]] int Triple(int value)
{
    return 3 * value;
}
