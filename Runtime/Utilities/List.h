#pragma once

#include <cstddef>
#include <iterator>

namespace Vorna {

template <class T> class List;

/// The link that lets its owner be a member of one List at a time: `ListNode<Light> m_Node{this};`.
/// It leaves its list when it is destroyed.
template <class T> class ListNode {
public:
    constexpr explicit ListNode(T* owner = nullptr) : m_Data(owner) {}
    ~ListNode() { remove_from_list(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    T* data() const { return m_Data; }
    void set_data(T* owner) { m_Data = owner; }

    bool is_attached() const { return m_Prev != nullptr; }

    /// Joins the list of `next`, just before it.
    void link_before(ListNode& next)
    {
        if (&next == this)
            return;
        remove_from_list();
        m_Prev = next.m_Prev;
        m_Next = &next;
        m_Prev->m_Next = next.m_Prev = this;
    }

    void remove_from_list()
    {
        if (!is_attached())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }

private:
    friend class List<T>;

    ListNode* m_Prev = nullptr;
    ListNode* m_Next = nullptr;
    T* m_Data;
};

/// An intrusive doubly linked list. It owns nothing and never allocates; iterating yields the nodes' owners. Inserting
/// a node that is in a list moves it. Removing a node invalidates only the iterators that stand on it.
template <class T> class List {
public:
    using Node = ListNode<T>;

    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        iterator() = default;
        explicit iterator(Node* node) : m_Node(node) {}

        Node& node() const { return *m_Node; }
        T& operator*() const { return *m_Node->m_Data; }
        T* operator->() const { return m_Node->m_Data; }
        iterator& operator++() { return *this = iterator(m_Node->m_Next); }
        iterator& operator--() { return *this = iterator(m_Node->m_Prev); }
        iterator operator++(int) { return iterator((++*this).m_Node->m_Prev); }
        iterator operator--(int) { return iterator((--*this).m_Node->m_Next); }
        bool operator==(const iterator&) const = default;

    private:
        Node* m_Node = nullptr;
    };

    constexpr List() { m_Sentinel.m_Prev = m_Sentinel.m_Next = &m_Sentinel; }
    ~List() { clear(); }

    iterator begin() const { return iterator(m_Sentinel.m_Next); }
    iterator end() const { return iterator(const_cast<Node*>(&m_Sentinel)); }
    T& front() const { return *m_Sentinel.m_Next->m_Data; }
    T& back() const { return *m_Sentinel.m_Prev->m_Data; }

    bool empty() const { return m_Sentinel.m_Next == &m_Sentinel; }
    size_t size_slow() const { return static_cast<size_t>(std::distance(begin(), end())); }

    void push_back(Node& node) { insert(end(), node); }
    void push_front(Node& node) { insert(begin(), node); }

    /// Links the node just before the position.
    void insert(iterator position, Node& node) { node.link_before(position.node()); }

    void clear()
    {
        while (!empty())
            m_Sentinel.m_Next->remove_from_list();
    }

private:
    Node m_Sentinel;
};

} // namespace Vorna
