/*
 * Answers questions about scripts and script components by forwarding them to the Mono manager, to
 * the script assets and to the behaviours themselves. The interface speaks of plain Object and
 * Component, so several methods cast down to MonoScript or MonoBehaviour without a check, and the
 * caller must pass the right kind. Without a Mono manager the script lookups give null, and
 * without a loaded runtime the calls for garbage collection and threads do nothing.
 */
#include "Runtime/Mono/MonoScriptHost.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Settings/BuildSettings.h"

namespace Vorna {
namespace {

// Kinds without a case of their own, including ones added later, count as NotABehaviour.
ScriptComponentHost::ScriptStatus GetStatusAsComponent(ScriptKind kind)
{
    using enum ScriptComponentHost::ScriptStatus;
    switch (kind) {
    case ScriptKind::Behaviour: return Usable;
    case ScriptKind::Unresolved: return StillCompiling;
    case ScriptKind::ClassNotFound: return ClassNotFound;
    default: return NotABehaviour;
    }
}

// The cast is unchecked: for a component that is no MonoBehaviour, using the result is undefined
// behaviour. GetManagedClass takes other components too and therefore tests with a dynamic cast.
MonoBehaviour& AsBehaviour(Component& behaviour)
{
    return static_cast<MonoBehaviour&>(behaviour);
}

} // namespace

bool MonoScriptHost::HasCompileErrors()
{
    return GetMonoManager() && GetMonoManager()->HasCompileErrors();
}

bool MonoScriptHost::AllowsAbstractScripts()
{
    // Parsed once, at the first call. The comparison is strict: settings at 2.1a1 itself give
    // false, and so do missing settings.
    static const int32_t kFirstVersionWithout = ParseVersion("2.1a1");
    const auto* settings = FindManager<BuildSettings>();
    return settings && settings->GetVersionNumber() < kFirstVersionWithout;
}

ScriptComponentHost::ScriptInfo MonoScriptHost::GetScriptInfo(Object& script)
{
    const auto& monoScript = static_cast<const MonoScript&>(script);
    return {GetStatusAsComponent(monoScript.GetKind()), monoScript.IsEditorScript(), monoScript.GetClass()};
}

Object* MonoScriptHost::FindScriptByClassName(std::string_view className)
{
    return GetMonoManager() ? GetMonoManager()->FindScriptByClassName(className) : nullptr;
}

Object* MonoScriptHost::FindScriptOfClass(ScriptClass& scriptClass)
{
    return GetMonoManager() ? GetMonoManager()->FindScriptByClass(&scriptClass) : nullptr;
}

ScriptComponentHost::ScriptClassInfo MonoScriptHost::GetScriptClassInfo(ScriptClass& scriptClass)
{
    return {mono_class_get_namespace(&scriptClass), mono_class_get_name(&scriptClass), IsAbstractClass(&scriptClass)};
}

bool MonoScriptHost::IsSameOrSubclass(ScriptClass& derived, ScriptClass& base)
{
    return IsSubclassOf(&derived, &base, Interfaces::Counted);
}

std::vector<ScriptClass*> MonoScriptHost::GetRequiredComponents(ScriptClass& scriptClass)
{
    void* arguments[] = {GetReflectionType(&scriptClass)};
    MonoObject* types = CallStaticMonoMethod(GetCommonScriptingClasses().getRequiredComponents, arguments);

    std::vector<ScriptClass*> required;
    // A null result counts as an empty array, since GetMonoArrayElements gives an empty span for
    // it. Types without a class are left out, so the list can be shorter than the array.
    for (MonoReflectionType* type : GetMonoArrayElements<MonoReflectionType*>(static_cast<MonoArray*>(types))) {
        if (MonoClass* requiredClass = GetReflectionTypeClass(type))
            required.push_back(requiredClass);
    }
    return required;
}

ScriptClass* MonoScriptHost::GetManagedClass(Component& component)
{
    // A class ID does not tell one script class from another, so a script component has to be
    // asked for its own class.
    const auto* behaviour = dynamic_pptr_cast<MonoBehaviour*>(&component);
    return behaviour ? behaviour->GetScriptClass() : MonoManager::ClassIDToScriptClass(component.GetClassID());
}

bool MonoScriptHost::HasScriptInstance(Component& behaviour)
{
    return AsBehaviour(behaviour).GetInstance() != nullptr;
}

Object* MonoScriptHost::GetScript(Component& behaviour)
{
    return AsBehaviour(behaviour).GetScript().Get();
}

void MonoScriptHost::SetScript(Component& behaviour, Object& script)
{
    AsBehaviour(behaviour).SetScript(static_cast<MonoScript*>(&script));
}

void MonoScriptHost::CollectGarbage()
{
    if (IsMonoLoaded())
        CollectScriptGarbage();
}

void MonoScriptHost::AttachCurrentThread()
{
    // The collector sees pointers on the stacks of attached threads, so a thread must come through
    // here before it holds managed objects.
    if (IsMonoLoaded())
        AttachThreadToScripts();
}

void MonoScriptHost::DetachCurrentThread()
{
    // From here on, managed pointers on this thread's stack no longer keep their objects alive.
    if (IsMonoLoaded())
        DetachThreadFromScripts();
}

void MonoScriptHost::RefreshInstance(Component& behaviour)
{
    if (!HasScriptInstance(behaviour))
        AsBehaviour(behaviour).ReleaseInstance();
}

void MonoScriptHost::CreateInstance(Component& behaviour)
{
    AsBehaviour(behaviour).CreateInstance();
}

std::string MonoScriptHost::GetScriptClassName(Component& behaviour)
{
    return AsBehaviour(behaviour).GetScriptClassName();
}

} // namespace Vorna
