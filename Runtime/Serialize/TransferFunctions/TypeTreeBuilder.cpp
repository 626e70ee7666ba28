#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

#include "Runtime/Serialize/TypeTree.h"

namespace Vorna {

TypeTreeBuilder::TypeTreeBuilder(TypeTree& tree, TransferOptions options, const void* object, size_t objectSize)
    : TransferVisitor(options), m_Tree(tree), m_Object(object), m_ObjectSize(objectSize)
{
    m_Tree = {};
}

void TypeTreeBuilder::BeginTransfer(const char* name, const char* typeName, void* address, MetaFlags flags)
{
    TypeTree* node = &m_Tree;
    if (!m_OpenNodes.empty()) {
        TypeTree& father = *m_OpenNodes.back();
        node = &father.children.emplace_back();
        flags = (flags | father.metaFlags) & ~MetaFlags::ChildAligns;
    }
    *node = {.typeName = typeName,
             .name = name,
             .byteSize = 0,
             .index = m_NextIndex++,
             .metaFlags = flags,
             .byteOffset = GetByteOffset(address),
             .directPointer = address};
    m_OpenNodes.push_back(node);
}

void TypeTreeBuilder::EndTransfer()
{
    const TypeTree& node = *m_OpenNodes.back();
    m_OpenNodes.pop_back();
    if (m_OpenNodes.empty())
        return;

    TypeTree& father = *m_OpenNodes.back();
    const bool isVariable = node.byteSize == TypeTree::kVariableSize || father.byteSize == TypeTree::kVariableSize;
    father.byteSize = isVariable ? TypeTree::kVariableSize : father.byteSize + node.byteSize;
    father.metaFlags |= node.metaFlags & MetaFlags::ChildAligns;
}

bool TypeTreeBuilder::BeginArrayTransfer(const char* name, const char* typeName, int32_t& count, MetaFlags flags)
{
    BeginTransfer(name, typeName, nullptr, flags);
    m_OpenNodes.back()->isArray = true;
    Transfer(AsSInt32(count), "size");
    return true;
}

void TypeTreeBuilder::EndArrayTransfer()
{
    SetByteSize(TypeTree::kVariableSize);
    EndTransfer();
}

bool TypeTreeBuilder::TransferReference(int32_t& instanceID)
{
    int32_t pathID = 0;
    Transfer(AsSInt32(instanceID), "m_FileID", MetaFlags::Hidden);
    Transfer(AsSInt32(pathID), "m_PathID", MetaFlags::Hidden);
    return false;
}

void TypeTreeBuilder::TransferTypeless(TypelessBlock& block, const char* name, MetaFlags flags)
{
    uint8_t byte = 0;
    BeginArrayTransfer(name, "TypelessData", block.size, flags);
    Transfer(byte, "data", flags);
    EndArrayTransfer();
    Align();
}

void TypeTreeBuilder::Align()
{
    if (m_OpenNodes.empty() || m_OpenNodes.back()->children.empty())
        return;
    TypeTree& node = *m_OpenNodes.back();
    node.children.back().metaFlags |= MetaFlags::AlignAfter;
    node.metaFlags |= MetaFlags::ChildAligns;
}

void TypeTreeBuilder::SetVersion(int32_t version)
{
    m_OpenNodes.back()->version = version;
}

void TypeTreeBuilder::SetByteSize(int32_t byteSize)
{
    m_OpenNodes.back()->byteSize = byteSize;
}

int32_t TypeTreeBuilder::GetByteOffset(const void* address) const
{
    // An address below the object wraps around to a huge offset.
    const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(m_Object);
    return m_Object && offset < m_ObjectSize ? static_cast<int32_t>(offset) : TypeTree::kNoOffset;
}

} // namespace Vorna
