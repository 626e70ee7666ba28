#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace Vorna {

/// A map for keys that mostly come in runs, as path ids and instance ids do. Neighbours share a page, so filling and
/// emptying it allocates once for every 64 keys, and a stray key costs only one page. Values never move.
template <class Value> class SparseTable {
public:
    const Value* Find(int32_t key) const
    {
        const auto page = m_Pages.find(GetPage(key));
        return page != m_Pages.end() && (page->second.used & GetBit(key)) ? &page->second.values[GetSlot(key)]
                                                                          : nullptr;
    }
    Value* Find(int32_t key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }

    void Set(int32_t key, const Value& value)
    {
        Page& page = m_Pages[GetPage(key)];
        page.used |= GetBit(key);
        page.values[GetSlot(key)] = value;
    }

    void Erase(int32_t key)
    {
        const auto page = m_Pages.find(GetPage(key));
        if (page != m_Pages.end() && (page->second.used &= ~GetBit(key)) == 0)
            m_Pages.erase(page);
    }

    /// In no particular order.
    template <class Function> void ForEachValue(Function function) const
    {
        for (const auto& [index, page] : m_Pages) {
            for (uint64_t left = page.used; left != 0; left &= left - 1)
                function(page.values[std::countr_zero(left)]);
        }
    }

private:
    static constexpr uint32_t kPageSize = 64;

    struct Page {
        uint64_t used = 0;
        std::array<Value, kPageSize> values;
    };

    static uint32_t GetPage(uint32_t key) { return key / kPageSize; }
    static uint32_t GetSlot(uint32_t key) { return key % kPageSize; }
    static uint64_t GetBit(uint32_t key) { return uint64_t{1} << GetSlot(key); }

    std::unordered_map<uint32_t, Page> m_Pages;
};

} // namespace Vorna
