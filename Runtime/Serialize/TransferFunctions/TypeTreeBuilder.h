#pragma once

#include "Runtime/Serialize/TransferFunctions/TransferVisitor.h"

#include <span>
#include <vector>

namespace Vorna {

struct TypeTree;

/// Describes what a `Transfer` stores, with a node for each field. The first field becomes the root.
class TypeTreeBuilder : public TransferVisitor<TypeTreeBuilder> {
public:
    static constexpr bool kUsesTypeNames = true;

    /// Replaces what the tree held. Fields that lie within the object get their byte offsets.
    explicit TypeTreeBuilder(TypeTree& tree, TransferOptions options = TransferOptions::None,
                             const void* object = nullptr, size_t objectSize = 0);

    template <class Traits, class T>
    void TransferField(T& field, const char* name, const char* typeName, MetaFlags flags)
    {
        if constexpr (requires { Traits::kMetaFlags; })
            flags |= Traits::kMetaFlags;
        BeginTransfer(name, typeName, &field, flags);
        Traits::Transfer(field, *this);
        EndTransfer();
    }

    template <class T> void TransferValue(T& value) { SetByteSize(sizeof value); }

    /// Describes one default element, whatever the container holds.
    template <class Traits, class Container> void TransferArray(Container&, MetaFlags flags = MetaFlags::None)
    {
        int32_t count = 0;
        typename Container::value_type element{};
        BeginArrayTransfer("Array", "Array", count, flags);
        TransferField<Traits>(element, "data", Traits::GetTypeName(), MetaFlags::None);
        EndArrayTransfer();
    }

    void BeginTransfer(const char* name, const char* typeName, void* address, MetaFlags flags);
    void EndTransfer();
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count, MetaFlags flags = MetaFlags::None);
    void EndArrayTransfer();

    bool TransferReference(int32_t& instanceID);
    void TransferTypeless(TypelessBlock& block, const char* name, MetaFlags flags = MetaFlags::None);
    void TransferTypelessData(const TypelessBlock&, std::span<const uint8_t>) {}
    void Align();
    void SetVersion(int32_t version);

private:
    void SetByteSize(int32_t byteSize);
    int32_t GetByteOffset(const void* address) const;

    TypeTree& m_Tree;
    const void* m_Object;
    size_t m_ObjectSize;
    /// From the root to the active node. Only the active node gains children, so none of these moves.
    std::vector<TypeTree*> m_OpenNodes;
    int32_t m_NextIndex = 0;
};

} // namespace Vorna
