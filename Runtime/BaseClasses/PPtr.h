#pragma once

#include "Runtime/BaseClasses/ObjectLookup.h"

#include <compare>

namespace Vorna {

/// A reference to an engine object by its instance id. Each use looks the object up and loads it if need be; the result
/// is null when the object is gone, cannot be loaded, or is no `T`. Main thread only.
/// `T` may be incomplete where the reference is only stored, copied or compared with another.
template <class T> class PPtr {
public:
    constexpr PPtr() = default;
    constexpr PPtr(std::nullptr_t) {}
    template <std::same_as<int32_t> ID> constexpr explicit PPtr(ID instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}
    template <class Derived>
        requires(!std::is_same_v<Derived, T> && std::is_convertible_v<Derived*, T*>)
    constexpr PPtr(PPtr<Derived> other) : m_InstanceID(other.GetInstanceID())
    {
    }

    constexpr int32_t GetInstanceID() const { return m_InstanceID; }
    constexpr void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }

    T* Get() const { return dynamic_instanceID_cast<T*>(m_InstanceID); }
    /// Null, too, when the object is not in memory.
    T* GetIfLoaded() const { return dynamic_pptr_cast<T*>(FindObject(m_InstanceID)); }

    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool IsValid() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    /// References compare by id, and load nothing.
    friend constexpr bool operator==(const PPtr&, const PPtr&) = default;
    friend constexpr auto operator<=>(const PPtr&, const PPtr&) = default;
    template <class U> bool operator==(U* object) const { return *this == PPtr(object); }
    bool operator==(std::nullptr_t) const { return IsNull(); }

private:
    int32_t m_InstanceID = 0;
};

} // namespace Vorna
