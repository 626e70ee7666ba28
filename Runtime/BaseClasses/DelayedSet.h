#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Vorna {

/// An ordered set of instance ids whose changes wait for `ApplyDelayedChanges`, so that it can be walked while the
/// objects that it names come and go.
class DelayedSet {
public:
    void Add(int32_t element) { Queue(element, true); }
    void Remove(int32_t element) { Queue(element, false); }

    /// The last change queued for an element decides.
    void ApplyDelayedChanges();

    /// Ascending. Valid until the next `ApplyDelayedChanges`.
    std::span<const int32_t> GetElements() const { return m_Elements; }

private:
    struct Change {
        int32_t element;
        uint32_t order;
        bool add;
    };

    void Queue(int32_t element, bool add)
    {
        m_Changes.push_back({element, static_cast<uint32_t>(m_Changes.size()), add});
    }

    std::vector<int32_t> m_Elements;
    std::vector<Change> m_Changes;
    std::vector<int32_t> m_Merged; ///< Kept for its capacity.
};

} // namespace Vorna
