#pragma once

#include "Runtime/Utilities/MemoryPool.h"

#include <functional>
#include <list>
#include <map>
#include <set>

// Sets, maps and lists that change every frame without reaching the heap. All whose nodes have the same size share one
// pool, which takes no lock: any thread may construct an empty one, but only the main thread adds and removes elements.

namespace Vorna {

template <size_t kNodeSize> MemoryPool& GetNodePool()
{
    constexpr size_t kBlockSize = 0x8000;
    // Containers with static storage return their nodes at any time while the process exits.
    [[clang::no_destroy]] static MemoryPool pool(kNodeSize, kBlockSize);
    return pool;
}

/// For containers that allocate one node at a time.
template <class Node> struct NodePoolAllocator {
    using value_type = Node;

    NodePoolAllocator() = default;
    template <class Other> NodePoolAllocator(const NodePoolAllocator<Other>&) {}

    Node* allocate(size_t count)
    {
        static_assert(alignof(Node) <= alignof(std::max_align_t));
        if (void* const node = GetNodePool<sizeof(Node)>().Allocate(count * sizeof(Node)))
            return static_cast<Node*>(node);
        throw std::bad_alloc();
    }

    void deallocate(Node* node, size_t) { GetNodePool<sizeof(Node)>().Deallocate(node); }

    bool operator==(const NodePoolAllocator&) const = default;
};

template <class T> using PooledList = std::list<T, NodePoolAllocator<T>>;
template <class T, class Less = std::less<T>> using PooledSet = std::set<T, Less, NodePoolAllocator<T>>;
template <class Key, class Value, class Less = std::less<Key>>
using PooledMap = std::map<Key, Value, Less, NodePoolAllocator<std::pair<const Key, Value>>>;

} // namespace Vorna
