/*
 * Reads an object whose stored layout may differ from that of its `Transfer`, guided by the stored
 * type tree. A stack of position records follows the nesting: `BeginTransfer` finds a child by
 * name in the innermost record, works out where it starts and pushes it, and the matching end pops
 * it. Values are read from the top record's position, so fields may be asked for in another order
 * than the stored one. Positions come from walking over the fields before, since arrays vary in
 * size.
 */
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"

#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/Log.h"

#include <array>
#include <limits>
#include <utility>

namespace Vorna {
namespace {

constexpr size_t kUsualNestingDepth = 8;

/// The fewest bytes that the field can take.
int64_t GetMinimumSize(const TypeTree& node)
{
    if (node.HasFixedSize())
        return node.byteSize;
    if (node.isArray)
        return sizeof(int32_t);
    // Padding is left out, so the sum is a lower bound: a 4-byte number and an array give 4 + 4 =
    // 8, the array counting only for its size.
    int64_t size = 0;
    for (const TypeTree& child : node.children)
        size += GetMinimumSize(child);
    // Keeps a count times this size from overflowing 64 bits, as both factors stay below 2^31.
    return std::min<int64_t>(size, std::numeric_limits<int32_t>::max());
}

/// Null when the node has no child beside the count.
const TypeTree* FindElementNode(const TypeTree& array)
{
    return array.children.size() > 1 ? &array.children.back() : nullptr;
}

} // namespace

SafeBinaryRead::SafeBinaryRead(const TypeTree& storedTree, BlockCacher& cacher, const StreamRange& range,
                               TransferOptions options, ReferenceMapper* mapper)
    : BinaryReadBase(cacher, range, options, mapper), m_OldBaseType(storedTree), m_ByteStart(range.position)
{
    m_Records.reserve(kUsualNestingDepth);
}

// Unless the result is `NotStored`, a record has been pushed, even for `OtherType`, and the caller
// must end it.
SafeBinaryRead::Match SafeBinaryRead::BeginTransfer(const char* name, const char* typeName)
{
    if (m_Records.empty()) {
        if (name != m_OldBaseType.name)
            LogError("name != m_OldBaseType->m_Name");
        PushRecord(m_OldBaseType, typeName, m_ByteStart);
        return Match::Readable;
    }

    PositionRecord& father = m_Records.back();
    const std::optional<size_t> index = FindChild(father, name);
    if (!index)
        return Match::NotStored;

    const TypeTree& node = father.node->children[*index];
    int64_t position = LocateChild(father, *index);
    // Child 0 is the array's count. If the last element began at 104 and holds a 4-byte count, 3
    // bytes and 1 of padding, the next is at 112.
    if (father.node->isArray && *index > 0) {
        // The one element node stands for the next element each time it is asked for.
        if (father.lastElementPosition)
            position = WalkStoredField(node, *father.lastElementPosition);
        father.lastElementPosition = position;
    }
    PushRecord(node, typeName, position);
    return IsReadableAs(node.typeName, typeName) ? Match::Readable : Match::OtherType;
}

bool SafeBinaryRead::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count, MetaFlags)
{
    if (BeginTransfer(name, typeName) == Match::NotStored)
        return false;

    m_Reader.SetPosition(m_Records.back().position);
    Transfer(AsSInt32(count), "size");
    const TypeTree* element = FindElementNode(*m_Records.back().node);
    if (!m_Reader.CheckCount(count, element ? GetMinimumSize(*element) : 0))
        count = 0;
    return true;
}

void SafeBinaryRead::TransferTypeless(TypelessBlock& block, const char* name, MetaFlags)
{
    block = {};
    if (!BeginArrayTransfer(name, "TypelessData", block.size))
        return;
    // Reading the count has left the reader right behind it, where the bytes start.
    block.position = m_Reader.GetPosition();
    if (!m_Reader.CheckRange(block.position, block.size))
        block.size = 0;
    EndArrayTransfer();
}

bool SafeBinaryRead::IsOldVersion(int32_t version) const
{
    // Looks at the record now on top, so a `Transfer` must ask while its own record is open. The
    // match is exact, not "this version or older".
    return m_Records.back().node->version == version;
}

// A field that is not stored keeps the value it had, as does one of another type that has no
// conversion.
void SafeBinaryRead::ReadField(void* field, const char* name, const char* typeName, const FieldReader& fieldReader)
{
    const Match match = BeginTransfer(name, typeName);
    if (match == Match::NotStored)
        return;
    ReadBegunField(field, match, fieldReader);
    EndTransfer();
}

void SafeBinaryRead::ReadBegunField(void* field, Match match, const FieldReader& fieldReader)
{
    if (match == Match::Readable)
        fieldReader.read(field, *this);
    else if (fieldReader.convert)
        fieldReader.convert(field, *this);
}

void SafeBinaryRead::ReadElements(void* elements, int32_t count, const char* typeName, const FieldReader& fieldReader)
{
    auto* element = static_cast<uint8_t*>(elements);
    for (int32_t i = 0; i < count && !IsCorrupted(); ++i, element += fieldReader.size) {
        const Match match = BeginTransfer("data", typeName);
        if (match == Match::NotStored)
            return;
        // All elements share one node, so what holds for this one holds for the rest, and the
        // search by name can stop.
        if (match == Match::Readable && m_Records.back().node->HasFixedStride()) {
            ReadFixedSizeElements(element, count - i, fieldReader);
            EndTransfer();
            return;
        }
        ReadBegunField(element, match, fieldReader);
        EndTransfer();
    }
}

/// With the first element begun, reads them all without another search.
void SafeBinaryRead::ReadFixedSizeElements(uint8_t* elements, int32_t count, const FieldReader& fieldReader)
{
    // A copy, because the loop below pops the record itself.
    const PositionRecord first = m_Records.back();
    const int64_t stride = first.node->byteSize;
    if (fieldReader.isPlainNumber && std::cmp_equal(stride, fieldReader.size) && (stride == 1 || !IsByteSwapped())) {
        m_Reader.SetPosition(first.position);
        m_Reader.Read(elements, count * fieldReader.size);
        return;
    }
    // A fresh record for each element makes the search for its children start over at its own
    // position: with the first at 104 and a stride of 12, the third is at 128. One record is left
    // for the caller to end.
    for (int32_t i = 0; i < count && !IsCorrupted(); ++i) {
        m_Records.pop_back();
        PushRecord(*first.node, first.wantedTypeName, first.position + i * stride);
        fieldReader.read(elements + i * fieldReader.size, *this);
    }
}

uint64_t SafeBinaryRead::ReadBits(size_t size)
{
    std::array<uint8_t, sizeof(uint64_t)> bytes{};
    m_Reader.SetPosition(m_Records.back().position);
    m_Reader.Read(bytes.data(), size);
    // Only the bytes that were read are reversed, which leaves the number in the low bytes: 01 02
    // becomes 02 01, which is 258.
    if (IsByteSwapped())
        std::reverse(bytes.begin(), bytes.begin() + size);
    return std::bit_cast<uint64_t>(bytes);
}

std::optional<uint64_t> SafeBinaryRead::ReadConvertedBits()
{
    const NumberType* stored = FindNumberType(m_Records.back().node->typeName);
    const NumberType* wanted = FindNumberType(m_Records.back().wantedTypeName);
    if (!stored || !wanted)
        return std::nullopt;
    return ConvertNumber(ReadBits(stored->size), *stored, *wanted);
}

void SafeBinaryRead::PushRecord(const TypeTree& node, const char* typeName, int64_t position)
{
    m_Records.push_back(
        {.node = &node, .wantedTypeName = typeName, .position = position, .lastChild = {.position = position}});
}

std::optional<size_t> SafeBinaryRead::FindChild(const PositionRecord& record, std::string_view name)
{
    const std::vector<TypeTree>& children = record.node->children;
    // Starts at the child found last, not behind it, because array elements ask for the same child
    // again and again. Fields asked for in stored order are found without going back to the first.
    for (size_t i = record.lastChild.index; i < children.size(); ++i) {
        if (children[i].name == name)
            return i;
    }
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].name == name || IsFormerFieldName(record.wantedTypeName, children[i].name, name))
            return i;
    }
    return std::nullopt;
}

int64_t SafeBinaryRead::LocateChild(PositionRecord& record, size_t index)
{
    Place& child = record.lastChild;
    // Sizes can only be added up going forward, so a step back starts over: from child 5 to child
    // 2, children 0 and 1 are walked again.
    if (index < child.index)
        child = {.position = record.position};
    for (; child.index < index; ++child.index)
        child.position = WalkStoredField(record.node->children[child.index], child.position);
    return child.position;
}

/// Where the field that starts at `position` ends. Of its bytes, only array counts are read.
int64_t SafeBinaryRead::WalkStoredField(const TypeTree& node, int64_t position)
{
    if (node.HasFixedSize()) {
        position += node.byteSize;
    } else if (node.isArray) {
        position = WalkStoredArray(node, position);
    } else {
        for (const TypeTree& child : node.children)
            position = WalkStoredField(child, position);
    }
    return node.AlignsAfter() ? m_Reader.AlignPosition(position) : position;
}

int64_t SafeBinaryRead::WalkStoredArray(const TypeTree& array, int64_t position)
{
    m_Reader.SetPosition(position);
    const auto count = m_Reader.ReadValue<int32_t>(IsByteSwapped());
    position += sizeof count;

    const TypeTree* element = FindElementNode(array);
    if (!element || count == 0)
        return position;
    const int64_t minimumSize = GetMinimumSize(*element);
    // A negative count is not multiplied, as a minimum size of 0 would turn it into 0 and hide it
    // from the check.
    if (!m_Reader.CheckRange(position, count < 0 ? count : count * minimumSize))
        return position;
    if (element->HasFixedStride())
        return position + count * minimumSize;

    // Elements without bytes can only align, and once is as good as any number of times.
    const int32_t steps = minimumSize == 0 ? 1 : count;
    for (int32_t i = 0; i < steps && !IsCorrupted(); ++i)
        position = WalkStoredField(*element, position);
    return position;
}

} // namespace Vorna
