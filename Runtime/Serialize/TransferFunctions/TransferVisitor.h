#pragma once

#include "Runtime/Serialize/TransferTraits.h"

namespace Vorna {

/// A run of raw bytes in a stream. `TransferTypeless` moves its size; `TransferTypelessData`, which must follow at
/// once, moves the bytes, so that a reader's caller can allocate in between.
struct TypelessBlock {
    static constexpr int64_t kNotStored = -6666;

    int32_t size = 0;
    int64_t position = kNotStored;
};

/// The operations that a `Transfer` calls. Beside these, each visitor has:
///
/// - `TransferTypeless(block, name, flags)` and `TransferTypelessData(block, bytes)`;
/// - `bool TransferReference(instanceID)`, the inside of a reference's node: true when it has assigned the id;
/// - `TransferValue(value)` and `TransferArray<ElementTraits>(container)`, the insides of numbers and containers.
///
/// A visitor serves one object, on one thread.
template <class Visitor> class TransferVisitor {
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;

    template <class T> void Transfer(T& field, const char* name, MetaFlags flags = MetaFlags::None)
    {
        Transfer(StoredAs<TransferTraits<T>, T>{field}, name, flags);
    }

    template <class Traits, class T>
    void Transfer(StoredAs<Traits, T> stored, const char* name, MetaFlags flags = MetaFlags::None)
    {
        const char* typeName = Visitor::kUsesTypeNames ? Traits::GetTypeName() : nullptr;
        static_cast<Visitor*>(this)->template TransferField<Traits>(stored.field, name, typeName, flags);
    }

    template <class T>
    void TransferWithTypeName(T& field, const char* name, const char* typeName, MetaFlags flags = MetaFlags::None)
    {
        static_cast<Visitor*>(this)->template TransferField<TransferTraits<T>>(field, name, typeName, flags);
    }

    /// Runs the visitor over a whole object.
    template <class T> void TransferRoot(T& object, const char* className)
    {
        TransferWithTypeName(object, "Base", className);
    }

    /// For arrays that no container holds. When this gives true, transfer `count` fields named "data" (one for a type
    /// tree) and end the array. Readers set the count, which is then safe to allocate.
    bool BeginArrayTransfer(const char*, const char*, int32_t& /*count*/, MetaFlags = MetaFlags::None) { return true; }
    void EndArrayTransfer() {}

    /// The next field starts at a multiple of 4 bytes.
    void Align() {}

    /// Declares the version of the current record; call it before the first field.
    void SetVersion(int32_t) {}
    /// Only the tolerant reader ever meets another version than the declared one.
    bool IsOldVersion(int32_t) const { return false; }
    bool IsCurrentVersion() const { return true; }

    TransferOptions GetFlags() const { return m_Options; }
    bool HasOption(TransferOptions option) const { return HasAny(m_Options, option); }
    /// A class that keeps wider values in raw bytes must swap those itself.
    bool IsByteSwapped() const { return Visitor::kIsReading && HasOption(TransferOptions::SwapBytes); }

protected:
    static constexpr bool kUsesTypeNames = false;

    explicit TransferVisitor(TransferOptions options) : m_Options(options) {}

private:
    TransferOptions m_Options;
};

} // namespace Vorna
