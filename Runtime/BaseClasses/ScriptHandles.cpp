#include "Runtime/BaseClasses/ScriptHandles.h"

#include "Runtime/BaseClasses/Object.h"

namespace Vorna {
namespace {

ScriptHandles* g_Handles = nullptr;

} // namespace

void SetScriptHandles(ScriptHandles* handles)
{
    g_Handles = handles;
}

void Object::SetScriptObject(ScriptObject* scriptObject)
{
    if (scriptObject && scriptObject == m_ScriptObject)
        return;
    if (m_ScriptObject)
        g_Handles->ClearCachedPointer(*m_ScriptObject);
    if (m_ScriptHandle != 0)
        g_Handles->Free(m_ScriptHandle);
    m_ScriptHandle = scriptObject ? g_Handles->CreatePinned(*scriptObject) : 0;
    m_ScriptObject = scriptObject;
}

void Object::MakeScriptHandleWeak()
{
    if (!m_ScriptObject)
        return;
    const uint32_t weakHandle = g_Handles->CreateWeak(*m_ScriptObject);
    SetScriptObject(nullptr);
    m_ScriptHandle = weakHandle;
}

bool Object::MakeScriptHandleStrong()
{
    if (m_ScriptHandle != 0)
        SetScriptObject(g_Handles->GetTarget(m_ScriptHandle));
    return m_ScriptObject != nullptr;
}

} // namespace Vorna
