#pragma once

#include <memory>

namespace Vorna {

template <auto Free> struct FreeWith {
    void operator()(auto* object) const { Free(object); }
};

/// Owns what a C library made, given the function that frees it.
template <class T, auto Free> using Owned = std::unique_ptr<T, FreeWith<Free>>;

} // namespace Vorna
