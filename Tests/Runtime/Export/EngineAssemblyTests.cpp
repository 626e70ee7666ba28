// The runtime binds by name alone and trusts both sides to agree. These tests hold the built assembly to the tables.

#include "Runtime/Export/Frame/ScriptApi.h"
#include "Runtime/Export/TerrainRecords.h"
#include "Runtime/GuiState/InputEvent.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <dlfcn.h>

namespace Vorna {
namespace {

using Kind = ScriptType::Kind;

// The bit that marks a static field in the attribute flags of .NET metadata.
constexpr uint32_t kStaticField = 0x10;

// Searches the libraries already loaded into the process and returns null if none exports the
// name. The function type is the caller's word and is not checked.
template <class Function> Function* FindInRuntime(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_DEFAULT, name));
}

// Tells whether a managed class can stand where the native description expects its type. Arrays
// are handled by recursion on their element, and kinds without a case of their own need exactly
// the class that the description names.
bool Fits(MonoClass* managed, const ScriptType& native)
{
    switch (native.kind) {
    case Kind::Void: return GetTypeCode(managed) == MonoTypeCode::Void;
    case Kind::Integer:
        // Besides int, an enum passes if it is stored in four bytes, because the native side reads
        // a 32-bit integer.
        return managed == GetScriptClass(kScriptInt) ||
               (mono_class_is_enum(managed) && mono_class_array_element_size(managed) == sizeof(int32_t));
    // The managed class may be more derived than the native one: an extern may ask for a Transform
    // where the function takes any Component.
    case Kind::EngineObject: return IsDerivedFromClassID(GetClassIDOfScriptClass(managed), native.classID);
    case Kind::Managed:
        // The description of the plain object is recognised by its address and accepts any
        // reference type. Value types are refused, as they would arrive unboxed.
        return !mono_class_is_valuetype(managed) &&
               (&native == &kScriptObject || IsSubclassOf(managed, GetScriptClass(native)));
    case Kind::Array:
        // Vector is Mono's code for a one-dimensional array that starts at zero, so arrays of
        // higher rank do not fit.
        return GetTypeCode(managed) == MonoTypeCode::Vector &&
               Fits(mono_type_get_class(mono_class_get_type(managed)), *native.element);
    default: return managed == GetScriptClass(native);
    }
}

// Compares the by-reference mark first, since the class taken from a MonoType no longer carries
// it. For a reference, the class is then held against what the native reference points to.
bool Fits(MonoType* managed, const ScriptType& native)
{
    const bool isReference = native.kind == Kind::Reference;
    return (mono_type_is_byref(managed) != 0) == isReference &&
           Fits(mono_class_from_mono_type(managed), isReference ? *native.element : native);
}

/// An object may also be returned as one of its base classes.
bool FitsResult(MonoType* managed, const ScriptType& native)
{
    // This runs the other way from parameters: a function that returns a Transform may be declared
    // to return a Component, as each Transform is one.
    return Fits(managed, native) || (native.kind == Kind::EngineObject &&
                                     IsSubclassOf(GetScriptClass(native), mono_class_from_mono_type(managed)));
}

// Compares an extern with the native function bound to it: first self, then the result, then the
// parameters in order.
void ExpectSameSignature(MonoMethod* method, const EntryPoint& entry)
{
    auto parameters = entry.GetParameters();
    if (IsInstanceMethod(method)) {
        MonoClass* self = mono_method_get_class(method);
        // Methods of a struct receive self by reference, and methods of a class receive the object
        // itself. The native function lists self as its first parameter, which the managed
        // signature leaves out, so it is taken off before the counts are compared.
        MonoType* selfType =
            mono_class_is_valuetype(self) ? mono_class_get_byref_type(self) : mono_class_get_type(self);
        EXPECT_TRUE(Fits(selfType, *parameters.front())) << "self";
        parameters = parameters.subspan(1);
    }
    EXPECT_TRUE(FitsResult(mono_signature_get_return_type(mono_method_signature(method)), entry.GetResult()))
        << "result";
    // Stops here on a mismatch, because the loop would otherwise index past the end of the shorter
    // list.
    ASSERT_EQ(GetParameterCount(method), parameters.size());
    for (uint32_t i = 0; i < parameters.size(); ++i)
        EXPECT_TRUE(Fits(GetParameterType(method, i), *parameters[i])) << "parameter " << i;
}

// Returns the class's own fields in the order in which Mono lists them. Statics are skipped
// because they take no room in an instance. The record test walks this list in step with the
// native fields, so the order matters.
std::vector<MonoClassField*> GetInstanceFields(MonoClass* managedClass)
{
    std::vector<MonoClassField*> fields;
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(managedClass, &iterator))
        if (!(mono_field_get_flags(field) & kStaticField))
            fields.push_back(field);
    return fields;
}

using EngineAssembly = ScriptFixture;

TEST_F(EngineAssembly, ResolvesEveryExternToAnEntryPointOfItsSignature)
{
    // The script collects the method handles of the engine assembly's externs, constructors
    // included. The flags 0x3E are 2 + 4 + 8 + 16 + 32: declared in the type itself, instance,
    // static, public and non-public. Leaving out inherited members keeps a method from turning up
    // again under its subclasses.
    LoadScripts(R"(
        class Externs {
            static IntPtr[] Find() {
                const System.Reflection.BindingFlags all = (System.Reflection.BindingFlags)0x3E;
                var found = new List<IntPtr>();
                foreach (Type type in typeof(Component).Assembly.GetTypes())
                    foreach (var member in type.GetMembers(all))
                        if (member is System.Reflection.MethodBase method &&
                            method.MethodImplementationFlags.HasFlag(System.Reflection.MethodImplAttributes.InternalCall))
                            found.Add(method.MethodHandle.Value);
                return found.ToArray();
            }
        })");
    const auto lookUp = FindInRuntime<const void*(MonoMethod*)>("mono_lookup_internal_call");
    // Starts with all bound functions. Each extern takes its own entry out, so whatever is left at
    // the end is bound without an extern. The key is the name alone, so two overloads cannot both
    // find an entry.
    std::map<std::string, EntryPoint> unclaimed;
    for (const InternalCall& call : DescribeScriptApi().GetInternalCalls())
        unclaimed[call.name] = call.entry;

    // A method handle's value is the MonoMethod pointer itself, so the array can be read as such.
    for (MonoMethod* method :
         GetMonoArrayElements<MonoMethod*>(static_cast<MonoArray*>(CallStatic("Externs", "Find")))) {
        const std::string name = std::string("VornaEngine.") + mono_class_get_name(mono_method_get_class(method)) +
                                 "::" + mono_method_get_name(method);
        SCOPED_TRACE(name);
        const auto call = unclaimed.extract(name);
        ASSERT_TRUE(call) << "is in no table";
        // Asks the runtime what it would call, which also shows that the table was really
        // registered and not just described.
        EXPECT_EQ(lookUp(method), call.mapped().function);
        ExpectSameSignature(method, call.mapped());
    }
    for (const auto& [name, entry] : unclaimed)
        ADD_FAILURE() << name << " has no extern";
}

TEST_F(EngineAssembly, LaysOutEveryRecordAsTheEngineDoes)
{
    LoadScripts("");
    const ScriptApi api = DescribeScriptApi();
    for (const RecordBinding& record : api.GetRecords()) {
        SCOPED_TRACE(record.type->name);
        MonoClass* managedClass = GetScriptClass(*record.type);
        ASSERT_TRUE(managedClass && mono_class_is_valuetype(managedClass));
        // The array element size of a value type is its size without an object header, which is
        // what the native record's size has to match.
        EXPECT_EQ(mono_class_array_element_size(managedClass), static_cast<int32_t>(record.size));

        const std::vector<MonoClassField*> managedFields = GetInstanceFields(managedClass);
        auto managed = managedFields.begin();
        for (const RecordBinding::Field& field : record.fields) {
            SCOPED_TRACE(field.name);
            // One native field may stand for several managed ones in a row, and only the first of
            // them carries its name. This check keeps the iterator from running past the end.
            ASSERT_GE(static_cast<size_t>(managedFields.end() - managed), field.count);
            EXPECT_EQ(mono_field_get_name(*managed), field.name);
            for (size_t i = 0; i < field.count; ++i, ++managed) {
                // Mono counts a field's offset from the object header even in a struct, so the
                // header is taken off. A field of three 4-byte values at offset 8 is expected at
                // 8, 12 and 16.
                EXPECT_EQ(mono_field_get_offset(*managed) - sizeof(MonoObject), field.offset + i * field.size);
                EXPECT_TRUE(Fits(mono_field_get_type(*managed), *field.type));
            }
        }
        EXPECT_EQ(managed, managedFields.end()) << "The struct has more fields";
    }
}

TEST_F(EngineAssembly, BeginsEveryWrapperAndHandleWithTheFieldsThatTheEngineWrites)
{
    LoadScripts("");
    const auto getOffset = [](MonoClass* managedClass, const char* name) {
        MonoClassField* field = mono_class_get_field_from_name(managedClass, name);
        // A missing field gives 0, which no real instance field can have because the header comes
        // first, so the comparisons below fail on it.
        return field ? mono_field_get_offset(field) : 0;
    };
    MonoClass* object = GetScriptClass(*Marshal<Object*>::kType);
    EXPECT_EQ(getOffset(object, "m_InstanceID"), sizeof(MonoObject));
    // The cached pointer is expected as the last member of the native wrapper.
    EXPECT_EQ(getOffset(object, "m_CachedPtr"), sizeof(ObjectWrapper) - sizeof(Object*));

    const ScriptApi api = DescribeScriptApi();
    for (const ScriptType* handle : api.GetHandles())
        EXPECT_EQ(getOffset(GetScriptClass(*handle), "m_Ptr"), sizeof(MonoObject)) << handle->name;
}

TEST_F(EngineAssembly, LaysOutTheRecordsThatTheEngineReadsInPlace)
{
    LoadScripts("");
    struct Field {
        const char* name;
        size_t offset;
    };
    // These are classes, whose fields follow an object header, so the header is taken off both the
    // offsets and the instance size. The size also catches a field added on the managed side that
    // no list names.
    const auto expectLayout = [](const char* className, std::initializer_list<Field> fields, size_t size) {
        SCOPED_TRACE(className);
        MonoClass* managed = FindClass(GetCommonScriptingClasses().engineImage, "VornaEngine", className);
        ASSERT_TRUE(managed);
        for (const Field& field : fields) {
            MonoClassField* found = mono_class_get_field_from_name(managed, field.name);
            ASSERT_TRUE(found) << field.name;
            EXPECT_EQ(mono_field_get_offset(found) - sizeof(MonoObject), field.offset) << field.name;
        }
        EXPECT_EQ(static_cast<size_t>(mono_class_instance_size(managed)) - sizeof(MonoObject), size);
    };
    // The reserved floats are checked at the first and the twelfth, which pins down the run
    // between them. The command name is a managed reference with its offset written out: 96 plus 8
    // bytes for a pointer gives the size of 104.
    expectLayout("Event",
                 {{"m_Type", offsetof(InputEvent, type)},
                  {"m_MousePosition", offsetof(InputEvent, mousePosition)},
                  {"m_Delta", offsetof(InputEvent, delta)},
                  {"m_Reserved0", offsetof(InputEvent, reserved)},
                  {"m_Reserved11", offsetof(InputEvent, reserved) + 11 * sizeof(float)},
                  {"m_Button", offsetof(InputEvent, button)},
                  {"m_Modifiers", offsetof(InputEvent, modifiers)},
                  {"m_Pressure", offsetof(InputEvent, pressure)},
                  {"m_ClickCount", offsetof(InputEvent, clickCount)},
                  {"m_ReservedInt", offsetof(InputEvent, reservedInt)},
                  {"m_Character", offsetof(InputEvent, character)},
                  {"m_KeyCode", offsetof(InputEvent, keyCode)},
                  {"m_CommandName", 96}},
                 104);
    // The styles' bindings read these two field by field.
    expectLayout("GUIStyleState", {{"m_Background", 0}, {"m_TextColor", sizeof(void*)}},
                 sizeof(void*) + 4 * sizeof(float) + sizeof(void*));
    // Four 4-byte integers without padding: 4 x 4 = 16.
    expectLayout("RectOffset", {{"m_Left", 0}, {"m_Right", 4}, {"m_Top", 8}, {"m_Bottom", 12}}, 16);

    // The terrain's bindings read and make these field by field.
    expectLayout("SplatPrototype",
                 {{"m_Texture", offsetof(ScriptSplatPrototype, texture)},
                  {"m_TileSize", offsetof(ScriptSplatPrototype, tileSize)}},
                 sizeof(ScriptSplatPrototype));
    expectLayout("TreePrototype",
                 {{"m_Prefab", offsetof(ScriptTreePrototype, prefab)},
                  {"m_BendFactor", offsetof(ScriptTreePrototype, bendFactor)}},
                 sizeof(ScriptTreePrototype));
    expectLayout("DetailPrototype",
                 {{"m_Prototype", offsetof(ScriptDetailPrototype, prototype)},
                  {"m_PrototypeTexture", offsetof(ScriptDetailPrototype, prototypeTexture)},
                  {"m_HealthyColor", offsetof(ScriptDetailPrototype, healthyColor)},
                  {"m_DryColor", offsetof(ScriptDetailPrototype, dryColor)},
                  {"m_MinWidth", offsetof(ScriptDetailPrototype, minWidth)},
                  {"m_NoiseSpread", offsetof(ScriptDetailPrototype, noiseSpread)},
                  {"m_LightmapFactor", offsetof(ScriptDetailPrototype, lightmapFactor)},
                  {"m_GrayscaleLighting", offsetof(ScriptDetailPrototype, grayscaleLighting)},
                  {"m_RenderMode", offsetof(ScriptDetailPrototype, renderMode)},
                  {"m_UsePrototypeMesh", offsetof(ScriptDetailPrototype, usePrototypeMesh)}},
                 sizeof(ScriptDetailPrototype));
}

} // namespace
} // namespace Vorna
