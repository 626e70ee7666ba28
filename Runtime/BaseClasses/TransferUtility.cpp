/*
 * Applies the serialization code of a single object to memory: saving it to bytes, loading it
 * back, describing its fields, and walking its references. Copying chains the write and the read
 * through one temporary buffer. The reference functions hand a functor to a PPtrWalker, which the
 * object's RemapReferences() passes over its references; one functor answers with replacement ids,
 * the other gathers ids and returns them unchanged.
 */
#include "Runtime/BaseClasses/TransferUtility.h"

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/ObjectStore.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

class RemapFunctor final : public PPtrFunctor {
public:
    RemapFunctor(RemapTable table, RemapOptions options) : m_Table(table), m_Options(options) {}

    // The order of the tests is the precedence: clearing marked references beats everything,
    // NeverRemap beats the table, and the table beats the remaining clearing rules. A result of 0
    // is an empty reference.
    int32_t operator()(int32_t instanceID, MetaFlags flags) override
    {
        if (HasAny(flags, MetaFlags::ClearOnRequest) && HasAny(m_Options, RemapOptions::ClearMarkedReferences))
            return 0;
        if (HasAny(flags, MetaFlags::NeverRemap))
            return instanceID;

        // Needs the table sorted by id. With ids 10 and 20, a search for 15 stops at 20, so the
        // match has to be confirmed before its replacement is used.
        const auto found = std::ranges::lower_bound(m_Table, instanceID, {}, &RemapTable::value_type::first);
        if (found != m_Table.end() && found->first == instanceID)
            return found->second;

        if (HasAny(flags, MetaFlags::ClearIfOutside))
            return 0;
        // Without an object store no id can be shown to belong to a file, so the reference is
        // cleared.
        if (HasAny(m_Options, RemapOptions::ClearRunTimeReferences))
            return GetObjectStore() && GetObjectStore()->BelongsToFile(instanceID) ? instanceID : 0;
        return instanceID;
    }

private:
    RemapTable m_Table;
    RemapOptions m_Options;
};

class DependencyCollector final : public PPtrFunctor {
public:
    explicit DependencyCollector(std::vector<int32_t>& found) : m_Found(found) {}

    int32_t operator()(int32_t instanceID, MetaFlags flags) override
    {
        if (HasAny(flags, MetaFlags::Dependency))
            m_Found.push_back(instanceID);
        return instanceID;
    }

private:
    std::vector<int32_t>& m_Found;
};

} // namespace

void WriteObjectToBytes(Object& object, std::vector<uint8_t>& bytes, TransferOptions options)
{
    bytes.clear();
    VectorCacher cacher(bytes);
    FastBinaryWrite writer(cacher, 0, options);
    object.WriteBinary(writer);
    const int32_t end = writer.End();
    // The writer's end position has to equal the bytes that reached the vector. The comparison is
    // sign-aware, so a negative position cannot pass for a large size.
    if (std::cmp_not_equal(end, bytes.size()))
        LogError("Error while writing serialized data.");
}

void ReadObjectFromBytes(Object& object, std::span<const uint8_t> bytes, TransferOptions options)
{
    SpanCacher cacher(bytes);
    FastBinaryRead<false> reader(cacher, {.size = std::ssize(bytes)}, options);
    object.ReadBinary(reader);
    reader.End();
    if (reader.IsCorrupted())
        LogError("Error while reading serialized data.");
}

void CopySerializedState(Object& source, Object& destination)
{
    std::vector<uint8_t> bytes;
    // Both directions take the same option, since the reader has to expect the layout that the
    // writer produced.
    WriteObjectToBytes(source, bytes, TransferOptions::MemoryCopy);
    ReadObjectFromBytes(destination, bytes, TransferOptions::MemoryCopy);
    destination.ClearReferences();
    destination.SetDirty();
    destination.OnAfterLoad(LoadMode::Copied);
}

void BuildObjectTypeTree(Object& object, TypeTree& tree, TransferOptions options)
{
    TypeTreeBuilder builder(tree, options, &object, GetClassInfo(object.GetClassID())->instanceSize);
    object.BuildTypeTree(builder);
}

const TypeTree* FindTypeTreeNodeByPath(const TypeTree& root, std::string_view path)
{
    // For "m_LocalPosition.x" the first call finds the child "m_LocalPosition" and searches it for
    // "x", which has no dot and ends the recursion. The result points into the given tree and
    // lives no longer than it.
    const size_t dot = path.find('.');
    const auto child = std::ranges::find(root.children, path.substr(0, dot), &TypeTree::name);
    if (child == root.children.end())
        return nullptr;
    return dot == std::string_view::npos ? &*child : FindTypeTreeNodeByPath(*child, path.substr(dot + 1));
}

void RemapObjectReferences(Object& object, RemapTable table, RemapOptions options)
{
    RemapFunctor functor(table, options);
    PPtrWalker walker(functor, PPtrWalker::Mode::WriteBack);
    object.RemapReferences(walker);
}

void CollectDependencies(Object& object, std::set<int32_t>& dependencies)
{
    // Loading may run scripts, so it waits until the walk over an object has ended.
    std::vector<int32_t> pending = {object.GetInstanceID()};
    // The collector appends to the very list that the loop below takes its work from.
    DependencyCollector collector(pending);
    PPtrWalker walker(collector, PPtrWalker::Mode::Observe);
    while (!pending.empty()) {
        const int32_t instanceID = pending.back();
        pending.pop_back();
        Object* dependency = InstanceIDToObject(instanceID);
        // An id without an object is left out of the set. A failed insert means the object was
        // visited before, which is what ends cycles.
        if (!dependency || !dependencies.insert(instanceID).second)
            continue;

        // An index rather than an iterator, because the walk can make the vector reallocate.
        // References A, B, C are appended in that order and reversed to C, B, A, so that A is
        // taken from the back first.
        const auto firstNew = std::ssize(pending);
        dependency->RemapReferences(walker);
        std::reverse(pending.begin() + firstNew, pending.end()); // Depth first, in field order.
    }
}

} // namespace Vorna
