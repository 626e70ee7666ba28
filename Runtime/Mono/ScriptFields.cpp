/*
 * Works out which fields of a managed class are stored, and keeps the answer for each class it was
 * asked about. GetScriptFields looks in the map first. On a miss CollectFields climbs to the base
 * classes, sifts the fields by their attributes, and passes the rest to Describe, which reduces an
 * array or list to its elements and picks a kind from their class. The spans returned point into
 * the map, so none may still be in use when ForgetScriptFields clears it.
 */
#include "Runtime/Mono/ScriptFields.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Utilities/Strings.h"

#include <mutex>
#include <unordered_map>

namespace Vorna {
namespace {

using Kind = ScriptField::Kind;

// The attributes of fields and types in ECMA-335.
constexpr uint32_t kAccessMask = 0x7;
constexpr uint32_t kPrivate = 1;
constexpr uint32_t kInternal = 3;
constexpr uint32_t kProtected = 4;
constexpr uint32_t kProtectedInternal = 5;
constexpr uint32_t kStatic = 0x10;
constexpr uint32_t kReadOnly = 0x20;
constexpr uint32_t kNotSerialized = 0x80;
constexpr uint32_t kSerializableClass = 0x2000;

constexpr std::pair<MonoClass * CommonScriptingClasses::*, Kind> kRecordKinds[] = {
    {&CommonScriptingClasses::vector3, Kind::Vector3},       {&CommonScriptingClasses::vector2, Kind::Vector2},
    {&CommonScriptingClasses::vector4, Kind::Vector4},       {&CommonScriptingClasses::rect, Kind::Rect},
    {&CommonScriptingClasses::quaternion, Kind::Quaternion}, {&CommonScriptingClasses::matrix4x4, Kind::Matrix4x4},
    {&CommonScriptingClasses::color, Kind::Color},           {&CommonScriptingClasses::layerMask, Kind::LayerMask},
};

std::mutex gFieldsLock;
// A class without stored fields is kept too, with an empty vector, so that it is not searched
// again.
std::unordered_map<MonoClass*, std::vector<ScriptField>> gFieldsByClass;

bool IsHidden(uint32_t fieldFlags)
{
    // The access is a number in the low three bits, not a set of flags, so it is compared whole:
    // 0x26 leaves 6, which is public, and 0x21 leaves 1, which is private.
    const uint32_t access = fieldFlags & kAccessMask;
    return access == kPrivate || access == kInternal || access == kProtected || access == kProtectedInternal;
}

bool IsMeantToBeStored(MonoClass* owner, MonoClassField* field, bool serializePrivate)
{
    const uint32_t flags = mono_field_get_flags(field);
    // These rule a field out even when it is public or carries the serializeField attribute, so
    // they are tested first.
    if (flags & (kStatic | kReadOnly | kNotSerialized))
        return false;
    return !IsHidden(flags) || serializePrivate ||
           CustomAttributes(mono_custom_attrs_from_field(owner, field)).Has(GetCommonScriptingClasses().serializeField);
}

/// Serializable, and from an assembly that the scripting manager loaded, which the core library is not.
bool IsNestable(MonoClass* managedClass)
{
    return (mono_class_get_flags(managedClass) & kSerializableClass) != 0 &&
           GetMonoManager()->GetAssemblyIndexFromImage(mono_class_get_image(managedClass)) != -1;
}

std::optional<Kind> ClassifyValueType(MonoClass* managedClass)
{
    for (const auto& [member, kind] : kRecordKinds) {
        if (GetCommonScriptingClasses().*member == managedClass)
            return kind;
    }
    return mono_class_is_enum(managedClass) ? std::optional(Kind::Enum) : std::nullopt;
}

std::optional<Kind> ClassifyClass(MonoClass* managedClass)
{
    // Engine classes are tested first, so that they are stored as references even if they are also
    // marked serializable.
    if (GetClassIDOfScriptClass(managedClass) != ClassID::Undefined)
        return Kind::Reference;
    if (managedClass == GetCommonScriptingClasses().animationCurve)
        return Kind::Curve;
    return IsNestable(managedClass) ? std::optional(Kind::Nested) : std::nullopt;
}

std::optional<Kind> Classify(MonoClass* managedClass)
{
    switch (GetTypeCode(managedClass)) {
    case MonoTypeCode::Boolean: return Kind::Bool;
    case MonoTypeCode::Byte: return Kind::Byte;
    case MonoTypeCode::Int32: return Kind::Int;
    case MonoTypeCode::Single: return Kind::Float;
    case MonoTypeCode::Double: return Kind::Double;
    case MonoTypeCode::String: return Kind::String;
    case MonoTypeCode::ValueType: return ClassifyValueType(managedClass);
    case MonoTypeCode::Class: return ClassifyClass(managedClass);
    default: return {};
    }
}

bool IsGenericList(MonoClass* managedClass)
{
    return mono_class_get_image(managedClass) == mono_get_corlib() &&
           std::string_view(mono_class_get_name(managedClass)) == "List`1";
}

/// Fills in where an array or a list keeps its elements. Returns their class, or that of any other field.
MonoClass* DescribeShape(MonoType* type, ScriptField& field)
{
    MonoClass* fieldClass = mono_class_from_mono_type(type);
    if (mono_type_get_type(type) == MonoTypeCode::GenericInstance && IsGenericList(fieldClass)) {
        MonoClassField* items = mono_class_get_field_from_name(fieldClass, "_items");
        MonoClassField* count = mono_class_get_field_from_name(fieldClass, "_size");
        field.list = {fieldClass, mono_field_get_offset(items), mono_field_get_offset(count)};
        // From here a list counts as the array inside it: for a list of floats the type becomes
        // float[], a vector, and the class returned is that of float.
        type = mono_field_get_type(items);
    }
    field.isSequence = mono_type_get_type(type) == MonoTypeCode::Vector;
    return field.isSequence ? mono_type_get_class(type) : fieldClass;
}

/// Nothing for a type that is not stored.
std::optional<ScriptField> Describe(MonoClass* owner, MonoClassField* runtimeField)
{
    MonoType* type = mono_field_get_type(runtimeField);
    if (!type)
        return {};
    ScriptField field{.name = mono_field_get_name(runtimeField), .offset = mono_field_get_offset(runtimeField)};
    field.valueClass = DescribeShape(type, field);
    const std::optional<Kind> kind = Classify(field.valueClass);
    if (!kind)
        return {};
    // Sequences of doubles or curves are left out. So is a single nested object of the class that
    // declares it: the transfer creates nested objects that are null, so each would hold another
    // without end. A sequence of that class is allowed.
    if (field.isSequence ? kind == Kind::Double || kind == Kind::Curve
                         : kind == Kind::Nested && field.valueClass == owner)
        return {};

    field.kind = *kind;
    const char* className = mono_class_get_name(field.valueClass);
    // The class name in a reference is cut at 120 characters. An enum keeps its number in the
    // field value__, whose type is the underlying one, such as Byte for an enum based on byte.
    if (kind == Kind::Reference)
        field.storedTypeName = FormatString("PPtr<$%.120s>", className);
    else if (kind == Kind::Nested)
        field.storedTypeName = className;
    else if (kind == Kind::Enum)
        field.underlyingType =
            mono_type_get_type(mono_field_get_type(mono_class_get_field_from_name(field.valueClass, "value__")));
    return field;
}

void CollectFields(MonoClass* level, std::vector<ScriptField>& fields)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    // Null lies above the root, where the walk ends for a class that derives from neither of the
    // two.
    if (!level || level == common.monoBehaviour || level == common.scriptableObject)
        return;
    CollectFields(mono_class_get_parent(level), fields);

    // Asked of each level by itself: the attribute on a base class does not expose the private
    // fields of a derived one.
    const bool serializePrivate =
        CustomAttributes(mono_custom_attrs_from_class(level)).Has(common.serializePrivateVariables);
    void* iterator = nullptr;
    while (MonoClassField* runtimeField = mono_class_get_fields(level, &iterator)) {
        if (!IsMeantToBeStored(level, runtimeField, serializePrivate))
            continue;
        if (std::optional<ScriptField> field = Describe(level, runtimeField))
            fields.push_back(std::move(*field));
    }
}

} // namespace

std::span<const ScriptField> GetScriptFields(MonoClass* managedClass)
{
    std::unique_lock lock(gFieldsLock);
    if (const auto known = gFieldsByClass.find(managedClass); known != gFieldsByClass.end())
        return known->second;

    // Reflection may load assemblies, and so run scripts.
    lock.unlock();
    std::vector<ScriptField> fields;
    CollectFields(managedClass, fields);
    lock.lock();
    // Another thread may have added the class while the lock was open; its entry then stays and
    // this result is dropped. The map does not move its elements as it grows, so the span outlasts
    // the lock.
    return gFieldsByClass.try_emplace(managedClass, std::move(fields)).first->second;
}

void ForgetScriptFields()
{
    const std::scoped_lock lock(gFieldsLock);
    gFieldsByClass.clear();
}

} // namespace Vorna
