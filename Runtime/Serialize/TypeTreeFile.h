#pragma once

#include "Runtime/Serialize/TypeTree.h"

#include <optional>

// Type trees as the metadata of a serialized file holds them. `fileVersion` is that of the file's header.

namespace Vorna {

class BlockCacheReader;
class BlockCacheWriter;

/// Logs, and gives nothing, when the tree is cut short, too deep or too wide.
std::optional<TypeTree> ReadTypeTreeFromFile(BlockCacheReader& reader, int32_t fileVersion, bool swapBytes);

/// The form of the nodes has not changed since version 4.
void WriteTypeTreeToFile(BlockCacheWriter& writer, const TypeTree& tree, int32_t fileVersion = 4,
                         bool swapBytes = false);

} // namespace Vorna
