#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Vorna {

/// A map kept as a sorted vector of pairs: compact, quick to search and to copy, slow to change when it is large.
/// Inserting and erasing invalidate iterators and references.
template <class Key, class Value, class Less = std::less<>> class vector_map {
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return m_Pairs.begin(); }
    iterator end() { return m_Pairs.end(); }
    const_iterator begin() const { return m_Pairs.begin(); }
    const_iterator end() const { return m_Pairs.end(); }
    size_t size() const { return m_Pairs.size(); }
    bool empty() const { return m_Pairs.empty(); }
    void clear() { m_Pairs.clear(); }

    iterator find(const auto& key) { return Find(m_Pairs, key); }
    const_iterator find(const auto& key) const { return Find(m_Pairs, key); }
    bool contains(const auto& key) const { return find(key) != end(); }

    /// Leaves the value of a key that is already there.
    std::pair<iterator, bool> insert(value_type pair)
    {
        const iterator position = LowerBound(m_Pairs, pair.first);
        if (position != end() && !Less()(pair.first, position->first))
            return {position, false};
        return {m_Pairs.insert(position, std::move(pair)), true};
    }

    Value& operator[](const Key& key)
    {
        const iterator found = find(key);
        return (found != end() ? found : insert({key, Value()}).first)->second;
    }

    iterator erase(const_iterator position) { return m_Pairs.erase(position); }

    bool operator==(const vector_map&) const = default;

private:
    static auto LowerBound(auto& pairs, const auto& key)
    {
        return std::partition_point(pairs.begin(), pairs.end(),
                                    [&](const value_type& pair) { return Less()(pair.first, key); });
    }

    static auto Find(auto& pairs, const auto& key)
    {
        const auto position = LowerBound(pairs, key);
        return position != pairs.end() && !Less()(key, position->first) ? position : pairs.end();
    }

    std::vector<value_type> m_Pairs;
};

} // namespace Vorna
