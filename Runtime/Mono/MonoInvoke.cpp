/*
 * Calls managed methods and turns each failure into a log entry and a null result.
 * `CallMonoMethod` checks the instance and parameter count, then passes an argument directly if
 * `MatchArgument` accepts it, or else through a managed helper that converts it. The calls end in
 * `InvokeLogged`, which also logs exceptions. A null result alone does not prove failure, since
 * void methods give null too.
 */
#include "Runtime/Mono/MonoInvoke.h"

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/ScriptLog.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

// Returns `nullptr_t` so that a caller can return it as a pointer of its own type. The default
// location is evaluated at the call, so the log names the caller's line and not this one.
std::nullptr_t Fail(std::string_view message, const Object* context = nullptr,
                    std::source_location where = std::source_location::current())
{
    LogError(message, context, where);
    return nullptr;
}

MonoClass* FindEngineOrEditorClass(const char* name)
{
    const MonoManager* manager = GetMonoManager();
    if (!manager)
        return nullptr;
    // All assemblies are searched for the engine's namespace first, so a name present in both
    // resolves to the engine's class.
    MonoClass* found = manager->FindClassInAnyAssembly(name, kEngineNamespace);
    return found ? found : manager->FindClassInAnyAssembly(name, kEditorNamespace);
}

/// The instance is null for a static method.
MonoObject* InvokeWithArgument(MonoClass* managedClass, MonoObject* instance, MonoMethod* method, MonoObject& argument,
                               const Object* context)
{
    if (std::optional<void*> matched = MatchArgument(GetParameterType(method, 0), argument))
        return InvokeLogged(method, instance, &*matched, context);

    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // The helper is chosen by whether there is an instance, which is why `CallMonoMethod` nulls
    // the instance for a static method.
    MonoMethod* convertAndCall = instance ? common.invokeMember : common.invokeStatic;
    if (!convertAndCall)
        return Fail("Failed to call function because it was null", context);
    // The helper takes the target, the method's name and the unconverted argument. The target is
    // the instance, or the type object for a static method. The helper itself is static, hence the
    // null object in the call below.
    void* arguments[] = {instance ? instance : GetReflectionType(managedClass),
                         CStringToMonoString(mono_method_get_name(method)), &argument};
    return InvokeLogged(convertAndCall, nullptr, arguments, context);
}

// Covers an argument given to a method with two or more parameters, and none given to a method
// that needs some. The latter reads "with no parameters but the function requires 1."
std::string DescribeWrongArgumentCount(MonoClass* managedClass, MonoMethod* method, bool hasArgument)
{
    const char* name = mono_method_get_name(method);
    return FormatString("Failed to call function %s of class %s\n"
                        "Calling function %s with %s but the function requires %u.",
                        name, mono_class_get_name(managedClass), name, hasArgument ? "1 parameter" : "no parameters",
                        GetParameterCount(method));
}

} // namespace

// Keeps the ID and not the pointer, which would dangle if the call destroyed the object. Null is
// held as ID 0.
ScriptCallContext::ScriptCallContext(const Object* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}

const Object* ScriptCallContext::Find() const
{
    return FindObjectThreadSafe(m_InstanceID);
}

MonoObject* InvokeLogged(MonoMethod* method, void* object, void** arguments, const Object* context)
{
    // Must be taken before the call: afterwards `context` may point to a destroyed object.
    const ScriptCallContext survivor(context);
    // Needs no initial value, as `MonoRuntimeInvokeProfiled` sets it to null before it does
    // anything else.
    MonoObject* exception;
    MonoObject* result = MonoRuntimeInvokeProfiled(method, object, arguments, &exception);
    if (!exception) [[likely]]
        return result;
    LogMonoException(exception, survivor.Find());
    return nullptr;
}

MonoObject* CallStaticMonoMethod(MonoMethod* method, void** arguments)
{
    if (method)
        return InvokeLogged(method, nullptr, arguments);
    LogInfo("Couldn't call method  because it wasn't found.");
    return nullptr;
}

MonoObject* CallStaticMonoMethodByName(const char* className, const char* methodName, void** arguments)
{
    MonoClass* managedClass = FindEngineOrEditorClass(className);
    if (!managedClass)
        return Fail(
            FormatString("Couldn't call method %s because the class %s couldn't be found.", methodName, className));
    // The lookup goes by name alone and the arguments are passed on unchecked, so they must fit
    // the method that is found.
    MonoMethod* method = mono_class_get_method_from_name(managedClass, methodName, kAnyParameterCount);
    if (!method)
        return Fail(
            FormatString("Couldn't call method %s in class %s because it wasn't found.", methodName, className));
    return InvokeLogged(method, nullptr, arguments);
}

MonoObject* CallMonoMethod(MonoClass* managedClass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                           const Object* context)
{
    if (!method)
        return Fail("Failed to call function because it was null");

    // The method decides what is required: an instance method needs the instance and a static one
    // the class. The other may be null.
    const bool needsInstance = IsInstanceMethod(method);
    if (needsInstance ? !instance : !managedClass)
        return Fail(FormatString("Failed to call function %s because the %s was null", mono_method_get_name(method),
                                 needsInstance ? "instance" : "class"),
                    context);
    // The instance's actual class replaces the one passed in, which may be null or a base class.
    if (needsInstance)
        managedClass = mono_object_get_class(instance);
    else
        instance = nullptr;

    const uint32_t parameterCount = GetParameterCount(method);
    if (parameterCount == 0)
        return InvokeLogged(method, instance, nullptr, context);
    // One parameter without an argument falls through to the error, and so does any method with
    // two or more. No default value is made up.
    if (parameterCount == 1 && argument)
        return InvokeWithArgument(managedClass, instance, method, *argument, context);
    return Fail(DescribeWrongArgumentCount(managedClass, method, argument != nullptr), context);
}

std::optional<void*> MatchArgument(MonoType* parameter, MonoObject& argument)
{
    // The method would write through the pointer, over the argument.
    if (mono_type_is_byref(parameter))
        return {};

    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(&argument);
    const MonoTypeCode code = mono_type_get_type(parameter);
    // Value types must match exactly, because the callee reads the raw bytes in the box. A boxed
    // int for a float parameter fails here and is left to the managed conversion.
    if ((IsPrimitive(code) || code == MonoTypeCode::ValueType) && argumentClass == parameterClass)
        return &GetMonoObjectData<std::byte>(argument);
    if ((code == MonoTypeCode::Class || code == MonoTypeCode::String) && IsSubclassOf(argumentClass, parameterClass))
        return &argument;
    // An object parameter takes the argument as it is; a boxed value stays in its box.
    if (code == MonoTypeCode::Object)
        return &argument;
    return {};
}

} // namespace Vorna
