#pragma once

#include "Runtime/Mono/MonoTypes.h"

#include <type_traits>

namespace Vorna {

/// The player does not link the script runtime. These pointers bear the names of its functions and are called like
/// them; they are null except between `LoadMono` and `UnloadMono`. A thread that calls them must be attached.
inline namespace MonoFunctions {
#define MONO_FUNCTION(name, ...) inline std::add_pointer_t<__VA_ARGS__> name = nullptr;
#include "Runtime/Mono/MonoFunctions.inc"
#undef MONO_FUNCTION
} // namespace MonoFunctions

/// False in programs that only write game data.
inline bool IsMonoLoaded()
{
    return mono_jit_init != nullptr;
}

} // namespace Vorna
