#pragma once

#include "Runtime/Mono/ScriptError.h"

#include <cstdint>

namespace Vorna {

/// Hands on an integer or an enum from a script, or raises System.ArgumentException when it is not from `first` to
/// `last`. `what` names it in the message.
template <class T> T CheckRange(T value, T first, T last, const char* what)
{
    if (value < first || value > last)
        RaiseSystemException("ArgumentException", "%d is not a valid %s.", static_cast<int32_t>(value), what);
    return value;
}

} // namespace Vorna
