/*
 * These tests check when behaviours run, in what order, and how objects are cloned, found by tag
 * and sent messages. Actors append their names to one global string as they are updated, and
 * RunPass runs a single manager pass and takes the string, so a whole pass is compared as one
 * short text. Two hooks let a test interfere at awkward moments: nextUpdate during an actor's
 * update and gOnEnable as an actor joins the manager.
 */
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

// Declared ahead because the type of gOnEnable names it.
class Actor;
std::string gCalled;
std::function<void(Actor&)> gOnEnable;

/// Signs each call with its game object's name.
class Actor : public Behaviour {
    VORNA_TEST_CLASS(Actor, Behaviour, 211)

public:
    static void InitializeClass()
    {
        // The quit message shares the update's method, so a test can read from the same string
        // whom a message reached.
        RegisterMessageCallback<&Actor::Update>(MessageID::OnApplicationQuit);
        RegisterMessageCallback<&Actor::OnTransformChanged>(MessageID::OnTransformChanged);
    }

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        Super::Transfer(transfer);
        // Cloning can copy and redirect only what is transferred. The other two fields are left
        // out, so a clone doesn't inherit a pending nextUpdate.
        transfer.Transfer(targets, "targets");
    }

    void Update() override
    {
        gCalled += GetName();
        // The hook is moved into a local before it runs. It therefore runs once, and it may
        // destroy this actor without destroying the function that is being executed.
        if (const auto once = std::exchange(nextUpdate, nullptr))
            once();
    }

    void AddToManager() override
    {
        // The hook comes after the base call, so it sees an actor that has already joined.
        Super::AddToManager();
        if (gOnEnable)
            gOnEnable(*this);
    }

    void OnTransformChanged() { knownPosition = QueryComponent<Transform>()->GetPosition(); }

    std::vector<PPtr<Object>> targets;
    std::function<void()> nextUpdate;
    Vector3f knownPosition;
};
VORNA_REGISTER_CLASS(Actor);

class BehaviourTest : public EngineFixture {
protected:
    // The hook is global and would otherwise act on the actors of the next test, with references
    // to things that are gone.
    ~BehaviourTest() override { gOnEnable = nullptr; }

    static Actor& MakeActor(std::string_view name, Actor* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject<Transform, Actor>(name);
        if (parent)
            gameObject.QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>());
        return *gameObject.QueryComponent<Actor>();
    }

    static std::string RunPass()
    {
        GetBehaviourManager().Update();
        return std::exchange(gCalled, {});
    }
};
using CloneTest = BehaviourTest;
using GameObjectUtilityTest = BehaviourTest;

TEST(DelayedSet, TheLastChangeToEachElementDecides)
{
    DelayedSet set;
    for (const int32_t element : {8, -2, 4, 8, 6})
        set.Add(element);
    // Changes stay invisible until they are applied.
    EXPECT_TRUE(set.GetElements().empty());
    set.ApplyDelayedChanges();

    set.Remove(4);
    set.Add(5);
    set.Add(4);
    set.Remove(5);
    set.Remove(6);
    set.Remove(7);
    set.Add(-4);
    set.ApplyDelayedChanges();
    // From -2, 4, 6, 8: 4 is removed and added again, so it stays; 5 is added and removed, so it
    // never appears; 6 goes; removing the absent 7 does nothing; -4 joins in sorted place.
    EXPECT_THAT(std::vector(set.GetElements().begin(), set.GetElements().end()), ElementsAre(-4, -2, 4, 8));
}

TEST_F(BehaviourTest, RunsWhileEnabledOnAnActiveObjectInOrderOfId)
{
    // The higher id is created first, so running x before y shows that the id decides and not the
    // order of creation. Actors without a chosen id get lower ids the later they are made, hence b
    // before a.
    for (const auto& [name, instanceID] : {std::pair("y", 20), {"x", 10}})
        MakeGameObject(name).AddComponentInternal(
            *static_cast<Actor*>(CreateObjectFromClassID(Actor::kClassID, instanceID)));
    Actor& a = MakeActor("a");
    Actor& b = MakeActor("b");
    EXPECT_EQ(RunPass(), "baxy");

    a.SetEnabled(false);
    a.GetGameObject().Deactivate();
    // Enabling alone isn't enough while the game object is inactive; a returns only after Activate
    // below.
    a.SetEnabled(true);
    b.SetEnabled(false);
    b.SetEnabled(true);
    EXPECT_EQ(RunPass(), "bxy");

    a.GetGameObject().Activate();
    b.ClearDirty();
    // Setting the value it already has must neither mark the object as changed nor enter it twice.
    b.SetEnabled(true);
    EXPECT_FALSE(b.IsDirty());
    EXPECT_EQ(RunPass(), "baxy");
}

TEST_F(BehaviourTest, LeavesAtOnceButJoinsOnlyForTheNextPass)
{
    Actor& enabled = MakeActor("a");
    Actor& disabled = MakeActor("b");
    Actor& destroyed = MakeActor("c");
    Actor& meddler = MakeActor("d");
    enabled.SetEnabled(false);
    meddler.nextUpdate = [&] {
        enabled.SetEnabled(true);
        disabled.SetEnabled(false);
        DestroyObject(destroyed.GetGameObjectPtr());
        DestroyObject(meddler.GetGameObjectPtr());
        MakeActor("e");
    };
    // The newest actor, d, runs first and changes all the others. Those it disables or destroys,
    // itself included, are out at once, while a and the new e wait for the next pass.
    EXPECT_EQ(RunPass(), "d");
    EXPECT_EQ(RunPass(), "ea");
}

TEST_F(CloneTest, CopiesTheHierarchyAndTurnsInnerReferencesToTheCopies)
{
    Actor& outside = MakeActor("o");
    Actor& source = MakeActor("s", &outside);
    Actor& first = MakeActor("a", &source);
    MakeActor("b", &source).SetEnabled(false);
    source.targets = {&first, &outside};
    source.GetGameObject().SetHideFlags(HideFlags::NotEditable);
    source.GetGameObject().Deactivate();

    const size_t objectCount = GetLoadedObjectCount();
    Actor& clone = *dynamic_pptr_cast<Actor*>(CloneObject(source));
    const Transform& transform = *clone.QueryComponent<Transform>();
    // Three actors are copied, each with a game object, a transform and the behaviour. The parent
    // outside the cloned branch is not.
    EXPECT_EQ(GetLoadedObjectCount(), objectCount + 9);
    EXPECT_EQ(clone.GetHideFlags(), HideFlags::None);
    EXPECT_EQ(transform.GetParent(), nullptr);
    ASSERT_EQ(transform.GetChildCount(), 2u);
    EXPECT_EQ(transform.GetChild(1)->GetName(), "b");
    EXPECT_EQ(clone.targets[0].Get(), transform.GetChild(0)->QueryComponent<Actor>());
    EXPECT_EQ(clone.targets[1].Get(), &outside);
    // The newer copies run first: a and s(Clone), then the originals a and o. The copied root is
    // active although its source isn't, only the root's name gets the suffix, and both b stay
    // disabled.
    EXPECT_EQ(RunPass(), "as(Clone)ao");
}

TEST_F(CloneTest, IsPlacedBeforeItWakesAndHearsMovesMadeAsItWakes)
{
    Actor& source = MakeActor("s");
    gOnEnable = [](Actor& actor) {
        Transform& transform = *actor.QueryComponent<Transform>();
        transform.SetPosition(transform.GetPosition() * 2);
        // The position was set to (1, 2, 3) before this hook ran, and doubling it gives (2, 4, 6).
        // The actor must already hear of the move while it is still being woken.
        EXPECT_EQ(actor.knownPosition, Vector3f(2, 4, 6));
    };
    auto* clone = dynamic_pptr_cast<GameObject*>(InstantiateObject(source.GetGameObject(), {1, 2, 3}, {}));
    EXPECT_EQ(clone->QueryComponent<Transform>()->GetPosition(), Vector3f(2, 4, 6));
}

TEST_F(CloneTest, MayDestroyItselfAsItWakes)
{
    Actor& source = MakeActor("s");
    MakeActor("child", &source);
    const size_t objectCount = GetLoadedObjectCount();
    gOnEnable = [](Actor& actor) { DestroyObject(actor.QueryComponent<Transform>()->GetRoot().GetGameObjectPtr()); };
    // Whichever copy wakes first destroys the whole copied hierarchy, so there is nothing left to
    // return or to wake.
    EXPECT_EQ(CloneObject(source), nullptr);
    EXPECT_EQ(GetLoadedObjectCount(), objectCount);
}

TEST_F(CloneTest, CopiesAnObjectWithoutAGameObjectAlone)
{
    Actor& source = MakeObject<Actor>();
    source.targets = {&source};
    const size_t objectCount = GetLoadedObjectCount();
    auto* clone = dynamic_pptr_cast<Actor*>(InstantiateObject(source, {}, {}));
    EXPECT_EQ(clone->targets[0].Get(), clone);
    EXPECT_EQ(GetLoadedObjectCount(), objectCount + 1);
}

TEST_F(GameObjectUtilityTest, ReachesOnlyActiveGameObjects)
{
    GameObject* objects[4];
    for (size_t i = 0; i < std::size(objects); ++i) {
        objects[i] = MakeActor(std::to_string(i)).GetGameObjectPtr();
        objects[i]->SetTag(i == 3 ? 6 : 5);
    }
    objects[1]->Deactivate();
    EXPECT_EQ(FindGameObjectWithTag(5), objects[2]);
    // Later objects come first; 1 is inactive and 3 has another tag.
    EXPECT_THAT(FindGameObjectsWithTag(5), ElementsAre(objects[2], objects[0]));

    objects[3]->QueryComponent<Actor>()->nextUpdate = [&] { DestroyObject(objects[2]); };
    SendMessageToAllGameObjects(MessageID::OnApplicationQuit);
    // Object 3 is told first and destroys 2 before its turn, and 1 is inactive, so only 0 follows.
    EXPECT_EQ(std::exchange(gCalled, {}), "30");
}

} // namespace
} // namespace Vorna
