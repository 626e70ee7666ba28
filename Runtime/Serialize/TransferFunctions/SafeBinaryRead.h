#pragma once

#include "Runtime/Serialize/TransferFunctions/BinaryReadBase.h"

#include <optional>
#include <vector>

namespace Vorna {

struct TypeTree;

/// Reads an object that another version of its class stored, by looking each field up in the stored type tree.
/// Fields may have been added, removed, reordered, renamed or retyped (see Compatibility.h); one that is not stored,
/// or is stored as a type that does not convert, keeps its value. The tree is as untrusted as the bytes.
class SafeBinaryRead : public BinaryReadBase<SafeBinaryRead> {
public:
    static constexpr bool kUsesTypeNames = true;

    enum class Match {
        NotStored, ///< Nothing was begun.
        Readable,
        OtherType
    };

    /// `TransferOptions::FileReferences` needs a mapper. The reader keeps a reference to the tree, which must outlive
    /// it: a temporary tree serves only a reader that is used within the same expression.
    SafeBinaryRead(const TypeTree& storedTree [[clang::lifetimebound]], BlockCacher& cacher, const StreamRange& range,
                   TransferOptions options = TransferOptions::None, ReferenceMapper* mapper = nullptr);

    template <class Traits, class T> void TransferField(T& field, const char* name, const char* typeName, MetaFlags)
    {
        ReadField(&field, name, typeName, GetFieldReader<Traits, T>());
    }

    template <class T> void TransferValue(T& value)
    {
        value = FromStoredBits<T>(static_cast<StoredBits<T>>(ReadBits(sizeof value)));
    }

    /// False when no array is stored; the container is then left alone.
    template <class Traits, class Container> bool TransferArray(Container& container, MetaFlags = MetaFlags::None)
    {
        auto count = static_cast<int32_t>(container.size());
        if (!BeginArrayTransfer("Array", "Array", count))
            return false;
        Resize(container, count);
        ReadElements(container.data(), count, Traits::GetTypeName(),
                     GetFieldReader<Traits, typename Container::value_type>());
        EndArrayTransfer();
        if (IsCorrupted())
            Resize(container, 0);
        return true;
    }

    /// The first field is the root, which is readable whatever its stored type. The type name must outlive the field.
    Match BeginTransfer(const char* name, const char* typeName);
    void EndTransfer() { m_Records.pop_back(); }
    /// Where the stored array has no count, `count` keeps its value.
    bool BeginArrayTransfer(const char* name, const char* typeName, int32_t& count, MetaFlags = MetaFlags::None);
    void EndArrayTransfer() { EndTransfer(); }

    void TransferTypeless(TypelessBlock& block, const char* name, MetaFlags = MetaFlags::None);

    void SetVersion(int32_t version) { m_Records.back().version = version; }
    bool IsOldVersion(int32_t version) const;
    bool IsCurrentVersion() const { return IsOldVersion(m_Records.back().version); }

private:
    using ReadFunction = void (*)(void* field, SafeBinaryRead& reader);
    using ConversionFunction = void (*)(void* field, SafeBinaryRead& reader);

    /// All that depends on a field's C++ type.
    struct FieldReader {
        size_t size;
        ReadFunction read;
        ConversionFunction convert = nullptr; ///< Only numbers convert.
        bool isPlainNumber = false;
    };

    template <class Traits, class T> static void ReadAs(void* field, SafeBinaryRead& reader)
    {
        Traits::Transfer(*static_cast<T*>(field), reader);
    }

    template <class T> static void ConvertTo(void* field, SafeBinaryRead& reader)
    {
        if (const std::optional<uint64_t> bits = reader.ReadConvertedBits())
            *static_cast<T*>(field) = FromStoredBits<T>(static_cast<StoredBits<T>>(*bits));
    }

    template <class Traits, class T> static consteval FieldReader GetFieldReader()
    {
        if constexpr (Number<Traits>)
            return {sizeof(T), ReadAs<Traits, T>, ConvertTo<T>, PlainData<Traits>};
        else
            return {sizeof(T), ReadAs<Traits, T>};
    }

    /// A stored child or element, and where its bytes start.
    struct Place {
        size_t index = 0;
        int64_t position = 0;
    };

    /// A field that is being read.
    struct PositionRecord {
        const TypeTree* node;
        const char* wantedTypeName;
        int64_t position;
        Place lastChild; ///< Searches go on from here, which makes reading in stored order cheap.
        int32_t version = 1;
        std::optional<int64_t> lastElementPosition; ///< In an array node.
    };

    void ReadField(void* field, const char* name, const char* typeName, const FieldReader& fieldReader);
    void ReadBegunField(void* field, Match match, const FieldReader& fieldReader);
    void ReadElements(void* elements, int32_t count, const char* typeName, const FieldReader& fieldReader);
    void ReadFixedSizeElements(uint8_t* elements, int32_t count, const FieldReader& fieldReader);
    uint64_t ReadBits(size_t size);
    std::optional<uint64_t> ReadConvertedBits();

    void PushRecord(const TypeTree& node, const char* typeName, int64_t position);
    static std::optional<size_t> FindChild(const PositionRecord& record, std::string_view name);
    int64_t LocateChild(PositionRecord& record, size_t index);
    int64_t WalkStoredField(const TypeTree& node, int64_t position);
    int64_t WalkStoredArray(const TypeTree& array, int64_t position);

    const TypeTree& m_OldBaseType;
    int64_t m_ByteStart;
    std::vector<PositionRecord> m_Records; ///< From the root to the current field.
};

} // namespace Vorna
