#pragma once

#include "Runtime/Serialize/TypeTree.h"

#include <optional>

// Type trees as the metadata of a serialized file holds them. `fileVersion` is that of the file's header.

namespace Vorna {

class BlockCacheReader;
class BlockCacheWriter;

/// Logs, and gives nothing, when the tree is cut short, too deep or too wide.
std::optional<TypeTree> ReadTypeTreeFromFile(BlockCacheReader& reader, int32_t fileVersion, bool swapBytes);

/// Little-endian, in the form of file versions 4 and later.
void WriteTypeTreeToFile(BlockCacheWriter& writer, const TypeTree& tree);

} // namespace Vorna
