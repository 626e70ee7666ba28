#pragma once

#include "Runtime/GuiState/InputEvent.h"
#include "Runtime/Mono/MonoTypes.h"

// What the scripting host shares with the GUI: the managed Event around an `InputEvent`, the managed `IDList` around a
// native one, and the set of scripts that have an OnGUI.

namespace Vorna {

class IDList;
class MonoBehaviour;

/// Hears of the scripts with an OnGUI as they join and leave their managers. Changes take effect at the start of the
/// next GUI dispatch, so they are safe from within one.
class GUIScriptRegistry {
public:
    virtual void AddGUIScript(MonoBehaviour* script) = 0;
    virtual void RemoveGUIScript(MonoBehaviour* script) = 0;

protected:
    ~GUIScriptRegistry() = default;
};

/// Null before the GUI starts and after it ends.
GUIScriptRegistry* GetGUIScriptRegistry();
void SetGUIScriptRegistry(GUIScriptRegistry* registry);

/// The record that a managed Event holds right after its object header.
inline InputEvent& GetEventRecord(MonoObject& event)
{
    return *reinterpret_cast<InputEvent*>(&event + 1);
}

/// A managed Event holding a copy of the record; null without the engine's assembly.
MonoObject* CreateScriptEvent(const InputEvent& event);

/// A managed IDList pointing at the list, held by the handle that is the result; 0 without the engine's assembly.
uint32_t CreateScriptIDList(IDList& list);
/// Clears the managed list's pointer, so that its calls raise, and frees the handle. Takes 0.
void ReleaseScriptIDList(uint32_t& handle);
MonoObject* GetScriptIDList(uint32_t handle);

} // namespace Vorna
