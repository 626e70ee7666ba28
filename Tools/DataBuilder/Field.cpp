/*
 * Carries engine values into an editable tree and from there into file bytes. A type tree first
 * shapes an empty field, and the bytes written for the value then fill it through Read. Edits look
 * a node up by path and convert the new value to the type already stored there, so the layout
 * stays as it was. Write walks the tree in the order in which Read filled it, and BuildTypeTree
 * describes the layout from the same nodes, which keeps bytes and description in step.
 */
#include "Tools/DataBuilder/Field.h"

#include "Runtime/BaseClasses/TransferUtility.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Vorna {
namespace {

TypeTree DescribeWord(std::string_view name)
{
    return {.typeName = kSInt32TypeName, .name = std::string(name), .byteSize = sizeof(int32_t)};
}

// The counter is shared by the whole recursion, so nodes are numbered with each parent ahead of
// its children: a record of x and y gives 0, 1 and 2.
void NumberNodes(TypeTree& node, int32_t& nextIndex)
{
    node.index = nextIndex++;
    for (TypeTree& child : node.children)
        NumberNodes(child, nextIndex);
}

// Missing high bytes stay zero: the single byte 0xFF, loaded as an int64_t, gives 255 and not -1.
// GetNumber restores the sign.
template <class T> T Load(const std::string& bytes)
{
    T value{};
    std::memcpy(&value, bytes.data(), std::min(sizeof value, bytes.size()));
    return value;
}

// The field keeps its width, so a wider value loses its high bytes: 300 stored into one byte
// leaves 44.
template <class T> void Store(std::string& bytes, T value)
{
    std::memcpy(bytes.data(), &value, std::min(sizeof value, bytes.size()));
}

} // namespace

void FailToBuild(std::string_view problem)
{
    std::fprintf(stderr, "Cannot build the game data: %s\n", std::string(problem).c_str());
    std::abort();
}

void Field::Fail(std::string_view problem) const
{
    FailToBuild("'" + m_Name + "' (" + m_TypeName + ") " + std::string(problem));
}

// The order of the tests matters. A reference has child nodes for its two words, and would pass
// for a record if its type name were not tested first. A childless node without a size becomes an
// empty record.
Field::Field(const TypeTree& type)
    : m_Name(type.name), m_TypeName(type.typeName), m_Version(type.version), m_Flags(type.metaFlags)
{
    if (type.isArray) {
        m_Kind = Kind::Array;
        // The last child describes an element, the one before it the count. The field is made here
        // and then moved, because make_shared cannot call the private constructor.
        m_Element = std::make_shared<Field>(Field(type.children.back()));
    } else if (m_TypeName.starts_with("PPtr<")) {
        m_Kind = Kind::Reference;
    } else if (type.children.empty() && type.byteSize > 0) {
        m_Kind = Kind::Number;
        m_Bytes.resize(type.byteSize);
    } else {
        for (const TypeTree& child : type.children)
            m_Children.push_back(Field(child));
    }
}

// The bytes must be used up exactly. A remainder means that the value's transfer and its type tree
// disagree, and later edits would land in the wrong places.
Field::Field(const TypeTree& type, std::span<const uint8_t> bytes) : Field(type)
{
    SpanCacher cacher(bytes);
    BlockCacheReader reader(cacher);
    Read(reader);
    if (reader.IsCorrupted() || reader.GetBytesLeft() != 0)
        Fail("writes other bytes than its type tree describes");
}

// References still hold instance ids afterwards; they become file and path ids only when Write
// resolves them.
Field Field::FromObject(Object& object)
{
    TypeTree type;
    BuildObjectTypeTree(object, type, TransferOptions::SerializedFile);
    std::vector<uint8_t> bytes;
    WriteObjectToBytes(object, bytes, TransferOptions::SerializedFile);
    return Field(type, bytes);
}

Field Field::Record(std::string_view name, std::string_view typeName, std::vector<Field> fields, int32_t version)
{
    Field record(TypeTree{.typeName = std::string(typeName), .name = std::string(name), .version = version});
    record.m_Children = std::move(fields);
    return record;
}

// The array is the only child of the outer record, which is how FindArray recognizes a container.
Field Field::Container(std::string_view name, std::string_view typeName, Field element)
{
    element.m_Name = "data";
    Field array = Record("Array", "Array", {});
    array.m_Kind = Kind::Array;
    array.m_Element = std::make_shared<Field>(std::move(element));
    return Record(name, typeName, {array});
}

Field Field::Typeless(std::string_view name, std::span<const uint8_t> bytes)
{
    // Borrows the array of a temporary container of bytes. The constructor copies it before the
    // temporary ends, so the result is the bare array with no record around it.
    Field array(name, Container("", "", {"", uint8_t{}}).GetArray());
    array.m_Bytes.assign(bytes.begin(), bytes.end());
    return array.SetTypeName("TypelessData").AlignAfter();
}

Field Field::Reference(std::string_view name, std::string_view className, StoredReference target)
{
    // The prefix "PPtr<" is what gives the field its kind in the constructor; with another type
    // name it would be an empty record and its target would never be written.
    Field reference = Record(name, "PPtr<" + std::string(className) + ">", {});
    reference.m_Target = std::make_shared<Target>(std::move(target));
    return reference;
}

// At each level only the whole remaining path and the part before its first dot are tried.
// "m_LocalPosition.x" finds "m_LocalPosition" and looks for "x" inside it. A name with a dot of
// its own can therefore only be the last part of a path.
Field& Field::operator[](std::string_view path)
{
    // A name may hold a dot of its own, so the whole path is tried first.
    for (const std::string_view name : {path, path.substr(0, path.find('.'))}) {
        if (const auto child = std::ranges::find(m_Children, name, &Field::m_Name); child != m_Children.end())
            return name == path ? *child : (*child)[path.substr(name.size() + 1)];
    }
    Fail("has no field '" + std::string(path) + "'");
}

// Names are not checked for duplicates, and a lookup finds the first. Growing the vector can move
// its fields, so references to them taken earlier may no longer hold.
Field& Field::AddField(Field field)
{
    m_Children.push_back(std::move(field));
    return *this;
}

Field& Field::RemoveField(std::string_view name)
{
    // Removes each direct child of that name; dots are not followed here.
    if (std::erase_if(m_Children, [name](const Field& child) { return child.m_Name == name; }) == 0)
        Fail("has no field '" + std::string(name) + "'");
    return *this;
}

Field& Field::SetVersion(int32_t version)
{
    m_Version = version;
    return *this;
}

Field& Field::SetTypeName(std::string_view typeName)
{
    m_TypeName = typeName;
    return *this;
}

Field& Field::AlignAfter()
{
    m_Flags |= MetaFlags::AlignAfter;
    return *this;
}

// Looks through one level only: a record whose single field is itself a "vector" is no container.
const Field* Field::FindArray() const
{
    if (m_Kind == Kind::Array)
        return this;
    return m_Children.size() == 1 && m_Children[0].m_Kind == Kind::Array ? &m_Children[0] : nullptr;
}

Field& Field::GetArray()
{
    if (!FindArray())
        Fail("is no container");
    return m_Kind == Kind::Array ? *this : m_Children[0];
}

// Such an array keeps its elements in m_Bytes and leaves m_Children empty, so counting, reading
// and assigning must ask this first.
bool Field::IsByteArray() const
{
    return m_Kind == Kind::Array && m_Element->m_Kind == Kind::Number && m_Element->m_Bytes.size() == 1;
}

int32_t Field::GetElementCount() const
{
    const Field* array = FindArray();
    if (!array)
        Fail("is no container");
    return static_cast<int32_t>(array->IsByteArray() ? array->m_Bytes.size() : array->m_Children.size());
}

// Copies the element template, so the new element starts with its default values. The returned
// reference holds until the array grows again or is reassigned.
Field& Field::AppendElement()
{
    Field& array = GetArray();
    if (array.IsByteArray())
        Fail("takes its bytes all at once");
    return array.m_Children.emplace_back(*array.m_Element);
}

void Field::Assign(const Field& source)
{
    // Containers are matched before kinds are compared, because one side may be a bare array and
    // the other a record around one.
    if (FindArray() && source.FindArray())
        GetArray().AssignElements(*source.FindArray());
    else if (m_Kind != source.m_Kind)
        Fail("cannot take a " + source.m_TypeName);
    else if (m_Kind == Kind::Number)
        SetNumber(source.GetNumber());
    else if (m_Kind == Kind::Reference)
        m_Target = source.m_Target;
    else
        AssignFields(source.m_Children);
}

// Matches by position. Fields beyond the last source keep their values: two numbers assigned to x,
// y and z leave z alone.
void Field::AssignFields(const std::vector<Field>& sources)
{
    if (sources.size() > m_Children.size())
        Fail("has fewer fields than there are values");
    for (size_t i = 0; i < sources.size(); ++i)
        m_Children[i].Assign(sources[i]);
}

void Field::AssignElements(const Field& source)
{
    if (IsByteArray() != source.IsByteArray())
        Fail("cannot take elements of " + source.m_Element->m_TypeName);
    m_Bytes = source.m_Bytes;
    m_Children.clear();
    // Each element starts from this array's own template, so the values convert: integers assigned
    // to an array of floats are stored as floats.
    for (const Field& element : source.m_Children)
        AppendElement().Assign(element);
}

// Integers pass through a double, which is exact up to 2^53 in magnitude.
double Field::GetNumber() const
{
    if (m_TypeName == "float")
        return Load<float>(m_Bytes);
    if (m_TypeName == "double")
        return Load<double>(m_Bytes);
    const bool isSigned = m_TypeName == "int" || m_TypeName.starts_with("SInt");
    const size_t unusedBits = isSigned ? 8 * (sizeof(int64_t) - m_Bytes.size()) : 0;
    // Shifting up and back down copies the sign bit into the unused bits. For the SInt16 bytes FE
    // FF, Load gives 65534, and shifting by 48 both ways gives -2. Unsigned types shift by 0.
    return static_cast<double>(Load<int64_t>(m_Bytes) << unusedBits >> unusedBits);
}

void Field::SetNumber(double value)
{
    if (m_TypeName == "float")
        Store(m_Bytes, static_cast<float>(value));
    else if (m_TypeName == "double")
        Store(m_Bytes, value);
    else
        Store(m_Bytes, static_cast<int64_t>(value));
}

void Field::Read(BlockCacheReader& reader)
{
    if (m_Kind == Kind::Array) {
        const auto count = reader.ReadValue<int32_t>(false);
        // The count is checked before memory is sized by it.
        if (!reader.CheckCount(count, 1))
            return;
        if (IsByteArray())
            m_Bytes.resize(count);
        else
            m_Children.assign(count, *m_Element);
    } else if (m_Kind == Kind::Reference) {
        // In memory, a reference is its instance id and a zero.
        m_Target = std::make_shared<Target>(reader.ReadValue<int32_t>(false));
        reader.ReadValue<int32_t>(false);
    }

    if (!m_Bytes.empty())
        reader.Read(m_Bytes.data(), m_Bytes.size());
    for (Field& child : m_Children)
        child.Read(reader);
    if (HasAny(m_Flags, MetaFlags::AlignAfter))
        reader.Align();
}

// Must keep the order of Read: count or reference words, own bytes, children, padding.
void Field::Write(BlockCacheWriter& writer, const Encoding& encoding) const
{
    if (m_Kind == Kind::Array) {
        writer.WriteValue(GetElementCount(), encoding.swapBytes);
    } else if (m_Kind == Kind::Reference) {
        const FileReference stored = m_Target ? encoding.resolve(*m_Target) : FileReference();
        writer.WriteValue(stored.fileID, encoding.swapBytes);
        writer.WriteValue(stored.pathID, encoding.swapBytes);
    }

    // Only a single number is reversed, as a whole: the int 1 goes from 01 00 00 00 to 00 00 00
    // 01. Byte arrays take the other branch, and fields without bytes of their own write nothing
    // there.
    if (m_Kind == Kind::Number && encoding.swapBytes)
        writer.Write(std::string(m_Bytes.rbegin(), m_Bytes.rend()).data(), m_Bytes.size());
    else
        writer.Write(m_Bytes.data(), m_Bytes.size());
    for (const Field& child : m_Children)
        child.Write(writer, encoding);
    if (encoding.pads && HasAny(m_Flags, MetaFlags::AlignAfter))
        writer.Align();
}

TypeTree Field::DescribeNode() const
{
    // ChildAligns is dropped and worked out anew below, since fields may have been added or
    // removed since the flags were taken.
    TypeTree node{.typeName = m_TypeName,
                  .name = m_Name,
                  .byteSize = m_Kind == Kind::Array ? TypeTree::kVariableSize : static_cast<int32_t>(m_Bytes.size()),
                  .isArray = m_Kind == Kind::Array,
                  .version = m_Version,
                  .metaFlags = m_Flags & ~MetaFlags::ChildAligns};
    if (m_Kind == Kind::Array) {
        node.children.push_back(DescribeWord("size"));
        // The template stands for all elements, so an empty array and a full one describe the same
        // layout.
        node.children.push_back(m_Element->DescribeNode());
    } else if (m_Kind == Kind::Reference) {
        node.children = {DescribeWord("m_FileID"), DescribeWord("m_PathID")};
    } else {
        for (const Field& child : m_Children)
            node.children.push_back(child.DescribeNode());
    }

    // Sizes add up without padding: three floats give 12. One child of variable size makes the
    // node variable, and so its parents in turn.
    for (const TypeTree& child : node.children) {
        const bool isVariable = node.byteSize == TypeTree::kVariableSize || child.byteSize == TypeTree::kVariableSize;
        node.byteSize = isVariable ? TypeTree::kVariableSize : node.byteSize + child.byteSize;
        if (HasAny(child.metaFlags, MetaFlags::AlignAfter | MetaFlags::ChildAligns))
            node.metaFlags |= MetaFlags::ChildAligns;
    }
    return node;
}

TypeTree Field::BuildTypeTree() const
{
    TypeTree tree = DescribeNode();
    int32_t nextIndex = 0;
    NumberNodes(tree, nextIndex);
    return tree;
}

} // namespace Vorna
