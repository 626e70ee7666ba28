#pragma once

#include <cstdint>
#include <vector>

namespace Vorna {

/// The control ids of one GUI script, or of the in-game windows, in the order that its controls asked for them. A
/// control that keeps its place in that order gets the same id in every GUI pass. The managed `IDList` points at its
/// list; the owner clears that pointer before the list goes. Main thread only.
class IDList {
public:
    /// The position of the entry with this id, which becomes the current one; else the number of entries, the
    /// position unchanged.
    int32_t SkipToControlID(int32_t id);
    /// The id of the next entry with this hint, or a new one from the process-wide counter, appended.
    int32_t CalculateNextFromHintList(int32_t hint);
    void Reset() { m_Position = 0; }

    int32_t GetPosition() const { return m_Position; }
    size_t GetCount() const { return m_Entries.size(); }

private:
    struct Entry {
        int32_t hint;
        int32_t id;
    };

    int32_t m_Position = 0;
    std::vector<Entry> m_Entries;
};

} // namespace Vorna
