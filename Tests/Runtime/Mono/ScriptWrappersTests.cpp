/*
 * Checks how engine objects and C# objects find each other, and how text, arrays and raw pointers
 * cross between the two sides. An engine object holds its wrapper through a handle that can be
 * made weak or strong, while the wrapper carries the object's instance id; tests collect garbage
 * between steps to see that these links hold. Where a test captures the log, an empty log at the
 * end shows that no exception was reported on the way.
 */
#include "Runtime/Mono/ScriptWrappers.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/ScriptError.h"
#include "Runtime/Persistence/PreloadData.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {
namespace {

using ScriptWrappers = ScriptFixture;
using testing::ElementsAre;

TEST_F(ScriptWrappers, AnObjectKeepsOneWrapperWhichOutlivesIt)
{
    const LogCapture log;
    LoadScripts(R"(class Probe { static string Describe(VornaEngine.Object wrapper) {
        var id = typeof(VornaEngine.Object).GetField("m_InstanceID", (System.Reflection.BindingFlags)36);
        return wrapper.GetType().Name + " " + id.GetValue(wrapper); } })");
    // No script class bears its name, so it takes that of the nearest base class.
    Object& object = MakeObject<PreloadData>();
    const std::string expected = "Object " + std::to_string(object.GetInstanceID());

    MonoObject* wrapper = ObjectToScriptObject(&object);
    EXPECT_EQ(CallForText("Probe", "Describe", {wrapper}), expected);
    EXPECT_EQ(InstanceIDToScriptObjectAnyThread(object.GetInstanceID()), wrapper);
    // The object already has a wrapper, so the freshly made one is dropped and the first is
    // returned.
    EXPECT_EQ(BindScriptObject(*NewScriptObjectByClassName("Object", kEngineNamespace), object), wrapper);

    // The unused-asset walk leaves the wrapper with the id alone.
    object.MakeScriptHandleWeak();
    // The local variable still refers to the wrapper, so it outlives this collection although its
    // handle is weak, and the handle can be made strong again.
    CollectScriptGarbage();
    EXPECT_TRUE(object.MakeScriptHandleStrong());
    // With the native pointer gone, the lookup below has to find the object by its id.
    EXPECT_EQ(static_cast<ObjectWrapper*>(wrapper)->cachedPtr, nullptr);
    EXPECT_EQ(&ScriptingObjectToObject(wrapper), &object);

    Object& other = MakeObject<PreloadData>();
    MonoObject* orphan = ObjectToScriptObject(&other);
    DestroyObject(&other);
    EXPECT_THROW(ScriptingObjectToObject(orphan), ScriptError);
    EXPECT_THROW(ScriptingObjectToObject(nullptr), ScriptError);
    EXPECT_THAT(log.GetMessages(), ElementsAre());
}

TEST_F(ScriptWrappers, ScriptClassesMapToTheEngineClassTheyDeriveFrom)
{
    LoadScripts(R"(
        class Walker : VornaEngine.MonoBehaviour {}
        class Runner : Walker {}
        class Store : VornaEngine.ScriptableObject {}
        class Plain {})");
    const std::pair<const char*, ClassID> cases[] = {
        {"Walker", ClassID::MonoBehaviour},
        {"Runner", ClassID::MonoBehaviour},
        {"Store", ClassID::MonoBehaviour},
        {"Plain", ClassID::Undefined},
    };
    for (const auto& [className, classID] : cases)
        EXPECT_EQ(GetClassIDOfScriptClass(FindScriptClass(className)), classID) << className;
    // No class at all is answered like a class without an engine base: Undefined, not an error.
    EXPECT_EQ(GetClassIDOfScriptClass(nullptr), ClassID::Undefined);

    // A script component's wrapper is its script instance, which nothing but the component makes.
    MonoBehaviour& behaviour = MakeObject<MonoBehaviour>();
    EXPECT_EQ(ObjectToScriptObject(&behaviour), nullptr);
    EXPECT_EQ(behaviour.GetScriptObject(), nullptr);
    EXPECT_EQ(InstanceIDToScriptObjectAnyThread(0), nullptr);
}

TEST_F(ScriptWrappers, WrappersMadeOnAnotherThreadSurviveCollections)
{
    LoadScripts("");
    // The objects are all made here before the thread starts, so the loader makes nothing but
    // wrappers and the vector is not changed while it is read.
    std::vector<Object*> objects;
    for (int i = 0; i < 2000; ++i)
        objects.push_back(&MakeObject<Transform>());

    std::thread loader([&] {
        // Mono needs a thread to be attached before it touches script objects, and detached before
        // it ends.
        AttachThreadToScripts();
        for (const Object* object : objects)
            InstanceIDToScriptObjectAnyThread(object->GetInstanceID());
        CollectScriptGarbage();
        DetachThreadFromScripts();
    });
    // Runs while the loader may still be making wrappers, so a wrapper that is not yet held by its
    // object's handle could be lost here.
    CollectScriptGarbage();
    loader.join();

    // By now the loader's stack is gone, so the objects' own handles are what keeps the wrappers
    // alive.
    CollectScriptGarbage();
    for (Object* object : objects) {
        ASSERT_TRUE(
            IsSubclassOf(mono_object_get_class(object->GetScriptObject()), GetCommonScriptingClasses().component));
        ASSERT_EQ(&ScriptingObjectToObject(object->GetScriptObject()), object);
    }
}

TEST_F(ScriptWrappers, RecordsAndConstructors)
{
    LoadScripts(R"(
        class Handle { IntPtr m_Ptr; Handle(IntPtr ptr) { m_Ptr = ptr; throw new Exception("late"); } }
        class Base { public int value = 7; }
        class NoDefault : Base { NoDefault(int x) {} })");
    LogCapture log;
    int record = 0;

    // Handle's constructor stores the pointer and then throws. The exception is logged, but the
    // object is kept with its pointer, and the caller owns the returned handle.
    const uint32_t strong = CreateScriptObjectWithPointer(&record, FindScriptClass("Handle"));
    EXPECT_EQ(static_cast<PointerWrapper*>(mono_gchandle_get_target(strong))->ptr, &record);
    EXPECT_THAT(log.Take(), ElementsAre("Exception: late"));
    mono_gchandle_free(strong);

    uint32_t weak = 0;
    // Zero means no handle yet; the call fills it in, and the second call finds the same wrapper
    // through it. This time no exception of the constructor reaches the log, which is still empty
    // at the end.
    MonoObject* wrapper = GetOrCreateWeakScriptObject(&record, weak, FindScriptClass("Handle"));
    EXPECT_EQ(static_cast<PointerWrapper*>(wrapper)->ptr, &record);
    EXPECT_EQ(GetOrCreateWeakScriptObject(&record, weak, FindScriptClass("Handle")), wrapper);
    mono_gchandle_free(weak);

    EXPECT_EQ(GetMonoObjectData<int32_t>(*NewScriptObject("Base")), 7);
    // Without a constructor that takes no arguments none is run, not even the base's, so value
    // stays 0 instead of 7.
    EXPECT_EQ(GetMonoObjectData<int32_t>(*NewScriptObject("NoDefault")), 0);
    EXPECT_THAT(log.Take(), ElementsAre());
}

TEST_F(ScriptWrappers, StringsAndArraysConvert)
{
    LoadScripts(R"(class Probe {
        static string Surrogate() { return "a\ud800"; }
        static string Join(float[] values) { return string.Join(" ", values); }
        static string Shape(int[,,] a) { return a.GetLength(0) + "x" + a.GetLength(1) + "x" + a.GetLength(2); }
        static object Yes() { return true; }
        static object One() { return (byte)1; } })");
    const LogCapture log;

    for (const std::string& text : {std::string(256, 'a'), std::string(257, 'b'), std::string("caf\u00e9 \U0001F600")})
        EXPECT_EQ(MonoStringToString(StringToMonoString(text)), text);
    // Invalid UTF-8 gives an empty string, not the valid part before the bad byte.
    EXPECT_EQ(StringToMonoString("a\xFF")->length, 0);
    // The length of 5 counts the zero byte and what follows it, yet the text ends at the zero.
    EXPECT_EQ(BytesToMonoString({"ab\0cd", 5})->GetUnits(), u"ab");
    // Half a surrogate pair has no UTF-8 form, so the whole text comes back empty.
    EXPECT_EQ(CallForText("Probe", "Surrogate"), "");

    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const float values[] = {1, 2, 3};
    EXPECT_EQ(CallForText("Probe", "Join", {CreateMonoArray(values, 3, common.float32)}), "1 2 3");
    // Without source values the length asked for is ignored: the result counts 0 elements, not 5.
    EXPECT_EQ(GetMonoArrayLength(CreateMonoArray(nullptr, 5, common.float32)), 0u);
    EXPECT_EQ(CallForText("Probe", "Shape", {CreateMonoArray3D(2, 3, 4, common.int32)}), "2x3x4");
    EXPECT_TRUE(IsBoxedBooleanTrue(CallStatic("Probe", "Yes")));
    // A boxed byte of 1 is not a boolean, so the type counts as well as the value.
    EXPECT_FALSE(IsBoxedBooleanTrue(CallStatic("Probe", "One")));
    // Refused text has left no exception behind.
    EXPECT_THAT(log.GetMessages(), ElementsAre());
}

} // namespace
} // namespace Vorna
