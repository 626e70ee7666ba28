/*
 * Replays a list of control ids by searching forwards from the current position, so entries before
 * it stay out of reach until `Reset`.
 */
#include "Runtime/GuiState/IDList.h"

#include "Runtime/GuiState/GUIState.h"

namespace Vorna {

int32_t IDList::SkipToControlID(int32_t id)
{
    const auto count = static_cast<int32_t>(m_Entries.size());
    if (m_Position >= count)
        return m_Position;
    for (int32_t i = m_Position; i < count; ++i) {
        if (m_Entries[i].id == id)
            return m_Position = i;
    }
    return count;
}

int32_t IDList::CalculateNextFromHintList(int32_t hint)
{
    const auto count = static_cast<int32_t>(m_Entries.size());
    for (int32_t i = m_Position; i < count; ++i) {
        if (m_Entries[i].hint != hint)
            continue;
        // Entries passed over are skipped for the rest of the pass: with hints 5, 7, 5 and
        // position 1, hint 5 gives the third entry and moves to 3.
        m_Position = i + 1;
        if (m_Entries[i].id != 0)
            return m_Entries[i].id;
        break;
    }
    const int32_t id = GetGUIState().nextControlID++;
    m_Entries.push_back({hint, id});
    m_Position = static_cast<int32_t>(m_Entries.size());
    return id;
}

} // namespace Vorna
