/*
 * Finds managed classes for C# type descriptions and reaches the native pointer kept in a handle.
 * GetScriptClass tries the kinds that need no name first, then the core types, then the engine's
 * namespace. CreateHandle builds on it and on GetHandlePointer, through which the pointer of a
 * handle is both read and written.
 */
#include "Runtime/Export/Frame/Marshal.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoReflection.h"

namespace Vorna {
namespace {

constexpr std::pair<const ScriptType*, const char*> kCoreClassNames[] = {
    {&kScriptBool, "Boolean"},    {&kScriptByte, "Byte"},     {&kScriptFloat, "Single"},  {&kScriptIntPtr, "IntPtr"},
    {&kScriptInt, "Int32"},       {&kScriptString, "String"}, {&kScriptObject, "Object"}, {&kScriptAnyArray, "Array"},
    {&kScriptSystemType, "Type"}, {&kScriptShort, "Int16"},   {&kScriptDouble, "Double"}, {&kScriptChar, "Char"},
};

} // namespace

MonoClass* GetScriptClass(const ScriptType& type)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (type.kind == ScriptType::Kind::EngineObject)
        return common.GetWrapperClass(type.classID).managedClass;
    if (type.kind == ScriptType::Kind::Array)
        return mono_array_class_get(GetScriptClass(*type.element), 1);
    // A core type is known by the address of its constant, so a copy of that ScriptType would miss
    // the table and be sought in the engine's namespace.
    for (const auto& [coreType, name] : kCoreClassNames)
        if (coreType == &type)
            return FindClass(mono_get_corlib(), "System", name);
    return FindClass(common.engineImage, kEngineNamespace, std::string(type.name).c_str());
}

void*& GetHandlePointer(MonoObject* handle)
{
    if (!handle)
        RaiseNullException();
    return static_cast<PointerWrapper*>(handle)->ptr;
}

MonoObject* CreateHandle(const void* native, const ScriptType& type)
{
    if (!native)
        return nullptr;
    MonoObject* handle = mono_object_new(mono_domain_get(), GetScriptClass(type));
    GetHandlePointer(handle) = const_cast<void*>(native);
    return handle;
}

MonoClass* Marshal<MonoClass*>::FromScript(MonoReflectionType* wire)
{
    return GetReflectionTypeClass(wire);
}

} // namespace Vorna
