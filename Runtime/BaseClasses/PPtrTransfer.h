#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/Transfer.h"

#include <algorithm>
#include <array>

// The stored form of references, the same for PPtr and LazyPtr. The class referred to must be complete.

namespace Vorna {

/// For the links that tie a hierarchy together: between a game object and its components, and to child transforms.
inline constexpr MetaFlags kOwnershipLink =
    MetaFlags::Hierarchy | MetaFlags::Dependency | MetaFlags::Structural | MetaFlags::Hidden;

/// "PPtr<", the class name and ">".
template <class T>
inline constexpr auto kReferenceTypeName = [] {
    constexpr std::string_view kPrefix = "PPtr<";
    std::array<char, kPrefix.size() + T::kClassName.size() + sizeof ">"> name{};
    *std::ranges::copy(T::kClassName, std::ranges::copy(kPrefix, name.begin()).out).out = '>';
    return name;
}();

template <class Reference, class T> struct ReferenceTraits {
    static constexpr size_t kMinimumStoredSize = 2 * sizeof(int32_t);

    static const char* GetTypeName() { return kReferenceTypeName<T>.data(); }
    template <class Visitor> static void Transfer(Reference& reference, Visitor& transfer)
    {
        int32_t instanceID = reference.GetInstanceID();
        if (transfer.TransferReference(instanceID))
            reference.SetInstanceID(instanceID);
    }
};

template <class T> struct TransferTraits<PPtr<T>> : ReferenceTraits<PPtr<T>, T> {};
template <class T> struct TransferTraits<LazyPtr<T>> : ReferenceTraits<LazyPtr<T>, T> {};

} // namespace Vorna
