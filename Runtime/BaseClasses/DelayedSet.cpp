/*
 * Folds the queued changes into the sorted elements with one sort and one linear merge.
 */
#include "Runtime/BaseClasses/DelayedSet.h"

#include <algorithm>

namespace Vorna {

void DelayedSet::ApplyDelayedChanges()
{
    if (m_Changes.empty())
        return;

    // The latest change of an element sorts first, and unique keeps the first of each run: after
    // Add(5), Remove(5) only the removal is left.
    std::ranges::sort(m_Changes, [](const Change& a, const Change& b) {
        return a.element != b.element ? a.element < b.element : a.order > b.order;
    });
    const auto overruled = std::ranges::unique(m_Changes, {}, &Change::element);
    m_Changes.erase(overruled.begin(), overruled.end());

    m_Merged.clear();
    auto next = m_Elements.begin();
    for (const Change& change : m_Changes) {
        // An equal element is passed over here and comes back only through an add, so adding one
        // that is present makes no duplicate.
        for (; next != m_Elements.end() && *next <= change.element; ++next) {
            if (*next != change.element)
                m_Merged.push_back(*next);
        }
        if (change.add)
            m_Merged.push_back(change.element);
    }
    m_Merged.insert(m_Merged.end(), next, m_Elements.end());

    m_Elements.swap(m_Merged);
    m_Changes.clear();
}

} // namespace Vorna
