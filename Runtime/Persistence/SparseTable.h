#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace Vorna {

/// A map for keys that mostly come in runs, as path ids and instance ids do. Neighbours share a page, so filling and
/// emptying it allocates once for every 64 keys, and a stray key costs only one page. Values never move. Its owner's
/// lock guards every call, the const ones too: a look-up remembers the page it found.
template <class Value> class SparseTable {
public:
    SparseTable() = default;
    SparseTable(const SparseTable& other) : m_Pages(other.m_Pages) {}
    SparseTable(SparseTable&& other) noexcept : m_Pages(std::exchange(other.m_Pages, {})) { other.m_Last = {}; }
    SparseTable& operator=(const SparseTable& other)
    {
        m_Pages = other.m_Pages;
        m_Last = {};
        return *this;
    }
    SparseTable& operator=(SparseTable&& other) noexcept
    {
        m_Pages = std::exchange(other.m_Pages, {});
        m_Last = other.m_Last = {};
        return *this;
    }

    const Value* Find(int32_t key) const
    {
        const Page* page = FindPage(GetPage(key));
        return page && (page->used & GetBit(key)) ? &page->values[GetSlot(key)] : nullptr;
    }
    Value* Find(int32_t key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }

    void Set(int32_t key, const Value& value)
    {
        const uint32_t index = GetPage(key);
        Page* page = FindPage(index);
        if (!page)
            page = Remember(index, m_Pages[index]);
        page->used |= GetBit(key);
        page->values[GetSlot(key)] = value;
    }

    void Erase(int32_t key)
    {
        const uint32_t index = GetPage(key);
        if (Page* page = FindPage(index); page && (page->used &= ~GetBit(key)) == 0) {
            m_Pages.erase(index);
            m_Last = {};
        }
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

    /// The page of the last look-up: the next key is most often its neighbour.
    struct LastPage {
        uint32_t index = 0;
        Page* page = nullptr;
    };

    static uint32_t GetPage(uint32_t key) { return key / kPageSize; }
    static uint32_t GetSlot(uint32_t key) { return key % kPageSize; }
    static uint64_t GetBit(uint32_t key) { return uint64_t{1} << GetSlot(key); }

    Page* FindPage(uint32_t index) const
    {
        if (m_Last.page && m_Last.index == index)
            return m_Last.page;
        const auto found = m_Pages.find(index);
        return found != m_Pages.end() ? Remember(index, const_cast<Page&>(found->second)) : nullptr;
    }
    Page* Remember(uint32_t index, Page& page) const
    {
        m_Last = {index, &page};
        return &page;
    }

    std::unordered_map<uint32_t, Page> m_Pages;
    mutable LastPage m_Last;
};

} // namespace Vorna
