/*
 * Finds the methods of a script class that the engine calls by name, and checks their form once,
 * when a ScriptMethods is built. The constructor first gathers the methods by name, then looks up
 * the callbacks in kCallbackForms and the messages meant for scripts, and stores what passes in
 * arrays indexed by callback and message. The check functions return a complaint, empty for a good
 * method; Admit logs it and yields null, so callers see a malformed method as a missing one.
 */
#include "Runtime/Mono/ScriptMethods.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

/// What is wrong with a method, as its author is told. Empty when nothing is.
using Complaint = std::string;

/// Null for the classes of subsystems that the player lacks.
MonoClass* FindParameterClass(const char* name)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    return std::string_view(name) == "Int32" ? common.int32 : FindClass(common.engineImage, kEngineNamespace, name);
}

/// Null for a `ref` or `out` parameter, which nothing that the engine passes fits.
MonoClass* GetParameterClass(MonoMethod* method, uint32_t index)
{
    MonoType* type = GetParameterType(method, index);
    return mono_type_is_byref(type) ? nullptr : mono_class_from_mono_type(type);
}

bool ParameterAccepts(MonoMethod* method, uint32_t index, const char* className)
{
    MonoClass* declared = GetParameterClass(method, index);
    // The passed class has to derive from the declared one, so a method may declare a base class
    // of what it gets, or plain object.
    return declared == mono_get_object_class() ||
           IsSubclassOf(FindParameterClass(className), declared, Interfaces::Counted);
}

Complaint IgnoreFunction(MonoMethod* method, const std::string& reason)
{
    return FormatString("Script error: %s.\n%s\nThe function will be ignored.", mono_method_get_name(method),
                        reason.c_str());
}

Complaint CheckNoParameter(MonoMethod* method)
{
    if (GetParameterCount(method) == 0)
        return {};
    return FormatString("Script error: %s() can not take parameters.", mono_method_get_name(method));
}

Complaint CheckOneParameter(MonoMethod* method, const char* className)
{
    // The count comes first, because ParameterAccepts reads the parameter at index 0.
    if (GetParameterCount(method) != 1)
        return IgnoreFunction(method, "The function must have exactly 1 parameter.");
    if (!ParameterAccepts(method, 0, className))
        return IgnoreFunction(method, FormatString("The function parameter has to be of type: %s", className));
    return {};
}

Complaint CheckTwoParameters(MonoMethod* method, const char* first, const char* second)
{
    if (GetParameterCount(method) != 2)
        return IgnoreFunction(method, "The function must have exactly 2 parameters.");
    if (!ParameterAccepts(method, 0, first) || !ParameterAccepts(method, 1, second))
        return IgnoreFunction(method,
                              FormatString("The function parameters have to of type: %s and %s", first, second));
    return {};
}

Complaint CheckRenderObject(MonoMethod* method)
{
    // A method with two parameters or more also goes to CheckNoParameter, which turns it down.
    return GetParameterCount(method) == 1 ? CheckOneParameter(method, "Int32") : CheckNoParameter(method);
}

Complaint CheckRenderImage(MonoMethod* method)
{
    return CheckTwoParameters(method, "RenderTexture", "RenderTexture");
}

Complaint CheckSerializeNetworkView(MonoMethod* method)
{
    // Any count but 2 is held to the form with one parameter, so a method with three is told that
    // it must have exactly 1.
    return GetParameterCount(method) == 2 ? CheckTwoParameters(method, "BitStream", "NetworkMessageInfo")
                                          : CheckOneParameter(method, "BitStream");
}

Complaint CheckNetworkInstantiate(MonoMethod* method)
{
    return CheckOneParameter(method, "NetworkMessageInfo");
}

enum class AsCoroutine { Refused, Allowed };

// The form a callback must have. The defaults are no parameters and no coroutine, so a row of the
// table spells out just what differs.
struct CallbackForm {
    ScriptCallback callback;
    const char* name;
    Complaint (*checkParameters)(MonoMethod*) = CheckNoParameter;
    AsCoroutine asCoroutine = AsCoroutine::Refused;
};

// The order of the rows is free, as each names its own slot. PlainStart and PlainMain have no row;
// the constructor derives them from Start and Main.
constexpr CallbackForm kCallbackForms[] = {
    {ScriptCallback::Update, "Update"},
    {ScriptCallback::LateUpdate, "LateUpdate"},
    {ScriptCallback::FixedUpdate, "FixedUpdate"},
    {ScriptCallback::Awake, "Awake"},
    {ScriptCallback::Start, "Start", CheckNoParameter, AsCoroutine::Allowed},
    {ScriptCallback::Main, "Main", CheckNoParameter, AsCoroutine::Allowed},
    {ScriptCallback::OnRenderObject, "OnRenderObject", CheckRenderObject, AsCoroutine::Allowed},
    {ScriptCallback::OnPreCullObject, "OnPreCullObject"},
    {ScriptCallback::PreRender, "PreRender"},
    {ScriptCallback::PostRender, "PostRender"},
    {ScriptCallback::OnEnable, "OnEnable"},
    {ScriptCallback::OnDisable, "OnDisable"},
    {ScriptCallback::OnRenderImage, "OnRenderImage", CheckRenderImage},
    {ScriptCallback::OnDrawGizmos, "OnDrawGizmos"},
    {ScriptCallback::OnSceneGUI, "OnSceneGUI"},
    {ScriptCallback::OnGUI, "OnGUI"},
    {ScriptCallback::OnValidate, "OnValidate"},
    {ScriptCallback::OnSerializeNetworkView, "OnSerializeNetworkView", CheckSerializeNetworkView},
    {ScriptCallback::OnNetworkInstantiate, "OnNetworkInstantiate", CheckNetworkInstantiate},
    {ScriptCallback::OnDestroy, "OnDestroy"},
};

Complaint CheckCallback(MonoMethod* method, const CallbackForm& form)
{
    Complaint complaint = form.checkParameters(method);
    // A complaint about the parameters takes precedence, so the author hears of one at a time.
    if (complaint.empty() && form.asCoroutine == AsCoroutine::Refused && IsCoroutine(method))
        return FormatString("Script error: %s() can not be a coroutine.", form.name);
    return complaint;
}

bool AcceptsEngineObject(MonoClass* declared, ClassID classID)
{
    // The sent class has to derive from the declared one. A handler for a Component message that
    // declares a narrower engine class is refused, as another component could arrive.
    return declared == mono_get_object_class() || IsDerivedFromClassID(classID, GetClassIDOfScriptClass(declared));
}

bool AcceptsMessageParameter(MonoClass* declared, const MessageIdentifier& message)
{
    // A class named by the message has to match exactly, and a miss still leaves the cases below.
    // The caller has ruled out a null declared class, so a class that the player lacks cannot
    // match.
    if (message.scriptParameterClass && declared == FindParameterClass(message.scriptParameterClass))
        return true;

    switch (message.parameter) {
    case MessageParameter::None: return false;
    case MessageParameter::Bool: return GetTypeCode(declared) == MonoTypeCode::Boolean;
    case MessageParameter::Int: return GetTypeCode(declared) == MonoTypeCode::Int32;
    case MessageParameter::Float: return GetTypeCode(declared) == MonoTypeCode::Single;
    case MessageParameter::Component: return AcceptsEngineObject(declared, ClassID::Component);
    case MessageParameter::GameObject: return AcceptsEngineObject(declared, ClassID::GameObject);
    case MessageParameter::Collider: // A component, whether or not the build has physics.
        return AcceptsEngineObject(declared, ClassID::Collider) || AcceptsEngineObject(declared, ClassID::Component);
    case MessageParameter::Collision:
        return declared == mono_get_object_class() || declared == FindParameterClass("Collision");
    case MessageParameter::ScriptObject: return true;
    }
    // Reached only by a value that no case names.
    return false;
}

// Names the type for the complaint. The parameter's value is the index, so the list has to keep
// the enum's order and grow with it.
const char* GetExpectedTypeName(const MessageIdentifier& message)
{
    // By MessageParameter.
    constexpr const char* kNames[] = {"",         "bool",       "int",       "float",        "Component",
                                      "Collider", "GameObject", "Collision", "MonoObjectPtr"};
    return message.scriptParameterClass ? message.scriptParameterClass : kNames[static_cast<size_t>(message.parameter)];
}

Complaint CheckMessageHandler(MonoMethod* method, const MessageIdentifier& message)
{
    const auto ignore = [&](const std::string& reason) {
        return FormatString("Script error: %s\n%s\nThe message will be ignored.", message.name, reason.c_str());
    };

    const uint32_t parameterCount = GetParameterCount(method);
    // A handler may leave the parameter out, whatever the message carries.
    if (parameterCount == 0)
        return {};
    if (parameterCount > 1)
        return ignore("The message must have 0 or 1 parameters.");
    if (message.parameter == MessageParameter::None)
        return ignore("The message may not have any parameters.");
    // A ref or out parameter gives a null class and is refused before AcceptsMessageParameter sees
    // it.
    if (MonoClass* declared = GetParameterClass(method, 0); !declared || !AcceptsMessageParameter(declared, message))
        return ignore(FormatString("This message parameter has to be of type: %s", GetExpectedTypeName(message)));
    return {};
}

/// The method, unless there is a complaint about it.
MonoMethod* Admit(MonoMethod* method, const Complaint& complaint, const Object& script)
{
    if (complaint.empty())
        return method;
    LogMessage(complaint, LogMode::ScriptCheckError | LogMode::Log, &script);
    return nullptr;
}

MonoMethod* UnlessCoroutine(MonoMethod* method)
{
    return method && !IsCoroutine(method) ? method : nullptr;
}

} // namespace

ScriptMethods::ScriptMethods(MonoClass* scriptClass, const Object& script)
{
    MonoClass* const monoBehaviour = GetCommonScriptingClasses().monoBehaviour;
    for (MonoClass* level = scriptClass; level && level != monoBehaviour; level = mono_class_get_parent(level)) {
        // The walk starts at the most derived class and try_emplace keeps the first entry. A
        // derived Update with a parameter thus hides a base Update without one: the check refuses
        // it, and the callback is null.
        for (MonoMethod* method : GetDeclaredMethods(level, MethodKind::Instance))
            m_ByName.try_emplace(mono_method_get_name(method), method);
    }

    for (const CallbackForm& form : kCallbackForms) {
        if (MonoMethod* method = Find(form.name))
            m_Callbacks[static_cast<size_t>(form.callback)] = Admit(method, CheckCallback(method, form), script);
    }
    // These come after the loop because they copy its results: a coroutine Start stays in its own
    // slot and leaves PlainStart null, and a refused Start leaves both null.
    m_Callbacks[static_cast<size_t>(ScriptCallback::PlainStart)] = UnlessCoroutine((*this)[ScriptCallback::Start]);
    m_Callbacks[static_cast<size_t>(ScriptCallback::PlainMain)] = UnlessCoroutine((*this)[ScriptCallback::Main]);

    for (const MessageIdentifier& message : GetMessageIdentifiers()) {
        // Messages for another audience keep the null that the array starts with.
        if (MonoMethod* method = message.audience == MessageAudience::Scripts ? Find(message.name) : nullptr)
            m_Messages[static_cast<size_t>(message.id)] = Admit(method, CheckMessageHandler(method, message), script);
    }
}

MonoMethod* ScriptMethods::Find(std::string_view name) const
{
    // The map's transparent comparison takes the view as it is, without a string being built.
    const auto found = m_ByName.find(name);
    return found != m_ByName.end() ? found->second : nullptr;
}

} // namespace Vorna
