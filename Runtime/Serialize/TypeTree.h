#pragma once

#include "Runtime/Serialize/TransferFlags.h"

#include <string>
#include <vector>

namespace Vorna {

/// Describes the stored layout of one field, and through its children of everything inside it. The root describes a
/// whole object. An array node has two children: the count "size", and "data", which stands for every element.
struct TypeTree {
    static constexpr int32_t kVariableSize = -1;
    static constexpr int32_t kNoOffset = -1;

    std::vector<TypeTree> children;
    std::string typeName;
    std::string name;
    int32_t byteSize = kVariableSize; ///< Without padding; variable when an array lies inside.
    int32_t index = -1;               ///< Counts the whole tree in pre-order.
    bool isArray = false;
    int32_t version = 1;
    MetaFlags metaFlags = MetaFlags::None;

    // Only in a tree that was built from a live object.
    int32_t byteOffset = kNoOffset; ///< From the start of the object, for fields that lie inside it.
    void* directPointer = nullptr;  ///< Where the field lay; that may have been a temporary.

    /// Whether `byteSize` is all that the field takes, padding after it aside.
    bool HasFixedSize() const { return byteSize >= 0 && !HasAny(metaFlags, MetaFlags::ChildAligns); }
    bool AlignsAfter() const { return HasAny(metaFlags, MetaFlags::AlignAfter); }
    /// Whether the elements of an array of this lie `byteSize` apart.
    bool HasFixedStride() const { return HasFixedSize() && !AlignsAfter(); }
};

/// Whether data that one tree describes can be read in the exact layout of the other: names, types, sizes, versions and
/// alignment agree throughout. Nothing else is compared.
bool HaveSameLayout(const TypeTree& a, const TypeTree& b);

} // namespace Vorna
