#pragma once

#include <cstdint>

namespace Vorna {

struct ScriptObject;

/// The garbage collector handles through which an engine object holds its script object. The scripting host supplies
/// them. No handle is 0.
class ScriptHandles {
public:
    /// Keeps the object alive and in place.
    virtual uint32_t CreatePinned(ScriptObject& object) = 0;
    /// Does not keep the object alive, and tracks resurrection.
    virtual uint32_t CreateWeak(ScriptObject& object) = 0;
    /// Null when the object was reclaimed.
    virtual ScriptObject* GetTarget(uint32_t handle) = 0;
    virtual void Free(uint32_t handle) = 0;
    /// Clears the field through which the script object reaches its engine object without a lookup.
    virtual void ClearCachedPointer(ScriptObject& object) = 0;

protected:
    ~ScriptHandles() = default;
};

/// Must be set for as long as any object has a script object.
void SetScriptHandles(ScriptHandles* handles);

} // namespace Vorna
