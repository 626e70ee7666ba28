#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"

#include <utility>
#include <vector>

namespace Vorna::ShadeLang {

/// The properties of one kind in a sheet, side by side in the order of their arrival. Sheets are small and most
/// searches miss, so a word with one bit for each group of names turns those away before the scan.
/// Adding a name moves the values, but never changes their positions.
template <class Value> class PropertyTable {
public:
    struct Entry {
        FastPropertyName name;
        Value value;
    };

    auto begin() const { return m_Entries.begin(); }
    auto end() const { return m_Entries.end(); }
    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }

    const Value* Find(FastPropertyName name) const
    {
        const size_t position = FindPosition(name);
        return position != kAbsent ? &m_Entries[position].value : nullptr;
    }

    /// The position of the name, which is first added with `initial` if it is missing.
    size_t Add(FastPropertyName name, Value initial = {})
    {
        if (const size_t position = FindPosition(name); position != kAbsent)
            return position;
        m_NameGroups |= GetGroup(name);
        m_Entries.push_back({name, std::move(initial)});
        return m_Entries.size() - 1;
    }

    Value& operator[](FastPropertyName name) { return GetAt(Add(name)); }
    Value& GetAt(size_t position) { return m_Entries[position].value; }

    /// Whether the name is new.
    bool Set(FastPropertyName name, Value value)
    {
        const size_t oldSize = size();
        (*this)[name] = std::move(value);
        return size() != oldSize;
    }

private:
    static constexpr size_t kAbsent = ~size_t{0};

    static uint64_t GetGroup(FastPropertyName name) { return uint64_t{1} << (name.GetIndex() & 63); }

    size_t FindPosition(FastPropertyName name) const
    {
        if ((m_NameGroups & GetGroup(name)) == 0)
            return kAbsent;
        for (size_t position = 0; position < m_Entries.size(); ++position) {
            if (m_Entries[position].name == name)
                return position;
        }
        return kAbsent;
    }

    uint64_t m_NameGroups = 0;
    std::vector<Entry> m_Entries;
};

} // namespace Vorna::ShadeLang
