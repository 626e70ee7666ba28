#pragma once

#include "Runtime/Utilities/Flags.h"

#include <cstdint>

namespace Vorna {

/// Given to a visitor for a whole transfer. Classes read them with `GetFlags`.
enum class TransferOptions : uint32_t {
    None = 0,
    FileReferences = 0x1,     ///< References are stored as file and path ids, not as instance ids.
    OmitComponentLinks = 0x2, ///< Components leave out their game object, father, children and materials.
    MemoryCopy = 0x4,         ///< Copies one object into another through memory: lossy stored forms are left out.
    SerializedFile = 0x100,
    SwapBytes = 0x200,       ///< The stored data is big-endian.
    ComparisonTree = 0x2000, ///< The type tree is built to be compared with a stored one.
    LoaderThread = 0x800000,
    FileSpecific = 0x8000000, ///< Handed from a file to its objects; the visitors ignore it.
};
template <> inline constexpr bool kIsFlagEnum<TransferOptions> = true;

/// Given with each field, and inherited by the fields inside it.
enum class MetaFlags : uint32_t {
    None = 0,

    // What walks over references do with this one.
    NeverRemap = 0x2,
    ClearOnRequest = 0x4,  ///< Remapping clears it when asked to.
    Dependency = 0x40,     ///< Collecting an object's dependencies follows it.
    ClearIfOutside = 0x80, ///< Remapping clears it unless its target is among the remapped objects.

    // Layout; set by `Align`, never by hand.
    AlignAfter = 0x4000,
    ChildAligns = 0x8000, ///< The byte size leaves out padding somewhere below this field.

    // Hints that type trees carry and the player does not act on.
    Hidden = 0x1,
    ReadOnly = 0x10,
    Structural = 0x20,
    Toggle = 0x100,
    Simple = 0x800,
    Compact = 0x2000,
    Hierarchy = 0x10000,
    Derived = 0x40000,
};
template <> inline constexpr bool kIsFlagEnum<MetaFlags> = true;

} // namespace Vorna
