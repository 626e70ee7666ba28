/*
 * Ties managed Event and IDList objects to their native counterparts, and holds the pointer to the
 * registry of GUI scripts. An Event carries its own copy of the record, whereas an IDList only
 * points at the native list, so its handle has to be released before that list is destroyed. The
 * handle stays with the caller, who passes it to GetScriptIDList to reach the object.
 */
#include "Runtime/Mono/ScriptGUI.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoFunctions.h"

#include <new>
#include <utility>

namespace Vorna {
namespace {

constinit GUIScriptRegistry* gRegistry = nullptr;

} // namespace

GUIScriptRegistry* GetGUIScriptRegistry()
{
    return gRegistry;
}

void SetGUIScriptRegistry(GUIScriptRegistry* registry)
{
    gRegistry = registry;
}

MonoObject* CreateScriptEvent(const InputEvent& event)
{
    MonoClass* eventClass = GetCommonScriptingClasses().event;
    MonoObject* object = eventClass ? mono_object_new(mono_domain_get(), eventClass) : nullptr;
    if (object)
        new (&GetEventRecord(*object)) InputEvent(event);
    return object;
}

uint32_t CreateScriptIDList(IDList& list)
{
    MonoClass* listClass = GetCommonScriptingClasses().idList;
    MonoObject* object = listClass ? mono_object_new(mono_domain_get(), listClass) : nullptr;
    if (!object)
        return 0;
    static_cast<PointerWrapper*>(object)->ptr = &list;
    return mono_gchandle_new(object, false);
}

void ReleaseScriptIDList(uint32_t& handle)
{
    if (handle == 0)
        return;
    if (MonoObject* object = mono_gchandle_get_target(handle))
        static_cast<PointerWrapper*>(object)->ptr = nullptr;
    // The caller's handle becomes 0, so a second release does nothing.
    mono_gchandle_free(std::exchange(handle, 0));
}

MonoObject* GetScriptIDList(uint32_t handle)
{
    return handle ? mono_gchandle_get_target(handle) : nullptr;
}

} // namespace Vorna
