#pragma once

#include "Runtime/Serialize/TransferTraits.h"
#include "Runtime/Utilities/VectorMap.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// The stored forms of the standard containers: an element count, then the elements. A vector that a file calls "set"
// or "map" goes through `TransferWithTypeName`.

namespace Vorna {

template <> struct TransferTraits<std::string> {
    static constexpr size_t kMinimumStoredSize = sizeof(int32_t);

    static const char* GetTypeName() { return "string"; }
    template <class Visitor> static void Transfer(std::string& text, Visitor& transfer)
    {
        transfer.template TransferArray<TransferTraits<char>>(text);
    }
};

struct AlignedStringTraits : TransferTraits<std::string> {
    template <class Visitor> static void Transfer(std::string& text, Visitor& transfer)
    {
        transfer.template TransferArray<TransferTraits<char>>(text, MetaFlags::Hidden);
        transfer.Align();
    }
};

/// A string that aligns inside its own node, as those in containers do. The bytes are those of a string followed by
/// `Align`; the type tree differs.
inline StoredAs<AlignedStringTraits, std::string> AsAlignedString(std::string& field)
{
    return {field};
}

template <class T>
using ElementTraits = std::conditional_t<std::is_same_v<T, std::string>, AlignedStringTraits, TransferTraits<T>>;

template <class Vector, class Element> struct VectorTraits {
    static constexpr size_t kMinimumStoredSize = sizeof(int32_t);

    static const char* GetTypeName() { return "vector"; }
    template <class Visitor> static void Transfer(Vector& vector, Visitor& transfer)
    {
        transfer.template TransferArray<Element>(vector);
    }
};

template <class T, class Allocator>
struct TransferTraits<std::vector<T, Allocator>> : VectorTraits<std::vector<T, Allocator>, ElementTraits<T>> {};

template <class T, class Allocator, const char* TypeName>
struct WordTraits<std::vector<T, Allocator>, TypeName>
    : VectorTraits<std::vector<T, Allocator>, WordTraits<T, TypeName>> {};

template <class First, class Second> struct TransferTraits<std::pair<First, Second>> {
    static const char* GetTypeName() { return "pair"; }
    template <class Visitor> static void Transfer(std::pair<First, Second>& pair, Visitor& transfer)
    {
        transfer.Transfer(StoredAs<ElementTraits<First>, First>{pair.first}, "first");
        transfer.Transfer(StoredAs<ElementTraits<Second>, Second>{pair.second}, "second");
    }
};

/// Sets and maps travel as a vector of copies, so a walk reports the references in them but cannot replace any.
template <class Container, class Element> struct SortedContainerTraits {
    static constexpr size_t kMinimumStoredSize = sizeof(int32_t);

    static const char* GetTypeName()
    {
        return requires { typename Container::mapped_type; } ? "map" : "set";
    }
    template <class Visitor> static void Transfer(Container& container, Visitor& transfer)
    {
        if constexpr (Visitor::kIsReading) {
            std::vector<Element> elements;
            if (!transfer.template TransferArray<ElementTraits<Element>>(elements))
                return;
            container.clear();
            for (Element& element : elements)
                container.insert(std::move(element));
        } else {
            std::vector<Element> elements(container.begin(), container.end());
            transfer.template TransferArray<ElementTraits<Element>>(elements);
        }
    }
};

template <class Key, class... Rest>
struct TransferTraits<std::set<Key, Rest...>> : SortedContainerTraits<std::set<Key, Rest...>, Key> {};

template <class Key, class Value, class... Rest>
struct TransferTraits<std::map<Key, Value, Rest...>>
    : SortedContainerTraits<std::map<Key, Value, Rest...>, std::pair<Key, Value>> {};

template <class Key, class Value, class... Rest>
struct TransferTraits<std::multimap<Key, Value, Rest...>>
    : SortedContainerTraits<std::multimap<Key, Value, Rest...>, std::pair<Key, Value>> {};

template <class Key, class Value, class Less>
struct TransferTraits<vector_map<Key, Value, Less>>
    : SortedContainerTraits<vector_map<Key, Value, Less>, std::pair<Key, Value>> {};

} // namespace Vorna
