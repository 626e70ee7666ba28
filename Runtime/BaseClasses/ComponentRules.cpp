/*
 * Decides whether a component may join or leave a game object, and carries that out. Both public
 * ways of adding end in `Add`, which refuses what it can first, then adds missing requirements by
 * calling itself through `AddOrLog`, and lastly creates the component and hands it to `Attach`.
 * Scripts may run between these steps and destroy what is being worked on, so lazy pointers are
 * resolved again after them. Removal goes the other way and is refused while a sibling still needs
 * the component. Questions about scripts go to the one host in `gScripts`.
 */
#include "Runtime/BaseClasses/ComponentRules.h"

#include "Runtime/BaseClasses/ScriptComponentHost.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {
namespace {

/// Holds for derived classes too. No class falls under two.
struct Requirement {
    ClassID component;
    ClassID required;
};

// The lookup stops at the first row that fits. Chains come from the recursion in `Add`: a
// ConstantForce on an empty game object asks for a Rigidbody, which asks for a Transform, so they
// are attached in the order Transform, Rigidbody, ConstantForce.
constexpr Requirement kRequirements[] = {
    {ClassID::Renderer, ClassID::Transform},
    {ClassID::MeshFilter, ClassID::Transform},
    {ClassID::ParticleAnimator, ClassID::Transform},
    {ClassID::EllipsoidParticleEmitter, ClassID::Transform},
    {ClassID::WorldParticleCollider, ClassID::Transform},
    {ClassID::Camera, ClassID::Transform},
    {ClassID::Light, ClassID::Transform},
    {ClassID::Rigidbody, ClassID::Transform},
    {ClassID::GUIElement, ClassID::Transform},
    {ClassID::AudioSource, ClassID::Transform},
    {ClassID::AudioListener, ClassID::Transform},
    {ClassID::TextMesh, ClassID::Transform},
    {ClassID::Collider, ClassID::Transform},
    {ClassID::Joint, ClassID::Rigidbody},
    {ClassID::RenderLayer, ClassID::Camera},
    {ClassID::ConstantForce, ClassID::Rigidbody},
    {ClassID::Halo, ClassID::Transform},
};

/// Only these very classes, not those derived from them.
constexpr ClassID kAllowMultiple[] = {
    ClassID::HingeJoint,  ClassID::FixedJoint, ClassID::CharacterJoint, ClassID::ConfigurableJoint,
    ClassID::AudioSource, ClassID::Skybox,     ClassID::MonoBehaviour,  ClassID::NetworkView,
};

constexpr std::string_view kEngineNamespace = "VornaEngine";
constexpr std::string_view kEnginePrefix = "VornaEngine.";
constexpr std::string_view kScriptSuffix = " (Script)";

// Must be set before any script component is handled. Only `AddComponentByName` tests it for null.
ScriptComponentHost* gScripts = nullptr;

/// The scripts whose requirements are being added, so that two which require each other come to an end.
struct PendingScript {
    const Object* script;
    const PendingScript* outer;

    // The records form a chain through the stack frames of the nested adds. If A requires B and B
    // requires A, adding A makes the chain A, then B's record points back to it. B's wish for A is
    // found there and skipped, so B is attached first and A after it.
    bool Contains(const Object* wanted) const { return script == wanted || (outer && outer->Contains(wanted)); }
};

Component* Add(GameObject& gameObject, ClassID classID, Object* script, std::string* error, const PendingScript* outer);

// The `nullptr_t` result lets a caller refuse and return null in one statement, whatever pointer
// type it returns.
std::nullptr_t Refuse(std::string* error, std::string reason)
{
    if (error)
        *error = std::move(reason);
    return nullptr;
}

bool IsComponentClass(ClassID classID)
{
    return IsDerivedFromClassID(classID, ClassID::Component);
}

bool IsScriptComponent(const Component& component)
{
    return component.GetClassID() == ClassID::MonoBehaviour;
}

template <class Predicate> Component* FindComponent(const GameObject& gameObject, Predicate isWanted)
{
    // The count is read anew on each turn, and entries that yield no component are passed over.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i) {
        if (Component* component = gameObject.GetComponentAtIndex(i); component && isWanted(*component))
            return component;
    }
    return nullptr;
}

/// Why a script cannot be a component, with a "%s" for its name; null when it can.
const char* FindFaultOfScript(Object& script)
{
    using enum ScriptComponentHost::ScriptStatus;
    // The order of the tests picks the message. Each text that is returned is used as a format
    // with the script's name as its one argument.
    const auto [status, isEditorScript, scriptClass] = gScripts->GetScriptInfo(script);
    const bool hasCompileErrors = gScripts->HasCompileErrors();
    // Compile errors are named first, since a class may be absent merely because its script did
    // not compile.
    if (status == ClassNotFound && hasCompileErrors)
        return "Can't add script behaviour %s. You need to fix all compile errors in all scripts first!";
    if (status == ClassNotFound)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined in "
               "the script!";
    // Being an editor script is no fault by itself; it only explains why a script is not usable.
    if (status != Usable && isEditorScript)
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be "
               "outside the 'Editor' folder.";
    if (status == StillCompiling)
        return "Script %s has not finished compilation yet. Please wait until compilation of the script has finished "
               "and try again.";
    if (status != Usable)
        return "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    // A usable status does not promise a class. `AddRequirementsOfScript` dereferences the class
    // without a test and relies on this one.
    if (!scriptClass && hasCompileErrors)
        return "Can't add script behaviour '%s'. All scripts need to successfully compile first!";
    if (!scriptClass)
        return "Can't add script behaviour '%s'. The script needs to derive from MonoBehaviour!";
    if (gScripts->GetScriptClassInfo(*scriptClass).isAbstract && !gScripts->AllowsAbstractScripts())
        return "Can't add script behaviour '%s'. The script class can't be abstract!";
    return nullptr;
}

// A requirement that cannot be added is logged here and does not stop the component that asked for
// it. An empty error means that a script destroyed something on the way, which is not reported.
void AddOrLog(GameObject& gameObject, ClassID classID, Object* script, const PendingScript* pending)
{
    std::string error;
    if (!Add(gameObject, classID, script, &error, pending) && !error.empty())
        LogError(error);
}

void AddComponentOfManagedClass(GameObject& gameObject, ScriptClass& managedClass, const PendingScript& pending)
{
    const ScriptComponentHost::ScriptClassInfo info = gScripts->GetScriptClassInfo(managedClass);
    const ClassID classID = ClassNameToID(info.name);
    // A class in the engine's namespace is added natively only if its name is that of a component
    // class. Everything else needs a script, and is passed over silently if none is found or if
    // that script is already pending.
    if (EqualsIgnoreCase(info.nameSpace, kEngineNamespace) && IsComponentClass(classID))
        AddOrLog(gameObject, classID, nullptr, &pending);
    else if (Object* script = gScripts->FindScriptOfClass(managedClass); script && !pending.Contains(script))
        AddOrLog(gameObject, ClassID::MonoBehaviour, script, &pending);
}

// The game object comes as a lazy pointer because adding one requirement may run scripts that
// destroy it before the next is looked at.
void AddRequirementsOfScript(const LazyPtr<GameObject>& gameObject, Object& script, const PendingScript* outer)
{
    const PendingScript pending{&script, outer};
    for (ScriptClass* required : gScripts->GetRequiredComponents(*gScripts->GetScriptInfo(script).scriptClass)) {
        const auto satisfies = [&](Component& component) { return IsComponentOfManagedClass(component, *required); };
        // The search is repeated for each requirement, as an earlier one may have brought this one
        // along. A component of a subclass satisfies it too.
        if (gameObject.GetIfResolved() && !FindComponent(*gameObject, satisfies))
            AddComponentOfManagedClass(*gameObject, *required, pending);
    }
}

/// Each step may run a script that destroys the component.
Component* Attach(GameObject& gameObject, Component& component, Object* script)
{
    // Taken before the first step that can run a script, since afterwards the reference alone
    // cannot tell whether the component still exists.
    const LazyPtr<Component> survivor(&component);
    component.Reset();
    gameObject.AddComponentInternal(component);
    // The component joins its game object before it gets its script, so the host finds it already
    // attached.
    if (script && survivor.GetIfResolved())
        gScripts->SetScript(component, *script);
    if (!survivor.GetIfResolved())
        return nullptr;
    // Repeated now that the component has its game object and, if it is a script component, its
    // script.
    component.Reset();
    component.ResetForNewComponent();
    component.SetDirty();
    if (script)
        component.OnAfterLoad(LoadMode::Copied);
    return survivor.GetIfResolved();
}

std::nullptr_t RefuseNonComponent(std::string* error, ClassID classID)
{
    return Refuse(error, FormatString("Can't add component because '%s' is not derived from Component.",
                                      ClassIDToName(classID).c_str()));
}

Component* Add(GameObject& gameObject, ClassID classID, Object* script, std::string* error, const PendingScript* outer)
{
    const char* className = ClassIDToName(classID).c_str();
    if (!IsComponentClass(classID))
        return RefuseNonComponent(error, classID);
    // Derived classes count as well, so one component of a class derived from `classID` is enough
    // for a refusal. Classes in `kAllowMultiple` skip the rule: a second AudioSource is accepted,
    // a second Light is not.
    if (gameObject.CountDerivedComponents(classID) != 0 && !DoesComponentAllowMultiple(classID))
        return Refuse(
            error,
            FormatString("Can't add component '%s' to %s because such a component is already added to the game object!",
                         className, gameObject.GetName().c_str()));

    const LazyPtr<GameObject> survivor(&gameObject);
    // The table gives at most one class, so `gameObject` is not touched again in this loop after
    // an add that may have destroyed it. With more than one, `survivor` would have to be tested on
    // every turn. What is added here stays, even if the component itself is refused further down.
    for (const ClassID required : GetRequiredComponentClasses(classID)) {
        if (gameObject.CountDerivedComponents(required) == 0)
            AddOrLog(gameObject, required, nullptr, outer);
    }

    const bool isScript = classID == ClassID::MonoBehaviour;
    if (isScript) {
        if (!script)
            return Refuse(error, "Can't add script behaviour because the script couldn't be found.");
        if (const char* fault = FindFaultOfScript(*script))
            return Refuse(error, FormatString(fault, script->GetName().c_str()));
        AddRequirementsOfScript(survivor, *script, outer);
    }
    // `error` is left as it was, which `AddOrLog` takes as nothing to report.
    if (!survivor.GetIfResolved())
        return nullptr;

    // The cast rests on the `IsComponentClass` test at the top.
    auto* component = static_cast<Component*>(CreateObjectFromClassID(classID));
    if (!component)
        return Refuse(error,
                      FormatString("Can't add component because the component '%s' can't be produced.", className));
    // A script given along with any other class is ignored.
    return Attach(gameObject, *component, isScript ? script : nullptr);
}

bool IsSameKind(Component& a, Component& b)
{
    // Two script components are of one kind only if their managed classes are identical; a
    // subclass does not count.
    return a.GetClassID() == b.GetClassID() &&
           (!IsScriptComponent(a) || gScripts->GetManagedClass(a) == gScripts->GetManagedClass(b));
}

void AppendToList(std::string& list, std::string_view name, std::string_view suffix = {})
{
    // Removing a Rigidbody could give "ConstantForce, Player (Script)": the separator is left out
    // for the first name only.
    list.append(list.empty() ? "" : ", ").append(name).append(suffix);
}

/// Adds `sibling` to the list if it depends on `component`.
void ListIfDependent(std::string& list, Component& sibling, Component& component)
{
    if (std::ranges::count(GetRequiredComponentClasses(sibling.GetClassID()), component.GetClassID()) != 0)
        AppendToList(list, sibling.GetClassName());

    ScriptClass* scriptClass = IsScriptComponent(sibling) ? gScripts->GetManagedClass(sibling) : nullptr;
    // Without a managed class there are no script requirements to ask for.
    if (!scriptClass)
        return;
    for (ScriptClass* required : gScripts->GetRequiredComponents(*scriptClass)) {
        if (IsComponentOfManagedClass(component, *required))
            AppendToList(list, gScripts->GetScriptClassInfo(*scriptClass).name, kScriptSuffix);
    }
}

/// Names the components that would be left without what they require.
std::string ListDependents(const GameObject& gameObject, Component& component)
{
    std::string list;
    // Another component of the same kind can take over, so nothing is left wanting and the list
    // stays empty. Of two AudioSources, either may go.
    if (FindComponent(gameObject,
                      [&](Component& other) { return &other != &component && IsSameKind(other, component); }))
        return list;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i) {
        if (Component* sibling = gameObject.GetComponentAtIndex(i); sibling && sibling != &component)
            ListIfDependent(list, *sibling, component);
    }
    return list;
}

} // namespace

void SetScriptComponentHost(ScriptComponentHost* host)
{
    // The host is only pointed to and never deleted here, so it must outlive its use.
    gScripts = host;
}

std::span<const ClassID> GetRequiredComponentClasses(ClassID classID)
{
    for (const Requirement& requirement : kRequirements) {
        if (IsDerivedFromClassID(classID, requirement.component))
            return {&requirement.required, 1};
    }
    return {};
}

bool DoesComponentAllowMultiple(ClassID classID)
{
    return std::ranges::count(kAllowMultiple, classID) != 0;
}

Component* AddComponentChecked(GameObject& gameObject, ClassID classID, Object* script, std::string* error)
{
    return Add(gameObject, classID, script, error, nullptr);
}

Component* AddComponentByName(GameObject& gameObject, std::string_view name, std::string* error)
{
    // "VornaEngine.Transform" and "Transform" thus lead to the same class. The prefix must match
    // in case.
    if (name.starts_with(kEnginePrefix))
        name.remove_prefix(kEnginePrefix.size());

    const ClassID classID = ClassNameToID(name);
    // An engine component wins over a script class of the same name. A script in turn wins over an
    // engine class that is no component, which is why that refusal comes last.
    if (IsComponentClass(classID))
        return AddComponentChecked(gameObject, classID, nullptr, error);
    if (Object* script = gScripts ? gScripts->FindScriptByClassName(name) : nullptr)
        return AddComponentChecked(gameObject, ClassID::MonoBehaviour, script, error);
    if (classID != ClassID::Undefined)
        return RefuseNonComponent(error, classID);
    return Refuse(error,
                  FormatString("Can't add component because class '%s' doesn't exist!", std::string(name).c_str()));
}

bool RemoveComponentChecked(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component that is not attached has no siblings to depend on it.
    if (!gameObject)
        return true;

    if (const std::string dependents = ListDependents(*gameObject, component); !dependents.empty()) {
        Refuse(error, FormatString("Can't remove %s because %s depends on it",
                                   GetComponentDisplayName(component).c_str(), dependents.c_str()));
        return false;
    }
    if (error)
        error->clear();
    // The component is not touched after this, as scripts that run during the removal may destroy
    // it.
    gameObject->RemoveComponent(component);
    return true;
}

Component* QueryComponentWithScriptClass(const GameObject& gameObject, ClassID classID, ScriptClass* scriptClass)
{
    // For engine classes `scriptClass` plays no part. For script components a null one matches
    // nothing.
    if (classID != ClassID::MonoBehaviour)
        return gameObject.QueryComponent(classID);
    return FindComponent(gameObject, [&](Component& component) {
        return scriptClass && IsScriptComponent(component) && gScripts->HasScriptInstance(component) &&
               IsComponentOfManagedClass(component, *scriptClass);
    });
}

bool IsComponentOfManagedClass(Component& component, ScriptClass& managedClass)
{
    // Callers pass engine components as well, so the host is asked about those too; one without a
    // managed class never matches.
    ScriptClass* ownClass = gScripts->GetManagedClass(component);
    return ownClass && gScripts->IsSameOrSubclass(*ownClass, managedClass);
}

std::string GetComponentDisplayName(Component& component)
{
    // A script component whose script is not found falls back to its class name.
    const Object* script = IsScriptComponent(component) ? gScripts->GetScript(component) : nullptr;
    return script ? script->GetName() + std::string(kScriptSuffix) : component.GetClassName();
}

} // namespace Vorna
