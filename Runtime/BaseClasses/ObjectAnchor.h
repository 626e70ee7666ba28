#pragma once

#include <cstddef>
#include <cstdint>

namespace Vorna {

class Object;

/// The record in front of every object in memory. It outlives the object for as long as a `LazyPtr` points at it, which
/// is how such a pointer learns that its target is gone, in whatever order objects are destroyed.
struct alignas(std::max_align_t) ObjectAnchor {
    int32_t instanceID = 0;
    uint32_t holders = 1; ///< The object itself, and each resolved `LazyPtr`.
    bool isAlive = true;

    static ObjectAnchor& Of(const void* object) { return static_cast<ObjectAnchor*>(const_cast<void*>(object))[-1]; }
    Object* GetObject() { return reinterpret_cast<Object*>(this + 1); }

    void Retain() { ++holders; }
    void Release()
    {
        if (--holders == 0)
            ::operator delete(this);
    }
};

} // namespace Vorna
