#pragma once

#include "Runtime/BaseClasses/ObjectAnchor.h"
#include "Runtime/BaseClasses/ObjectLookup.h"

#include <utility>

namespace Vorna {

/// A reference for the links that are followed all the time. It holds an instance id until its first use, and from then
/// on the object's address. It never dangles: once the target is destroyed it goes back to the id, which is null for a
/// run-time object and reloads one that was only unloaded. An id that cannot be loaded, or is no `T`, is forgotten.
/// Main thread only, once it is resolved.
///
/// It also is the cheap way to learn whether an object has survived a call into a script:
///     const LazyPtr<GameObject> self(this);  ...  if (!self.GetIfResolved()) return;
template <class T> class LazyPtr {
public:
    LazyPtr() = default;
    LazyPtr(T* object) : m_Word(object ? reinterpret_cast<uintptr_t>(&ObjectAnchor::Of(object)) : kNull) { Retain(); }
    LazyPtr(const LazyPtr& other) : m_Word(other.m_Word) { Retain(); }
    LazyPtr(LazyPtr&& other) noexcept : m_Word(std::exchange(other.m_Word, kNull)) {}
    ~LazyPtr() { Release(); }

    LazyPtr& operator=(LazyPtr other) noexcept
    {
        std::swap(m_Word, other.m_Word);
        return *this;
    }

    /// Loads nothing.
    int32_t GetInstanceID() const
    {
        return HoldsAnchor() ? GetAnchor().instanceID : static_cast<int32_t>(m_Word & ~kHoldsID);
    }

    void SetInstanceID(int32_t instanceID)
    {
        Release();
        m_Word = instanceID % 2 == 0 ? static_cast<uint32_t>(instanceID) | kHoldsID : kNull;
    }

    T* Get() const
    {
        if (HoldsAnchor() && GetAnchor().isAlive) [[likely]]
            return static_cast<T*>(GetAnchor().GetObject());
        return m_Word == kNull ? nullptr : Resolve();
    }

    /// Neither looks up nor loads: null unless this reference holds the address of a target that still lives.
    T* GetIfResolved() const
    {
        return HoldsAnchor() && GetAnchor().isAlive ? static_cast<T*>(GetAnchor().GetObject()) : nullptr;
    }

    /// Starts fetching the first `bytes` of the target and its anchor from memory, for a use that comes shortly.
    /// Loads nothing, and reads nothing of the target.
    void Prefetch(size_t bytes) const
    {
        constexpr size_t kCacheLineSize = 64;
        if (!HoldsAnchor())
            return;
        const auto* anchor = reinterpret_cast<const char*>(m_Word);
        const size_t end = sizeof(ObjectAnchor) + bytes;
        for (size_t offset = 0; offset < end; offset += kCacheLineSize)
            __builtin_prefetch(anchor + offset);
        __builtin_prefetch(anchor + end - 1);
    }

    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    // Instance ids and addresses are both even, which leaves the lowest bit to tell them apart.
    static constexpr uintptr_t kHoldsID = 1;
    static constexpr uintptr_t kNull = kHoldsID;

    bool HoldsAnchor() const { return (m_Word & kHoldsID) == 0; }
    ObjectAnchor& GetAnchor() const { return *reinterpret_cast<ObjectAnchor*>(m_Word); }

    void Retain() const
    {
        if (HoldsAnchor())
            GetAnchor().Retain();
    }

    void Release() const
    {
        if (HoldsAnchor())
            GetAnchor().Release();
    }

    [[gnu::noinline]] T* Resolve() const
    {
        const int32_t instanceID = GetInstanceID();
        Object* inMemory = FindObject(instanceID);
        // Waking a loaded object may run a script that moves or frees this very reference, so the next use stores it.
        if (Object* loaded = inMemory ? nullptr : LoadObjectByInstanceID(instanceID))
            return dynamic_pptr_cast<T*>(loaded);

        LazyPtr resolved(dynamic_pptr_cast<T*>(inMemory));
        std::swap(m_Word, resolved.m_Word);
        return GetIfResolved();
    }

    mutable uintptr_t m_Word = kNull;
};

} // namespace Vorna
