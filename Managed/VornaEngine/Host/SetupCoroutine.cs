using System;
using System.Reflection;

namespace VornaEngine {

/// Calls a method for the engine when the argument is not of the parameter's very type. Reflection chooses the overload
/// and converts the argument, or throws.
static class SetupCoroutine {
    const BindingFlags kAnyAccess = BindingFlags.Public | BindingFlags.NonPublic;

    static object InvokeMember(object target, string name, object argument)
    {
        return Invoke(target.GetType(), target, BindingFlags.Instance, name, argument);
    }

    static object InvokeStatic(Type type, string name, object argument)
    {
        return Invoke(type, null, BindingFlags.Static, name, argument);
    }

    static object Invoke(Type type, object target, BindingFlags kind, string name, object argument)
    {
        // A private method is found only through the class that declares it.
        while (type.BaseType != null && type.GetMember(name, MemberTypes.Method, kind | kAnyAccess).Length == 0)
            type = type.BaseType;
        return type.InvokeMember(name, BindingFlags.InvokeMethod | kind | kAnyAccess, null, target, new[] { argument });
    }
}

} // namespace VornaEngine
