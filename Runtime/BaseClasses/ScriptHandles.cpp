/*
 * Ties an engine object to its script object through a collector handle. `m_ScriptObject` is set
 * only beside a pinned handle; with a weak one it is null.
 */
#include "Runtime/BaseClasses/ScriptHandles.h"

#include "Runtime/BaseClasses/Object.h"

namespace Vorna {
namespace {

ScriptHandles* gHandles = nullptr;

} // namespace

void SetScriptHandles(ScriptHandles* handles)
{
    gHandles = handles;
}

void Object::SetScriptObject(ScriptObject* scriptObject)
{
    // Null must go on, because a weak handle may need freeing though the pointer is already null.
    if (scriptObject && scriptObject == m_ScriptObject)
        return;
    if (m_ScriptObject)
        gHandles->ClearCachedPointer(*m_ScriptObject);
    if (m_ScriptHandle != 0)
        gHandles->Free(m_ScriptHandle);
    m_ScriptHandle = scriptObject ? gHandles->CreatePinned(*scriptObject) : 0;
    m_ScriptObject = scriptObject;
}

void Object::MakeScriptHandleWeak()
{
    if (!m_ScriptObject)
        return;
    // Made while the pinned handle still keeps the object alive, and stored only after the reset,
    // which zeroes the handle field.
    const uint32_t weakHandle = gHandles->CreateWeak(*m_ScriptObject);
    SetScriptObject(nullptr);
    m_ScriptHandle = weakHandle;
}

bool Object::MakeScriptHandleStrong()
{
    if (m_ScriptHandle != 0)
        SetScriptObject(gHandles->GetTarget(m_ScriptHandle));
    return m_ScriptObject != nullptr;
}

} // namespace Vorna
