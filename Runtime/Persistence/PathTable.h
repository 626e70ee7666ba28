#pragma once

#include "Runtime/Utilities/Strings.h"

#include <map>

namespace Vorna {

/// Assets by their paths, which are stored in lower case. Equal paths keep the order of the file.
template <class Value> using PathTable = std::multimap<std::string, Value>;

/// The entries of one path.
template <class Value> struct PathRange {
    using Iterator = typename PathTable<Value>::const_iterator;

    /// The path may be in any case.
    PathRange(const PathTable<Value>& table, std::string_view path) : m_Bounds(table.equal_range(ToLower(path))) {}

    Iterator begin() const { return m_Bounds.first; }
    Iterator end() const { return m_Bounds.second; }
    bool empty() const { return begin() == end(); }

private:
    std::pair<Iterator, Iterator> m_Bounds;
};

} // namespace Vorna
