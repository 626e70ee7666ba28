/*
 * Checks what a script learns about its class: its kind, and the methods that serve as callbacks
 * or message handlers. Each test compiles classes, makes scripts for them by name and reads the
 * kind or the method table. The last two tests belong together, as one covers forms that are
 * accepted and the other forms that are refused, with the message each one logs.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using MonoScriptTest = ScriptFixture;
using testing::ElementsAre;

TEST_F(MonoScriptTest, TheKindFollowsTheBaseClass)
{
    LoadScripts("class Mover : MonoBehaviour {} class Data : ScriptableObject {} class Plain { void Update() {} }");
    using enum ScriptKind;
    const std::tuple<const char*, ScriptKind, ScriptKind> kCases[] = {
        {"Mover", Behaviour, Invalid},
        {"Data", ScriptableObject, EditorScriptableObject},
        {"Plain", Invalid, Invalid},
        {"mover", ClassNotFound, ClassNotFound},
    };
    for (const auto& [name, kind, kindInEditor] : kCases) {
        MonoScript& script = MakeScript(name);
        EXPECT_EQ(script.GetKind(), kind) << name;
        // Plain does declare Update, but a class of an invalid kind gets no methods.
        EXPECT_FALSE(script.GetMethods()[ScriptCallback::Update]);
        // The same script is now bound again as an editor script, where Data is of another kind
        // and Mover is no longer valid. The kind is read again only after the load step that
        // follows.
        script.SetScriptClass(name, kAssemblyIdentifier, true);
        script.OnAfterThreadedLoad();
        EXPECT_EQ(script.GetKind(), kindInEditor) << name;
    }

    MonoScript& builtIn = MakeScript("");
    // The base class itself counts, not just the classes derived from it.
    builtIn.SetScriptClass("ScriptableObject", kEngineAssemblyIdentifier);
    builtIn.Rebuild(GetMonoManager());
    EXPECT_EQ(builtIn.GetKind(), ScriptableObject);
}

TEST_F(MonoScriptTest, FindsCallbacksAndHandlersOfTheRightForm)
{
    // Parameters may have a base type of what the engine passes: object for a collision, Texture
    // for a RenderTexture, Component for a collider.
    LoadScripts(R"(
        class Base : MonoBehaviour { void Update() {} void Awake() {} }
        class Derived : Base {
            void Awake() {}
            IEnumerator Start() { yield break; }
            void Main() {}
            static void LateUpdate() {}
            IEnumerator OnRenderObject(object queue) { yield break; }
            void OnRenderImage(Texture source, object destination) {}
            void OnLevelWasLoaded(int level) {}
            void OnCollisionEnter(object collision) {}
            void OnTriggerEnter(Component other) {}
            IEnumerator OnJointBreak() { yield break; }
            void OnTransformChanged() {}
        })");
    const LogCapture log;
    const ScriptMethods& methods = MakeScript("Derived").GetMethods();
    EXPECT_THAT(log.GetMessages(), ElementsAre());

    using enum ScriptCallback;
    // An inherited method is found, and one declared again in the derived class takes precedence
    // over that of the base.
    EXPECT_EQ(mono_method_get_class(methods[Update]), FindScriptClass("Base"));
    EXPECT_EQ(mono_method_get_class(methods[Awake]), FindScriptClass("Derived"));
    for (const ScriptCallback callback : {Start, Main, PlainMain, OnRenderObject, OnRenderImage})
        EXPECT_TRUE(methods[callback]) << static_cast<int>(callback);
    // Start is a coroutine here, so it fills Start but not PlainStart; Main returns void and fills
    // both Main and PlainMain.
    EXPECT_FALSE(methods[PlainStart]);
    // A static method does not count as a callback.
    EXPECT_FALSE(methods[LateUpdate]);

    using enum MessageID;
    for (const MessageID message : {OnLevelWasLoaded, OnCollisionEnter, OnTriggerEnter, OnJointBreak})
        EXPECT_EQ(methods[message], methods.Find(GetMessageIdentifier(message).name));
    EXPECT_FALSE(methods[OnTransformChanged]);
    // A method can be found by name without filling a message entry, while ToString, which comes
    // from System.Object, is not found at all.
    EXPECT_TRUE(methods.Find("OnTransformChanged"));
    EXPECT_FALSE(methods.Find("ToString"));
}

TEST_F(MonoScriptTest, TellsTheAuthorOnceAboutEachWrongForm)
{
    const std::string function = "\nThe function will be ignored.";
    const std::string message = "\nThe message will be ignored.";
    const std::pair<std::string, std::string> kCases[] = {
        {"void Update(int x)", "Update() can not take parameters."},
        {"void Start(int x)", "Start() can not take parameters."},
        {"IEnumerator OnGUI()", "OnGUI() can not be a coroutine."},
        {"void OnRenderObject(int x, int y)", "OnRenderObject() can not take parameters."},
        {"void OnRenderObject(float x)", "OnRenderObject.\nThe function parameter has to be of type: Int32" + function},
        {"void OnNetworkInstantiate()",
         "OnNetworkInstantiate.\nThe function must have exactly 1 parameter." + function},
        {"void OnRenderImage(Texture x)", "OnRenderImage.\nThe function must have exactly 2 parameters." + function},
        {"void OnRenderImage(Texture x, ref Texture y)",
         "OnRenderImage.\nThe function parameters have to of type: RenderTexture and RenderTexture" + function},
        {"void OnJointBreak(float x, float y)", "OnJointBreak\nThe message must have 0 or 1 parameters." + message},
        {"void OnPreCull(int x)", "OnPreCull\nThe message may not have any parameters." + message},
        {"void OnJointBreak(int x)", "OnJointBreak\nThis message parameter has to be of type: float" + message},
        {"void OnCollisionEnter(int x)",
         "OnCollisionEnter\nThis message parameter has to be of type: Collision" + message},
        {"void OnParticleCollision(Component x)",
         "OnParticleCollision\nThis message parameter has to be of type: GameObject" + message},
        {"void OnPlayerConnected(string x)",
         "OnPlayerConnected\nThis message parameter has to be of type: NetworkPlayer" + message},
    };

    std::string source;
    // One class per case, C0, C1 and so on, keeps the errors apart. The body throws null, which
    // compiles whatever the return type is; OnGUI counts as a coroutine by its return type alone.
    for (size_t i = 0; i < std::size(kCases); ++i)
        source += "class C" + std::to_string(i) + " : MonoBehaviour { " + kCases[i].first + " { throw null; } }\n";
    LoadScripts(source);

    LogCapture log;
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const ScriptMethods& methods = MakeScript("C" + std::to_string(i)).GetMethods();
        // Take empties the log, so each round sees just the messages of its own script, and
        // exactly one is expected.
        EXPECT_THAT(log.Take(), ElementsAre("Script error: " + kCases[i].second));
        // A refused method must fill no entry at all, neither its own nor another.
        for (size_t callback = 0; callback < kScriptCallbackCount; ++callback)
            EXPECT_FALSE(methods[static_cast<ScriptCallback>(callback)]) << kCases[i].first;
        for (const MessageIdentifier& identifier : GetMessageIdentifiers())
            EXPECT_FALSE(methods[identifier.id]) << kCases[i].first;
    }
}

} // namespace
} // namespace Vorna
