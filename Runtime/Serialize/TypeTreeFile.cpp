#include "Runtime/Serialize/TypeTreeFile.h"

#include "Runtime/Serialize/BlockCacheReader.h"
#include "Runtime/Serialize/BlockCacheWriter.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

constexpr int kMaxDepth = 50;
constexpr uint32_t kMaxChildren = 5000;
constexpr int32_t kVersionWithReservedWord = 2;
constexpr int32_t kVersionWithoutIndexAndFlags = 3;

struct NodeReader {
    BlockCacheReader& reader;
    int32_t fileVersion;
    bool swapBytes;

    template <class T = int32_t> T Read() { return reader.ReadValue<T>(swapBytes); }

    void ReadFields(TypeTree& node)
    {
        const bool hasIndexAndFlags = fileVersion != kVersionWithoutIndexAndFlags;
        node.typeName = reader.ReadTerminatedString();
        node.name = reader.ReadTerminatedString();
        node.byteSize = Read();
        if (fileVersion == kVersionWithReservedWord)
            Read();
        if (hasIndexAndFlags)
            node.index = Read();
        node.isArray = Read() != 0;
        node.version = Read();
        if (hasIndexAndFlags)
            node.metaFlags = Read<MetaFlags>();
    }

    bool ReadNode(TypeTree& node, int depth)
    {
        ReadFields(node);
        const auto childCount = Read<uint32_t>();
        if (depth > kMaxDepth || childCount > kMaxChildren || reader.IsCorrupted())
            return false;
        for (uint32_t i = 0; i < childCount; ++i) {
            if (!ReadNode(node.children.emplace_back(), depth + 1))
                return false;
        }
        return true;
    }
};

} // namespace

std::optional<TypeTree> ReadTypeTreeFromFile(BlockCacheReader& reader, int32_t fileVersion, bool swapBytes)
{
    TypeTree tree;
    if (NodeReader{reader, fileVersion, swapBytes}.ReadNode(tree, 1))
        return tree;
    LogError("Fatal error while reading file. Header is invalid!");
    return std::nullopt;
}

void WriteTypeTreeToFile(BlockCacheWriter& writer, const TypeTree& tree, int32_t fileVersion, bool swapBytes)
{
    const bool hasIndexAndFlags = fileVersion != kVersionWithoutIndexAndFlags;
    writer.WriteTerminatedString(tree.typeName);
    writer.WriteTerminatedString(tree.name);
    writer.WriteValue(tree.byteSize, swapBytes);
    if (fileVersion == kVersionWithReservedWord)
        writer.WriteZeros(sizeof(int32_t));
    if (hasIndexAndFlags)
        writer.WriteValue(tree.index, swapBytes);
    writer.WriteValue<int32_t>(tree.isArray, swapBytes);
    writer.WriteValue(tree.version, swapBytes);
    if (hasIndexAndFlags)
        writer.WriteValue(tree.metaFlags, swapBytes);
    writer.WriteValue(static_cast<int32_t>(tree.children.size()), swapBytes);
    for (const TypeTree& child : tree.children)
        WriteTypeTreeToFile(writer, child, fileVersion, swapBytes);
}

} // namespace Vorna
