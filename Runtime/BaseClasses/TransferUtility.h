#pragma once

#include "Runtime/Serialize/TransferFlags.h"

#include <cstdint>
#include <set>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The transfer machinery applied to single objects in memory. Main thread only.

namespace Vorna {

class Object;
struct TypeTree;

/// Replaces what the vector held. Without options, references are written as instance ids.
void WriteObjectToBytes(Object& object, std::vector<uint8_t>& bytes, TransferOptions options = TransferOptions::None);
/// Too few bytes are logged, and the object keeps what was read. No after-load call is made.
void ReadObjectFromBytes(Object& object, std::span<const uint8_t> bytes,
                         TransferOptions options = TransferOptions::None);

/// Between objects of one class, exactly: nothing is packed on the way. Hide flags and the links of game objects and
/// components are not copied.
void CopySerializedState(Object& source, Object& destination);

void BuildObjectTypeTree(Object& object, TypeTree& tree, TransferOptions options = TransferOptions::None);
/// Follows field names joined by dots, such as "m_LocalPosition.x". Null when there is no such field.
const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, std::string_view path);

/// Pairs of an instance id and its replacement, sorted by the first.
using RemapTable = std::span<const std::pair<int32_t, int32_t>>;

enum class RemapOptions : uint32_t {
    None = 0,
    ClearRunTimeReferences = 0x1, ///< Those to objects that are neither in the table nor in a file.
    ClearMarkedReferences = 0x4,  ///< Those with `MetaFlags::ClearOnRequest`.
};
template <> inline constexpr bool kIsFlagEnum<RemapOptions> = true;

void RemapObjectReferences(Object& object, RemapTable table, RemapOptions options = RemapOptions::None);

/// Adds the object, and all that it reaches through references with `MetaFlags::Dependency`, loading them if need be.
/// An object that is in the set already is not followed.
void CollectDependencies(Object& object, std::set<int32_t>& dependencies);

} // namespace Vorna
