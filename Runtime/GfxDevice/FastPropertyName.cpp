/*
 * Interns property names in one registry shared by the whole program. Constructing a name looks
 * its text up under a lock and adds it if new, so equal texts get equal indices; GetName goes back
 * from index to text.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace Vorna {

namespace {

class PropertyNameRegistry {
public:
    int32_t Register(std::string_view text)
    {
        const std::scoped_lock lock(m_Mutex);
        if (const auto found = m_Indices.find(text); found != m_Indices.end())
            return found->second;
        const auto index = static_cast<int32_t>(m_Texts.size());
        // The key must view the stored string, not `text`, whose characters may be gone after the
        // call.
        m_Indices.emplace(m_Texts.emplace_back(text), index);
        return index;
    }

    const std::string& GetText(int32_t index)
    {
        const std::scoped_lock lock(m_Mutex);
        // The cast turns -1 into a huge number, so one comparison rejects negative indices as well
        // as those too large.
        return static_cast<size_t>(index) < m_Texts.size() ? m_Texts[index] : m_UnknownText;
    }

private:
    std::mutex m_Mutex;
    std::deque<std::string> m_Texts; // Never moves them, so the keys and the callers may point at them.
    std::unordered_map<std::string_view, int32_t> m_Indices;
    const std::string m_UnknownText = "<noninit>";
};

PropertyNameRegistry& GetRegistry()
{
    // Built on first use, so static initialisers in other source files can register names whatever
    // order they run in.
    static PropertyNameRegistry registry;
    return registry;
}

} // namespace

FastPropertyName::FastPropertyName(std::string_view text) : m_Index(GetRegistry().Register(text)) {}

const std::string& FastPropertyName::GetName() const
{
    return GetRegistry().GetText(m_Index);
}

} // namespace Vorna
