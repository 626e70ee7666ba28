/*
 * These tests check how game objects keep their components, pass messages to them and report their
 * comings and goings, above all when a component changes things in the middle of a call. Listener,
 * Heir and Scripted write what they are told into one global list, and tests compare its exact
 * order. A Listener can also carry a reaction that runs inside the first call it hears, which is
 * how components get destroyed, attached or switched while the game object is still walking its
 * list.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/NotificationManager.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Utilities/Strings.h"
#include "Tests/Runtime/BaseClasses/FakeObjectStore.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

std::vector<std::string> gCalls;

// Empties the list as well. Building a game object already makes calls, so tests take and drop
// those before the step they examine.
std::vector<std::string> TakeCalls()
{
    return std::exchange(gCalls, {});
}

/// Records what it is told, and may react to it as a script would.
class Listener : public Component {
    VORNA_TEST_CLASS(Listener, Component, 232)

public:
    static void InitializeClass()
    {
        RegisterMessageCallback<&Listener::OnLayersChanged>(MessageID::OnLayersChanged);
        RegisterMessageCallback<&Listener::OnLevelWasLoaded>(MessageID::OnLevelWasLoaded);
        RegisterMessageCallback<&Listener::OnDidAddComponent>(MessageID::OnDidAddComponent);
        RegisterMessageCallback<&Listener::OnDidRemoveComponent>(MessageID::OnDidRemoveComponent);
    }

    void OnAfterLoad(LoadMode) override { Hear("load"); }
    void ActivateComponent(ActivationMode) override { Hear("activate"); }
    void DeactivateComponent(ActivationMode) override { Hear("deactivate"); }
    // The mask is taken from a field, so a test can change what the component asks for.
    CallbackMask GetCallbackMask() override { return wanted; }
    void CallbackMaskChanged(CallbackMask mask) override { Hear(FormatString("mask %d", ToUnderlying(mask))); }

    CallbackMask wanted = CallbackMask::None;
    std::function<void()> reaction; ///< Runs once.

protected:
    void Hear(const std::string& what)
    {
        // The class name is that of the actual object, so handlers inherited from Listener sign as
        // Heir when an Heir runs them.
        gCalls.push_back(GetClassName() + " " + what);
        // The reaction is taken out before it runs, so calls it causes don't start it again. It
        // may destroy this listener, so nothing here may use the object afterwards.
        if (reaction)
            std::exchange(reaction, nullptr)();
    }

private:
    void OnLayersChanged() { Hear("layers"); }
    void OnLevelWasLoaded(int32_t level) { Hear(FormatString("level %d", level)); }
    void OnDidAddComponent(Component* component) { Hear("added " + component->GetClassName()); }
    void OnDidRemoveComponent(Component* component) { Hear("removed " + component->GetClassName()); }
};
VORNA_REGISTER_CLASS(Listener);

class Heir : public Listener {
    VORNA_TEST_CLASS(Heir, Listener, 233)

public:
    // Replaces the handler for this one message; the others come from Listener.
    static void InitializeClass() { RegisterMessageCallback<&Heir::OnLayersChanged>(MessageID::OnLayersChanged); }

private:
    void OnLayersChanged() { Hear("own layers"); }
};
VORNA_REGISTER_CLASS(Heir);

class Scripted : public Component {
    VORNA_TEST_CLASS(Scripted, Component, 234)

public:
    static void InitializeClass()
    {
        // The first function receives messages that have no handler of their own. The second only
        // answers whether a message would be handled, and it says yes to OnPreCull alone.
        RegisterDefaultMessageCallback(
            kClassID,
            [](Object&, MessageID message, const MessageData&) {
                gCalls.push_back(GetMessageIdentifier(message).name);
            },
            [](Object&, MessageID message) { return message == MessageID::OnPreCull; });
    }
};
VORNA_REGISTER_CLASS(Scripted);

using GameObjects = EngineFixture;
using Messages = EngineFixture;
using Notifications = EngineFixture;

/// Rewrites the component list as a file could: pairs of class id and instance id.
void StoreComponents(GameObject& gameObject, const std::vector<std::pair<ClassID, int32_t>>& entries)
{
    std::vector<int32_t> words = {static_cast<int32_t>(entries.size())};
    // The stored form is a count, three words for each component and three closing words. One
    // entry thus makes seven words, or 28 bytes.
    for (const auto& [classID, instanceID] : entries)
        words.insert(words.end(), {ToUnderlying(classID), instanceID, 0});
    words.insert(words.end(), {35, 0, 0x10000}); // A layer out of range, no name, untagged and active.
    const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
    ReadObjectFromBytes(gameObject, {bytes, words.size() * sizeof(int32_t)});
}

TEST_F(GameObjects, FindComponentsByBaseClassInOrder)
{
    GameObject& gameObject = MakeGameObject<Scripted, Heir, Listener>();
    EXPECT_EQ(gameObject.QueryComponent<Component>(), gameObject.GetComponentAtIndex(0));
    // An Heir is a Listener too, so it is found first and counted along with the real one.
    EXPECT_EQ(gameObject.QueryComponent<Listener>(), gameObject.GetComponentAtIndex(1));
    EXPECT_EQ(gameObject.QueryComponent(ClassID::Camera), nullptr);
    EXPECT_EQ(gameObject.CountDerivedComponents(Listener::kClassID), 2);

    DestroyObject(gameObject.GetComponentAtIndex(1));
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
    EXPECT_EQ(gameObject.QueryComponent<Heir>(), nullptr);
}

TEST_F(GameObjects, TellComponentsOfTheirComingAndGoing)
{
    GameObject& gameObject = MakeGameObject("Lamp");
    gameObject.SetHideFlags(HideFlags::NotEditable);
    TakeCalls();
    Listener& listener = AttachComponent<Listener>(gameObject);
    // On an active object the newcomer is activated before anyone hears that it was added, and it
    // hears of its own arrival.
    EXPECT_THAT(TakeCalls(), ElementsAre("Listener activate", "Listener added Listener"));
    EXPECT_EQ(listener.GetName(), "Lamp");
    EXPECT_EQ(listener.GetHideFlags(), HideFlags::NotEditable);

    gameObject.Deactivate();
    Heir& heir = AttachComponent<Heir>(gameObject);
    // On an inactive object the newcomer is loaded and not activated. The message then goes round
    // in component order.
    EXPECT_THAT(TakeCalls(), ElementsAre("Listener deactivate", "Heir load", "Listener added Heir", "Heir added Heir"));

    heir.wanted = CallbackMask::WillRenderObject;
    gameObject.Activate();
    // All components are activated before the mask is announced, and the mask belongs to the whole
    // object: the Listener is told 16 although it asked for nothing.
    EXPECT_THAT(TakeCalls(), ElementsAre("Listener activate", "Heir activate", "Listener mask 16", "Heir mask 16"));

    gameObject.RemoveComponent(heir);
    // The message goes out while the Heir still belongs to the object, so it hears of its own
    // removal. Only then is it deactivated, and the remaining component learns that the mask has
    // fallen to 0.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("Listener removed Heir", "Heir removed Heir", "Heir deactivate", "Listener mask 0"));
    // Without a game object to take its name from, a component answers with its class name.
    EXPECT_EQ(heir.GetName(), "Heir");
    EXPECT_FALSE(heir.IsActive());

    gameObject.RemoveComponent(heir);
    // The Heir is already out and hears nothing this time; the components still there are told
    // again.
    EXPECT_THAT(TakeCalls(), ElementsAre("Listener removed Heir"));

    gameObject.AddComponentInternal(heir);
    TakeCalls();
    DestroyObject(&gameObject);
    // Destruction runs from the last component to the first, without messages about removal.
    EXPECT_THAT(TakeCalls(), ElementsAre("Heir deactivate", "Listener deactivate"));
    EXPECT_THAT(FindAllDerivedObjects(ClassID::Component), ElementsAre());
}

TEST_F(GameObjects, AreListedByTagWhileActive)
{
    const GameObjectLists& lists = GetGameObjectLists();
    GameObject& first = MakeGameObject();
    GameObject& second = MakeGameObject();
    // The most recently listed object stands at the front.
    EXPECT_EQ(&lists.untagged.front(), &second);

    second.SetTag(5);
    EXPECT_EQ(&lists.tagged.front(), &second);
    first.Deactivate();
    // A tag given to an inactive object is only remembered. The object enters the matching list
    // when it is activated, and then at the front.
    first.SetTag(5);
    EXPECT_TRUE(lists.untagged.empty());
    EXPECT_EQ(lists.tagged.size_slow(), 1u);
    first.Activate();
    EXPECT_EQ(&lists.tagged.front(), &first);
}

TEST_F(GameObjects, RefuseALayerAbove31)
{
    LogCapture log;
    GameObject& gameObject = MakeGameObject();
    for (const uint32_t layer : {31u, 32u, ~0u})
        gameObject.SetLayer(layer);
    EXPECT_EQ(gameObject.GetLayer(), 31u);
    // 31 is accepted; 32 and the largest value are refused with one message each and leave the
    // layer as it was.
    EXPECT_EQ(log.Take().size(), 2u);

    StoreComponents(gameObject, {});
    // A stored layer is not refused but reduced to its range: 35 becomes 3, which is 35 less 32.
    EXPECT_EQ(gameObject.GetLayer(), 3u);
}

TEST_F(GameObjects, DropStoredComponentsThatAreMissingMislabelledOrForeign)
{
    GameObject& gameObject = MakeGameObject<Listener, Scripted>();
    Component* own = gameObject.GetComponentAtIndex(0);
    Component* foreign = MakeGameObject<Heir>().GetComponentAtIndex(0);
    // The entries are, in order, an id without an object, a Scripted labelled as Heir, an Heir
    // that belongs to another game object, and a correct one.
    StoreComponents(gameObject, {{Listener::kClassID, 4000},
                                 {Heir::kClassID, gameObject.GetComponentInstanceIDAtIndex(1)},
                                 {Listener::kClassID, foreign->GetInstanceID()},
                                 {Listener::kClassID, own->GetInstanceID()}});
    // Queries must cope with the bad entries before any cleaning up: the correct one is found, and
    // neither false Heir is.
    EXPECT_NE(gameObject.QueryComponent<Component>(), nullptr);
    EXPECT_EQ(gameObject.QueryComponent<Heir>(), nullptr);

    LogCapture log;
    gameObject.CheckConsistency();
    // One message for each dropped entry, in stored order. The last concerns the foreign
    // component, whose class is right but whose owner is not.
    EXPECT_THAT(log.Take(), ElementsAre("Component Listener could not be loaded when loading game object. Cleaning up!",
                                        "Failed to load component (Heir)! Removing it!",
                                        "Failed to load component (Heir)! Removing it!"));
    ASSERT_EQ(gameObject.GetComponentCount(), 1u);
    EXPECT_EQ(gameObject.GetComponentAtIndex(0), own);
    EXPECT_EQ(foreign->GetHideFlags(), HideFlags::HideAndDontSave);
}

TEST_F(GameObjects, MayGainComponentsWhileOneIsBeingLoaded)
{
    FakeObjectStore store;
    store.stored = {{2, Scripted::kClassID}};
    GameObject& gameObject = MakeGameObject();
    StoreComponents(gameObject, {{Scripted::kClassID, 2}});
    // The query has to load object 2, and this attaches another component during the load. The
    // list grows while it is being searched, so a pointer into it that was kept across the load
    // would no longer hold.
    store.afterRead = [&] { AttachComponent<Component>(gameObject); };

    const Component* loaded = gameObject.QueryComponent<Scripted>();
    EXPECT_EQ(loaded, FindObject(2));
    EXPECT_EQ(gameObject.GetComponentCount(), 2u);
}

TEST_F(GameObjects, FromAFileAreUnloadedApartFromTheirComponents)
{
    GameObject& gameObject = MakeGameObject<Listener>();
    Component* component = gameObject.GetComponentAtIndex(0);
    gameObject.SetPersistent(true);
    DeleteObjectInternal(&gameObject);
    // Deleting a persistent game object leaves its components alive, but they must not keep a
    // pointer to it.
    EXPECT_EQ(component->GetGameObjectPtr(), nullptr);
}

TEST_F(GameObjects, SurviveAnythingThatAComponentDestroysInMidCall)
{
    // Each operation makes the Listener hear something, which sets off its reaction. Before
    // Activate the flag is cleared directly, because Deactivate would already use the reaction up.
    const std::function<void(GameObject&)> operations[] = {
        [](GameObject& object) { object.SetLayer(3); },
        [](GameObject& object) { object.SetTag(3); },
        [](GameObject& object) { object.Deactivate(); },
        [](GameObject& object) { object.ClearActiveFlag(), object.Activate(); },
        [](GameObject& object) { AttachComponent<Heir>(object); },
        [](GameObject& object) { object.RemoveComponent(*object.GetComponentAtIndex(1)); },
        [](GameObject& object) { object.RemoveComponentAtIndex(0); },
        [](GameObject& object) { DestroyObject(&object); },
    };
    for (const auto& operation : operations) {
        // The victims are the Listener itself, its neighbour the Heir, and the whole game object,
        // for each of the eight operations.
        for (const int victimIndex : {0, 1, 2}) {
            GameObject& gameObject = MakeGameObject<Listener, Heir>();
            const PPtr<Object> victim =
                victimIndex < 2 ? static_cast<Object*>(gameObject.GetComponentAtIndex(victimIndex)) : &gameObject;
            // The handle is captured by value and can be asked after the object has died, where a
            // plain pointer would dangle.
            gameObject.QueryComponent<Listener>()->reaction = [victim] { DestroyObject(victim); };
            operation(gameObject);
            EXPECT_TRUE(victim.IsNull());
        }
    }
}

TEST_F(GameObjects, SkipNoComponentWhenOthersAreRemovedInMidCall)
{
    GameObject& gameObject = MakeGameObject<Component, Listener, Heir>();
    gameObject.QueryComponent<Listener>()->reaction = [&] {
        // The Listener goes first and then the component before it, so the Heir moves from index 2
        // to 0 during the walk. It must still be deactivated, and the Listener must not be told a
        // second time.
        DestroyObject(gameObject.GetComponentAtIndex(1));
        DestroyObject(gameObject.GetComponentAtIndex(0));
    };
    TakeCalls();
    gameObject.Deactivate();
    EXPECT_THAT(TakeCalls(), ElementsAre("Listener deactivate", "Heir deactivate"));
}

TEST_F(GameObjects, LetAComponentSwitchThemBackInMidCall)
{
    GameObject& gameObject = MakeGameObject<Listener, Heir>();
    Listener& listener = *gameObject.QueryComponent<Listener>();
    listener.reaction = [&] { gameObject.Activate(); };
    gameObject.Deactivate();
    // The inner call wins. The outer Deactivate must not go on to switch off the Heir that has
    // just been switched on again.
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_EQ(TakeCalls().back(), "Heir activate");

    gameObject.Deactivate();
    // Set only now, after the plain Deactivate, so that the reaction meets the activation below.
    listener.reaction = [&] { gameObject.Deactivate(); };
    gameObject.Activate();
    EXPECT_FALSE(gameObject.IsActive());
    EXPECT_EQ(TakeCalls().back(), "Heir deactivate");
}

TEST_F(Messages, ReachInheritedHandlersUnlessOverridden)
{
    GameObject& gameObject = MakeGameObject<Heir, Component, Listener>();
    TakeCalls();
    gameObject.SetLayer(1);
    gameObject.SendMessageAny(MessageID::OnLevelWasLoaded, 7);
    gameObject.SendMessageAny(MessageID::OnPreCull);
    // The Heir uses its own handler for layers and the inherited one for levels. The plain
    // Component in between is passed over, and nobody handles OnPreCull.
    EXPECT_THAT(TakeCalls(), ElementsAre("Heir own layers", "Listener layers", "Heir level 7", "Listener level 7"));
}

TEST_F(Messages, ReachTheDefaultCallbackOnlyWhenOpenToScripts)
{
    GameObject& gameObject = MakeGameObject<Scripted>();
    TakeCalls();
    gameObject.SendMessageAny(MessageID::OnTriggerEnter);
    // This message has no handler here and isn't open to scripts, so even the default callback
    // doesn't get it.
    gameObject.SendMessageAny(MessageID::OnTransformChanged, 1);
    EXPECT_THAT(TakeCalls(), ElementsAre("OnTriggerEnter"));

    EXPECT_TRUE(gameObject.WillHandleMessage(MessageID::OnPreCull));
    // The answer comes from the function that knows only OnPreCull, although the callback did
    // receive OnTriggerEnter above.
    EXPECT_FALSE(gameObject.WillHandleMessage(MessageID::OnTriggerEnter));
    EXPECT_FALSE(gameObject.WillHandleMessage(MessageID::OnLayersChanged));
    AttachComponent<Heir>(gameObject);
    EXPECT_TRUE(gameObject.WillHandleMessage(MessageID::OnLayersChanged));
}

TEST_F(Messages, ReachEachHandlerOnceInOrderWhileComponentsComeAndGoInMidSend)
{
    struct Case {
        std::function<void(GameObject&)> reaction;
        std::vector<std::string> heard;
    };
    // The first case moves the Heir down by one index, and it must not be skipped. A Listener
    // attached in mid-send is still reached, at the end. A destroyed Heir is not reached any more.
    const Case cases[] = {
        {[](GameObject& object) { DestroyObject(object.GetComponentAtIndex(0)); },
         {"Listener level 3", "Heir level 3"}},
        {[](GameObject& object) { AttachComponent<Listener>(object); },
         {"Listener level 3", "Heir level 3", "Listener level 3"}},
        {[](GameObject& object) { DestroyObject(object.QueryComponent<Heir>()); }, {"Listener level 3"}},
    };
    for (const Case& test : cases) {
        GameObject& gameObject = MakeGameObject<Component, Listener, Component, Heir, Component>();
        gameObject.QueryComponent<Listener>()->reaction = [&] { test.reaction(gameObject); };
        TakeCalls();
        gameObject.SendMessageAny(MessageID::OnLevelWasLoaded, 3);
        std::vector<std::string> heard = TakeCalls();
        // The reactions cause other calls as well, such as those about attaching and deactivation;
        // only the sent message counts here.
        std::erase_if(heard, [](const std::string& call) { return !call.ends_with("level 3"); });
        EXPECT_EQ(heard, test.heard);
    }
}

TEST_F(Messages, AreWithheldFromAHandlerOfAnotherParameterType)
{
    LogCapture log;
    RegisterMessageCallback(
        Scripted::kClassID, MessageID::OnJointBreak, [](Object&, MessageID, const MessageData&) { FAIL(); },
        MessageParameter::Int);
    // The new handler is checked against the message's parameter type when the tables are built,
    // so they are built again after the registration.
    BuildMessageHandlerTables();
    EXPECT_TRUE(log.Contains("The message: OnJointBreak in the class with classID: 234 uses a parameter type"));
    // The handler would fail the test if it ran; it declares an int while the message carries a
    // float.
    SendMessageToObject(MakeObject<Scripted>(), MessageID::OnJointBreak, 1.0f);
}

TEST_F(Notifications, ReachEveryObserverThatIsStillThere)
{
    constexpr Notification kDestroyed = Notification::OnDestroyedComponent;
    // Static, so that the lambda can use it without a capture.
    static Object* dismissed;
    const NotificationManager::Callback tell = [](Object*, Object& receiver) {
        gCalls.push_back(receiver.GetName());
        // Every receiver removes itself and the dismissed one while the notification is still
        // going round. The second removal of the dismissed one finds nothing and must do no harm.
        GetNotificationManager().RemoveObserver(kDestroyed, receiver);
        GetNotificationManager().RemoveObserver(kDestroyed, *dismissed);
    };

    NotificationManager& manager = GetNotificationManager();
    Component& sender = MakeObject<Component>();
    GameObject& bystander = MakeGameObject("bystander");
    dismissed = &MakeGameObject("dismissed");
    // Neither registration of the bystander matches the notification below: one names another
    // sender, the other none.
    manager.AddObserver(kDestroyed, tell, bystander, &MakeObject<Component>());
    manager.AddObserver(kDestroyed, tell, bystander, nullptr);
    manager.AddObserver(kDestroyed, tell, MakeGameObject("first"), &sender);
    manager.AddObserver(kDestroyed, tell, *dismissed, &sender);
    manager.AddObserver(kDestroyed, tell, MakeGameObject("last"), &sender);

    TakeCalls();
    DestroyObject(&sender);
    // The dismissed observer was registered when the notification began, but it is removed before
    // its turn. The one after it must still be reached.
    EXPECT_THAT(TakeCalls(), ElementsAre("first", "last"));
    // One call removes both registrations of the bystander, so the second call finds none.
    EXPECT_TRUE(manager.RemoveObserver(kDestroyed, bystander));
    EXPECT_FALSE(manager.RemoveObserver(kDestroyed, bystander));
}

} // namespace
} // namespace Vorna
