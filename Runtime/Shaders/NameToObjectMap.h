#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <map>

namespace Vorna {

/// Finds assets by a name that several of them may share, loading them if need be.
template <class T> class NameToObjectMap {
public:
    static constexpr const char* kTypeName = "NameToObjectMap";

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        transfer.Transfer(m_ObjectToName, "m_ObjectToName");
        if constexpr (Visitor::kIsReading)
            RebuildIndex();
    }

    void Add(PPtr<T> object, std::string_view name)
    {
        m_ObjectToName[object] = name;
        RebuildIndex();
    }

    /// False when the object had no entry.
    bool Remove(PPtr<T> object)
    {
        m_ObjectToName.erase(object);
        return std::erase_if(m_NameToObject, [object](const auto& entry) { return entry.second == object; }) > 0;
    }

    /// The last of that name that can be had; one that the engine hides is taken only for want of another.
    T* Find(std::string_view name) const
    {
        T* chosen = nullptr;
        const auto [first, last] = m_NameToObject.equal_range(name);
        for (auto entry = first; entry != last; ++entry) {
            T* object = entry->second;
            if (object && (!chosen || !HasAll(object->GetHideFlags(), HideFlags::HideAndDontSave)))
                chosen = object;
        }
        return chosen;
    }

private:
    void RebuildIndex()
    {
        m_NameToObject.clear();
        for (const auto& [object, name] : m_ObjectToName)
            m_NameToObject.emplace(name, object);
    }

    std::map<PPtr<T>, std::string> m_ObjectToName;
    std::multimap<std::string, PPtr<T>, std::less<>> m_NameToObject;
};

} // namespace Vorna
