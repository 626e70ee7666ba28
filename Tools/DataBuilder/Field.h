#pragma once

#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/ReferenceMapper.h"
#include "Runtime/Serialize/TypeTree.h"

#include <functional>
#include <memory>
#include <string_view>
#include <variant>

namespace Vorna {

class BlockCacheReader;

/// An object in some file, which need not be one that is being built. Null by default.
struct StoredReference {
    std::string fileName;
    int32_t pathID = 0;
};

/// Stored data as a tree of named values, free of any class. It is taken from an engine object or written by hand:
///
///     Field::Record("Base", "TextAsset", {{"m_Name", "Greeting"}, {"m_Script", "Hello"}})
///
/// A value is a text, a `StoredReference`, another field, or whatever a `Transfer` can store: numbers, math records,
/// containers, a `PPtr`. A wrong name or a value of the wrong shape is a mistake in the program, and ends it.
class Field {
public:
    /// What a reference points at: a stored object, or the instance id of an object in memory.
    using Target = std::variant<StoredReference, int32_t>;

    /// Has the value's own stored type. A text is followed by padding.
    template <class T> Field(std::string_view name, const T& value) : Field(FromValue(value)) { m_Name = name; }

    static Field Record(std::string_view name, std::string_view typeName, std::vector<Field> fields,
                        int32_t version = 1);
    /// A "vector" or "map" of fields that are laid out like `element`. It starts empty.
    static Field Container(std::string_view name, std::string_view typeName, Field element);
    /// A run of raw bytes, such as an image.
    static Field Typeless(std::string_view name, std::span<const uint8_t> bytes);
    static Field Reference(std::string_view name, std::string_view className, StoredReference target = {});
    /// All that the object stores, as it is now.
    static Field FromObject(Object& object);

    /// Follows names joined by dots, such as "m_LocalPosition.x".
    Field& operator[](std::string_view path);

    /// Keeps the stored type: numbers convert, and records are filled in order, whatever their names.
    template <class T> Field& Set(std::string_view path, const T& value)
    {
        (*this)[path].Assign(FromValue(value));
        return *this;
    }

    /// Adds an element to this container, and gives it. Several values fill the element's fields in order.
    template <class... T> Field& Append(const T&... values)
    {
        Field& element = AppendElement();
        if constexpr (sizeof...(T) == 1)
            element.Assign(FromValue(values...));
        else
            element.AssignFields({FromValue(values)...});
        return element;
    }

    int32_t GetElementCount() const;

    // Changes to the layout of this record.
    Field& AddField(Field field);
    Field& RemoveField(std::string_view name);
    Field& SetVersion(int32_t version);
    /// The next field starts at a multiple of 4 bytes.
    Field& AlignAfter();

    TypeTree BuildTypeTree() const;

    struct Encoding {
        bool swapBytes = false;
        bool pads = true;
        std::function<FileReference(const Target&)> resolve;
    };
    /// Arrays of bytes are never swapped, even where a class keeps wider values in them.
    void Write(BlockCacheWriter& writer, const Encoding& encoding) const;

private:
    enum class Kind : uint8_t { Number, Record, Array, Reference };

    /// All zeros and empty.
    explicit Field(const TypeTree& type);
    Field(const TypeTree& type, std::span<const uint8_t> bytes);

    template <class T> static Field FromValue(const T& value)
    {
        if constexpr (std::is_same_v<T, Field>)
            return value;
        else if constexpr (std::is_convertible_v<const T&, StoredReference>)
            return Reference("", "Object", value);
        else if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return FromTransfer(std::string(value)).AlignAfter();
        else
            return FromTransfer(value);
    }

    template <class T> static Field FromTransfer(T value)
    {
        TypeTree type;
        TypeTreeBuilder(type).Transfer(value, "");
        std::vector<uint8_t> bytes;
        VectorCacher cacher(bytes);
        FastBinaryWrite writer(cacher);
        writer.Transfer(value, "");
        writer.End();
        return Field(type, bytes);
    }

    Field& SetTypeName(std::string_view typeName);
    void Read(BlockCacheReader& reader);
    void Assign(const Field& source);
    void AssignFields(const std::vector<Field>& sources);
    void AssignElements(const Field& source);
    double GetNumber() const;
    void SetNumber(double value);
    /// This field, or the array that is all its content. Null when it is no container.
    const Field* FindArray() const;
    Field& GetArray();
    Field& AppendElement();
    bool IsByteArray() const;
    TypeTree DescribeNode() const;
    [[noreturn]] void Fail(std::string_view problem) const;

    std::string m_Name;
    std::string m_TypeName;
    int32_t m_Version = 1;
    MetaFlags m_Flags = MetaFlags::None;
    Kind m_Kind = Kind::Record;
    std::string m_Bytes;                    ///< A number, little-endian, or the elements of a byte array.
    std::vector<Field> m_Children;          ///< The fields of a record, or the elements of any other array.
    std::shared_ptr<const Field> m_Element; ///< What a new element of an array looks like.
    std::shared_ptr<const Target> m_Target;
};

/// Reports a mistake in the program that builds the data, and ends it.
[[noreturn]] void FailToBuild(std::string_view problem);

} // namespace Vorna
