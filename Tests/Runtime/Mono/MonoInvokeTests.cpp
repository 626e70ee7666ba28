/*
 * Checks how managed methods are called from native code: which arguments are passed or converted,
 * which failures are logged and what the profiler records. The fixture compiles one set of
 * scripts, whose methods mostly return a text that shows what reached them, and holds one Target
 * for the instance calls. Its log capture lives as long as the test, so a whole series of calls
 * can be compared with its messages in one step.
 */
#include "Runtime/Mono/MonoInvoke.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Profiler/Profiler.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

class MonoInvoke : public ScriptFixture {
protected:
    MonoInvoke()
    {
        LoadScripts(R"(
            class Base { string Hidden(double x) { return "hidden " + x; } }
            class Target : Base {
                string None() { return "none"; }
                string Int(int x) { return "int " + x; }
                string Float(float x) { return "float " + x / 2; }
                string Text(string x) { return "text " + x; }
                string Any(object x) { return "any " + x; }
                string Class(Base x) { return "class " + x; }
                string Struct(Vector2 x) { return "struct " + x.y; }
                string Ref(ref string x) { x = "changed"; return "ref"; }
                string Two(int x, int y) { return "two"; }
                string Throw(float x) { throw new ArgumentException("thrown"); }
                static string Static(long x) { return "static " + x; }
                static object Vector() { return new Vector2 { y = 5 }; }
            }
            namespace VornaEditor { class Tool { static string Run() { return "tool"; } } })");
        // The handle keeps the object alive and in place between calls, as the member is a mere
        // number that the collector does not follow.
        m_Target = mono_gchandle_new(NewScriptObject("Target"), true);
    }

    MonoObject* GetTarget() const { return mono_gchandle_get_target(m_Target); }

    // Looks for an instance method first and then for a static one, so tests can name either kind.
    // A name that neither search finds gives null, which the call of Absent relies on.
    static MonoMethod* Find(const char* name)
    {
        MonoMethod* method = FindMethodInHierarchy(FindScriptClass("Target"), name, MethodKind::Instance);
        return method ? method : FindMethodInHierarchy(FindScriptClass("Target"), name, MethodKind::Static);
    }

    std::string Call(const char* name, MonoObject* argument) const
    {
        MonoObject* result = CallMonoMethod(FindScriptClass("Target"), GetTarget(), Find(name), argument, nullptr);
        // The cast is unchecked, so this helper suits only methods that return a string; Vector
        // goes through CallStatic instead.
        return MonoStringToString(static_cast<MonoString*>(result));
    }

    static MonoObject* Box(int32_t value)
    {
        return mono_value_box(mono_domain_get(), GetCommonScriptingClasses().int32, &value);
    }

    uint32_t m_Target = 0; ///< Goes with the domain.
    LogCapture m_Log;
};

TEST_F(MonoInvoke, PassesAnArgumentAsItIsOrConverted)
{
    MonoString* text = CStringToMonoString("hi");
    // An argument for which the method has no parameter is dropped.
    EXPECT_EQ(Call("None", Box(3)), "none");
    EXPECT_EQ(Call("Int", Box(3)), "int 3");
    EXPECT_EQ(Call("Text", text), "text hi");
    EXPECT_EQ(Call("Any", Box(3)), "any 3");
    EXPECT_EQ(Call("Class", GetTarget()), "class Target");
    // The text is taken from y, the second field, so the struct has to be unboxed at the right
    // place.
    EXPECT_EQ(Call("Struct", CallStatic("Target", "Vector")), "struct 5");
    // The boxed int 4 is converted to 4.0f and then halved; its bits taken as a float would give
    // nearly zero.
    EXPECT_EQ(Call("Float", Box(4)), "float 2");
    EXPECT_EQ(Call("Hidden", Box(3)), "hidden 3");
    EXPECT_EQ(Call("Static", Box(3)), "static 3");
    EXPECT_EQ(Call("Ref", text), "ref");
    EXPECT_EQ(MonoStringToString(text), "hi");
    EXPECT_EQ(MonoStringToString(static_cast<MonoString*>(CallStaticMonoMethodByName("Tool", "Run"))), "tool");
    EXPECT_THAT(m_Log.Take(), ElementsAre());
}

TEST_F(MonoInvoke, LogsWhatCannotBeCalled)
{
    Call("Int", nullptr);
    Call("Two", Box(1));
    Call("Throw", Box(1));
    // A string is no Base, and this shows up as a MissingMethodException, not as a message about a
    // failed call.
    Call("Class", CStringToMonoString("hi"));
    Call("Absent", nullptr);
    CallMonoMethod(FindScriptClass("Target"), nullptr, Find("None"), nullptr, nullptr);
    CallMonoMethod(nullptr, GetTarget(), Find("Static"), nullptr, nullptr);
    CallStaticMonoMethod(nullptr);
    CallStaticMonoMethodByName("Tool", "Walk");
    // The search by name finds Tool, which lies in a namespace, but not Target, which lies in
    // none.
    CallStaticMonoMethodByName("Target", "Vector");
    EXPECT_THAT(m_Log.Take(), ElementsAre("Failed to call function Int of class Target\n"
                                          "Calling function Int with no parameters but the function requires 1.",
                                          "Failed to call function Two of class Target\n"
                                          "Calling function Two with 1 parameter but the function requires 2.",
                                          "ArgumentException: thrown", StartsWith("MissingMethodException"),
                                          "Failed to call function because it was null",
                                          "Failed to call function None because the instance was null",
                                          "Failed to call function Static because the class was null",
                                          "Couldn't call method  because it wasn't found.",
                                          "Couldn't call method Walk in class Tool because it wasn't found.",
                                          "Couldn't call method Vector because the class Target couldn't be found."));
}

TEST_F(MonoInvoke, TheProfilerSamplesCallsByTheirMethods)
{
    static constexpr ProfilerSampleInfo kFrame{"Frame"};
    ProfilerStores stores;
    CreateProfiler();
    GetProfiler()->OpenFrame(stores, kFrame);

    MonoObject* exception;
    Call("Int", Box(1));
    // What the method throws comes back as it is, and its sample is closed all the same.
    float half = 0.5f;
    // The runtime takes a value type as a pointer to the value, not as a boxed object.
    void* arguments[] = {&half};
    MonoRuntimeInvokeProfiled(Find("Throw"), GetTarget(), arguments, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "ArgumentException");
    // The class given last turns the sample's name into "Coroutine Base: Target.None()".
    MonoRuntimeInvokeProfiled(Find("None"), GetTarget(), nullptr, &exception, FindScriptClass("Base"));
    GetProfiler()->SetFlags(ProfilerFlags::Deep);
    // With the Deep flag set, the call makes no sample of its own: Any is absent from the list
    // below, and Two is there only through the hooks.
    EXPECT_EQ(Call("Any", Box(1)), "any 1");
    ProfilerMethodEnterHook(Find("Two"));
    ProfilerMethodLeaveHook(Find("Two"));

    std::vector<std::string> latestFirst;
    // The first child is the latest sample, so the list runs against the order of the calls. The
    // names are copied because the comparison comes after the profiler is gone.
    for (const ProfilerSample* sample = GetProfiler()->CloseFrame()->firstChild; sample; sample = sample->nextSibling)
        latestFirst.push_back(sample->info->name);
    DestroyProfiler();
    EXPECT_THAT(latestFirst,
                ElementsAre("Target.Two()", "Coroutine Base: Target.None()", "Target.Throw()", "Target.Int()"));
}

} // namespace
} // namespace Vorna
