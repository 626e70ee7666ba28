#pragma once

#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Serialize/TypeTree.h"

// Runs a visitor over any value, or over a function that stands in for a class's `Transfer`.

namespace Vorna {

using Bytes = std::vector<uint8_t>;

/// A reference, reduced to its instance id.
struct Link {
    static constexpr const char* kTypeName = "PPtr<Thing>";
    int32_t id = 0;

    auto operator<=>(const Link&) const = default;
    template <class Visitor> void Transfer(Visitor& transfer) { transfer.TransferReference(id); }
};

/// A record whose fields are whatever the function transfers.
template <class Function> struct Fields {
    static constexpr const char* kTypeName = "Thing";
    Function function;

    template <class Visitor> void Transfer(Visitor& transfer) { function(transfer); }
};

template <class T> Bytes Write(T&& value, TransferOptions options = {}, ReferenceMapper* mapper = nullptr)
{
    Bytes bytes;
    VectorCacher cacher(bytes);
    FastBinaryWrite writer(cacher, 0, options, mapper);
    writer.Transfer(value, "Base");
    writer.End();
    return bytes;
}

template <class T> TypeTree Describe(T&& value)
{
    TypeTree tree;
    TypeTreeBuilder(tree, {}, &value, sizeof value).Transfer(value, "Base");
    return tree;
}

/// Whether the bytes were sound and all were used.
template <bool Swap = false, class T>
bool ReadFast(T&& value, std::span<const uint8_t> bytes, TransferOptions options = {},
              ReferenceMapper* mapper = nullptr)
{
    SpanCacher cacher(bytes);
    FastBinaryRead<Swap> reader(cacher, {.size = std::ssize(bytes)}, options, mapper);
    reader.Transfer(value, "Base");
    return reader.End() == std::ssize(bytes) && !reader.IsCorrupted();
}

/// Whether the bytes were sound.
template <class T>
bool ReadSafe(T&& value, const TypeTree& tree, std::span<const uint8_t> bytes, TransferOptions options = {},
              ReferenceMapper* mapper = nullptr)
{
    SpanCacher cacher(bytes);
    SafeBinaryRead reader(tree, cacher, {.size = std::ssize(bytes)}, options, mapper);
    reader.Transfer(value, "Base");
    reader.End();
    return !reader.IsCorrupted();
}

/// Reads into an engine object what its class, stored under that name, held as the function transfers: a file of an
/// older layout.
template <class Function, class Object> void ReadStoredFields(const char* className, Function function, Object& object)
{
    Fields stored{function};
    TypeTree tree;
    TypeTreeBuilder(tree, {}, &stored, sizeof stored).TransferRoot(stored, className);
    const Bytes bytes = Write(stored);
    SpanCacher cacher(bytes);
    SafeBinaryRead reader(tree, cacher, {.size = std::ssize(bytes)}, {}, nullptr);
    object.ReadSafe(reader);
    reader.End();
}

/// Stores one value and reads it tolerantly into another.
template <class Stored, class Wanted> bool Migrate(Stored&& stored, Wanted&& wanted)
{
    return ReadSafe(wanted, Describe(stored), Write(stored));
}

} // namespace Vorna
