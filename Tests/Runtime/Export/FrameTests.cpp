// Tables of the tests' own, printed, compiled and called as the engine's are.

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Persistence/TextAsset.h"
#include "Tests/Support/Scripting/ScriptFixture.h"
#include "Tools/BindingEmitter/CSharpWriter.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Sour lies above 127, so a value read as a signed byte would come out negative and lose its name.
enum class Flavour : uint8_t { Sweet = 1, Sour = 200 };

struct Tally {
    std::string label;
    int total = 0;

    int Add(int amount) { return total += amount; }
};

// One instance for the whole process. A test has to set what it relies on, as an earlier one may
// have changed it.
Tally& GetSharedTally()
{
    static Tally tally;
    return tally;
}

Transform* MakeTransform()
{
    return CreateGameObject("Made", {"Transform"}).QueryComponent<Transform>();
}

// A test first fills m_Api and then calls Run, which prints the table as C#, registers its
// functions and compiles the text together with the test's statements. The result is what those
// statements said, each value followed by a semicolon, so one comparison covers the test.
class BindingFrame : public ScriptFixture {
protected:
    /// What the statements, which run beside the printed table, pass to `Say`.
    std::string Run(const std::string& statements)
    {
        const CSharpSource source = WriteCSharp(m_Api);
        // No matchers means that the list of errors must be empty.
        EXPECT_THAT(source.errors, ElementsAre());
        m_Api.RegisterInternalCalls();
        // The other half of Tally supplies the pointer field that a handle class needs. It is
        // compiled in tests without a Tally table too, where it is harmless. Say writes null as a
        // word so that it differs from an empty string, and Try turns an exception into its type
        // name and message.
        LoadScripts(source.text + R"(
            namespace VornaEngine { partial class Tally { IntPtr m_Ptr; } }
            class Script {
                static string s_Said = "";
                static void Say<T>(T value) => s_Said += (value == null ? "null" : value.ToString()) + ";";
                static void Try(Action action) {
                    try { action(); } catch (Exception e) { Say(e.GetType().Name + ":" + e.Message); }
                }
                static string Run() { )" +
                    statements + " return s_Said; } }");
        return CallForText("Script", "Run");
    }

    ScriptApi m_Api;
};

TEST_F(BindingFrame, ConvertsValuesAndSuppliesDefaults)
{
    m_Api.Enum<Flavour>("Flavour").Values({{"Sweet", Flavour::Sweet}, {"Sour", Flavour::Sour}});
    m_Api.Class("static class Probe")
        .Members({
            StaticMethod<[](bool a, double b, size_t c) { return a ? b : c; }>("Pick(a, b, c = 7)"),
            StaticMethod<[](Flavour f) { return f == Flavour::Sour; }>("Internal_IsSour(f = Flavour.Sour) as IsSour"),
            StaticMethod<[](int i) { return i; }>("Flavour Cast(i)"),
            StaticMethod<[](Vector3f a, float s, Vector3f b, int n) { return (a * s + b) * n; }>(
                "Mix(a, s = 2, b = new Vector3(1, 2, 3), n = 1)"),
            StaticMethod<[](int& a, bool& b, Vector3f& v) { b = true, v.z = ++a; }>("Write(a, out b, v)"),
            StaticMethod<[](std::string_view text) { return text.substr(text.size() / 2); }>("Tail(text)"),
            StaticMethod<[](const char* text) { return std::strlen(text); }>("Bytes(text)"),
            StaticMethod<[](std::optional<std::string> text) { return text; }>("Echo(text)"),
        });
    // Mix shows which defaults were filled in: (1 x 2 + 3) x 1 = 5 for z, (1 x 4 + 2) x 1 = 6 for
    // y, then (1 + 1) x 5 = 10. The long text has 33 characters, so its tail starts at 16. The
    // accented letter is two bytes in UTF-8, and a null text counts 0 bytes. An optional string
    // keeps null apart from empty.
    EXPECT_EQ(Run(R"(Say(Probe.Pick(true, 1.5f)); Say(Probe.Pick(false, 1.5f));
                     Say(Probe.IsSour()); Say(Probe.IsSour(Flavour.Sweet)); Say(Probe.Cast(200));
                     Say(Probe.Mix(Vector3.one).z); Say(Probe.Mix(Vector3.one, 4).y); Say(Probe.Mix(Vector3.one, 1, Vector3.one, 5).x);
                     int a = 4; var v = Vector3.zero; Probe.Write(ref a, out bool b, ref v); Say(a); Say(b); Say(v.z);
                     Say(Probe.Tail("a text too long to be kept inline")); Say(Probe.Bytes("\u00e9")); Say(Probe.Bytes(null));
                     Say(Probe.Echo("")); Say(Probe.Echo(null));)"),
              "1.5;7;True;False;Sour;5;6;10;5;True;5;to be kept inline;2;0;;null;");
}

TEST_F(BindingFrame, ConvertsArrays)
{
    m_Api.Class("static class Probe")
        .Members({
            StaticMethod<[](std::span<const Vector3f> points) { return points; }>("Points(points)"),
            StaticMethod<[](std::span<uint8_t> bytes) { bytes.back() = 255; }>("Mark(bytes)"),
            StaticMethod<[](const std::vector<uint16_t>& indices) { return indices; }>("Narrow(indices)"),
            StaticMethod<[](std::vector<std::string> names) { return names; }>("Names(names)"),
            StaticMethod<[](std::vector<PPtr<Transform>> objects) { return objects; }>("Objects(objects)"),
            StaticMethod<&MakeTransform>("Make()"),
        });
    // A null array arrives as an empty span. Mark writes through to the script's own array.
    // Narrowing keeps the low 16 bits, so 65538 becomes 2. A null name becomes an empty string,
    // while a null object stays null, and an object comes back as the very wrapper that was sent.
    EXPECT_EQ(Run(R"(Say(Probe.Points(new[] {Vector3.zero, Vector3.up})[1].y); Say(Probe.Points(null).Length);
                     var bytes = new byte[3]; Probe.Mark(bytes); Say(string.Join(",", bytes));
                     Say(string.Join(",", Probe.Narrow(new[] {1, 65535, 65538})));
                     Say(string.Join(",", Probe.Names(new[] {"a", null, "c"})));
                     Transform made = Probe.Make(); var objects = Probe.Objects(new[] {null, made});
                     Say(objects.GetType().Name); Say(objects[0]); Say(ReferenceEquals(objects[1], made));)"),
              "1;0;0,0,255;1,65535,2;a,,c;Transform[];null;True;");
}

TEST_F(BindingFrame, RaisesForSelfAndReferencesButNotForPointers)
{
    m_Api.Class("static class Probe")
        .Members({
            StaticMethod<&MakeTransform>("Make()"),
            StaticMethod<[](Transform& t) { DestroyObject(t.GetGameObjectPtr()); }>("Destroy(t)"),
            StaticMethod<[](Transform* t) { return t != nullptr; }>("Exists(t)"),
            StaticMethod<[](ObjectWrapper* w) { w->cachedPtr = nullptr; }>("KeepOnlyID(w)"),
            StaticMethod<[](TextAsset* asset) { return asset != nullptr; }>("IsText(Object o)"),
            StaticMethod<[](std::string name) { RaiseMonoException("No %s", name.c_str()); }>("Refuse(name)"),
        });
    // With its cached pointer cleared, the wrapper still has to find its object by ID, so
    // childCount and Exists work. A Transform passed where a TextAsset is wanted arrives as null.
    // Once destroyed, the object raises as self and as a reference, but a pointer parameter takes
    // it as null and returns False.
    EXPECT_EQ(Run(R"(Transform t = Probe.Make(); Probe.KeepOnlyID(t);
                     Say(t.childCount); Say(Probe.Exists(t)); Say(Probe.IsText(t));
                     Probe.Destroy(t); Say(Probe.Exists(t)); Say(Probe.Exists(null));
                     Try(() => Say(t.position)); Try(() => Probe.Destroy(t)); Try(() => Probe.Destroy(null));
                     Try(() => Probe.Refuse("way"));)"),
              "0;True;False;False;False;NullReferenceException:;NullReferenceException:;NullReferenceException:;"
              "VornaException:No way;");
}

TEST_F(BindingFrame, ConstructsObjectsAndHandles)
{
    using Shared = Through<&GetSharedTally>;
    m_Api.Class("class Note : Object")
        .Members({
            Constructor<[] { return CreateObject<TextAsset>(); }>(".ctor()"),
            Property<&Object::GetName, &Object::SetName>("title"),
        });
    // Free takes the handle's pointer by reference and so can clear it. That is why a second Free
    // finds null and does nothing, while Add, which needs a real self, raises. The members bound
    // through Shared work on the static instance and appear as static members.
    m_Api.Handle<Tally>("class Tally")
        .Members({
            Constructor<[](int total) { return std::unique_ptr<Tally>(new Tally{"", total}); }>("Init(total = 3)"),
            Method<[](Tally*& self) { delete std::exchange(self, nullptr); }>("Free()"),
            Method<&Tally::Add>("Add(amount)"),
            DataMember<&Tally::label>("label"),
            Shared::Method<&Tally::Add>("AddShared(amount)"),
            Shared::DataMember<&Tally::total>("sharedTotal"),
        });
    // The tally starts at the default of 3, and adding 2 gives 5. The shared total is set to 10
    // first, so the 11 does not depend on earlier use.
    EXPECT_EQ(Run(R"(Say(new Note {title = "Memo"}.title);
                     var tally = new Tally {label = "Sheep"}; Say(tally.Add(2)); Say(tally.label);
                     tally.Free(); tally.Free(); Try(() => tally.Add(1));
                     Tally.sharedTotal = 10; Tally.AddShared(1); Say(Tally.sharedTotal);)"),
              "Memo;5;Sheep;NullReferenceException:;11;");
}

TEST_F(BindingFrame, ConstructorsTakeRecordsWhole)
{
    // Records small enough for registers, with an argument after them, which a misplaced record would shift.
    constexpr auto kCreate = [](Vector3f v, int n, const Vector2f& w) {
        // Gives every argument a decimal place of its own, so a shifted or swapped one shows in
        // the digits. (1, 2, 3), 5 and (4, 6) give 123546, and the default of (1, 1) ends in 11.
        const float digits = v.x * 1e5f + v.y * 1e4f + v.z * 1e3f + n * 100.0f + w.x * 10 + w.y;
        return std::unique_ptr<Tally>(new Tally{"", static_cast<int>(digits)});
    };
    m_Api.Handle<Tally>("class Tally")
        .Members({
            Constructor<kCreate>(".ctor(v, n, w = Vector2.one)"),
            DataMember<&Tally::total>("total"),
        });
    // The last object is made through reflection, so the constructor is also reached by the
    // runtime's Invoke and not just by compiled code.
    EXPECT_EQ(Run(R"(Say(new Tally(new Vector3(1, 2, 3), 5, new Vector2(4, 6)).total);
                     Say(new Tally(new Vector3(1, 2, 3), 5).total);
                     var made = typeof(Tally).GetConstructor(new[] {typeof(Vector3), typeof(int), typeof(Vector2)})
                                    .Invoke(new object[] {new Vector3(6, 5, 4), 3, new Vector2(2, 1)});
                     Say(((Tally) made).total);)"),
              "123546;123511;654321;");
}

// Needs no script runtime, as the table is printed but not compiled or called.
TEST(BindingEmitter, RefusesLinesThatContradictTheirFunctions)
{
    // Declared in no table, so the writer has no C# name for it.
    enum class Undeclared {};
    ScriptApi api;
    api.Class("static class Probe")
        .Members({
            StaticMethod<[](int, int) {}>("Few(a)"),
            StaticMethod<[](int) {}>("Out(out a)"),
            StaticMethod<[](Undeclared) {}>("Unknown(a)"),
            StaticProperty<[] { return 1; }, [](float) {}>("mixed"),
            StaticMethod<[] {}>("Few()"),
        });
    // Each of the five lines gives one error, in the order of the table. The second Few counts as
    // a duplicate even though the first was itself refused.
    EXPECT_THAT(WriteCSharp(api).errors,
                ElementsAre(HasSubstr("has 2 parameters"), HasSubstr("must be a reference"), HasSubstr("declares"),
                            HasSubstr("differ in type"), "VornaEngine.Probe::Few is bound twice"));
}

} // namespace
} // namespace Vorna
