/*
 * Checks which loaded objects survive a collection of unused assets. Each test writes asset and
 * level files, starts the game, loads the asset file whole so that unused objects are in memory
 * too, collects, and compares the names that are left. The later tests add a fake script runtime,
 * because script references also keep assets alive and a script object can be reclaimed before its
 * engine object turns out to be used. That runtime is installed before the engine's objects exist
 * and removed after they are gone.
 */
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/ScriptHandles.h"
#include "Runtime/Persistence/ScriptHeap.h"
#include "Runtime/Persistence/UnusedAssets.h"
#include "Tests/Runtime/Persistence/StoredScenes.h"

namespace Vorna {

// The script side of one engine object. It stands outside the unnamed namespace because the script
// interfaces that FakeScripts overrides name this very type.
struct ScriptObject {
    bool isHeld = false;
    bool isPinned = false;
    bool isReclaimed = false;
};

namespace {

using testing::ElementsAre;
using testing::StartsWith;
using UnusedAssets = StoredScenes;

// Takes the class ID of MonoBehaviour, so that stored behaviours load as carriers, whose cargo the
// tests can follow.
class ScriptedCarrier final : public Carrier {
    VORNA_TEST_CLASS(ScriptedCarrier, Carrier, ClassID::MonoBehaviour)
};
VORNA_REGISTER_CLASS(ScriptedCarrier);

TEST_F(UnusedAssets, OnlyWhatTheSceneOrAPinnedObjectReachesStays)
{
    StoredObject& used = AddParcel(assets, "used");
    // The two refer to each other, so the walk over references has to end on a circle.
    used.Set("next", AddParcel(assets, "used in a circle").Set("next", used));
    const StoredObject& unused = AddParcel(assets, "unused").Set("next", AddParcel(assets, "used by the unused"));
    const StoredObject& pinned = AddParcel(assets, "pinned").Set("next", AddParcel(assets, "used by the pinned"));
    // Being listed as a resource doesn't keep an asset: this one is missing from the names below.
    game.AddResource("listed", AddParcel(assets, "listed"));
    AddCarrier(firstLevel, "Carrier", used);
    StartGame();
    manager.LoadFileCompletely(assets.GetName());
    // The flag makes this parcel a root of its own, without any user in the scene.
    Load(pinned)->SetHideFlags(HideFlags::DontSave);
    // Has neither a file nor a user, and has to go as well.
    MakeObject<Parcel>();

    GarbageCollectUnusedAssets({});
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("pinned", "used", "used by the pinned", "used in a circle"));
    EXPECT_EQ(Load(unused)->next->GetName(), "used by the unused") << "read again";

    // Takes away the only user of "used by the pinned", while the pinned parcel itself stays.
    Load(pinned)->next = nullptr;
    GarbageCollectUnusedAssets({});
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("pinned", "used", "used in a circle"));
}

TEST_F(UnusedAssets, MissingAssetsAreLoadedOnlyOnRequest)
{
    // A chain from the scene to "a" and on to "b". The second collection has to load "a" before it
    // can learn of "b".
    AddCarrier(firstLevel, "Carrier", AddParcel(assets, "a").Set("next", AddParcel(assets, "b")));
    StartGame();
    GarbageCollectUnusedAssets({.loadMissing = false});
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre());
    GarbageCollectUnusedAssets({.loadMissing = true});
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("a", "b"));
}

TEST_F(UnusedAssets, PrefabsStayOrGoAsAWhole)
{
    const StoredGameObject used = assets.AddGameObject("Used");
    used.AddChild("Used child");
    AddCarrier(assets, "Unused", AddParcel(assets, "cargo")).AddChild("Unused child");
    // Has no hierarchy to belong to, so the collection must judge it by itself.
    assets.Add(ClassID::GameObject).Set("m_Name", "Without a transform");
    // Refers to the root alone; the child stays because its prefab does.
    AddCarrier(firstLevel, "Spawner", used);
    StartGame();
    manager.LoadFileCompletely(assets.GetName());

    GarbageCollectUnusedAssets({});
    EXPECT_THAT(GetNames(ClassID::GameObject), ElementsAre("Spawner", "Used", "Used child"));
    EXPECT_THAT(GetNames(ClassID::Transform), ElementsAre("Spawner", "Used", "Used child"));
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre());
}

TEST_F(UnusedAssets, ALoneComponentIsReportedAndStays)
{
    // A component without a game object. The PPtr can still be asked for validity if the object is
    // destroyed.
    const PPtr<Carrier> lone = &MakeObject<Carrier>();
    GarbageCollectUnusedAssets({});
    EXPECT_THAT(log.Take(), ElementsAre("Marking single component for unloading"));
    EXPECT_TRUE(lone.IsValid());
}

/// A script runtime whose collector takes every object that is neither pinned nor held.
class FakeScripts final : public ScriptHandles, public ScriptHeap {
public:
    void Wrap(Object& object, bool isHeld) { object.SetScriptObject(&m_Objects.emplace_back(isHeld)); }

    std::vector<std::string> recreated;

private:
    // A handle is the index plus one, so the first is 1 and 0 is never given out. The handle
    // created last decides whether the object is pinned, so a weak one made later unpins it.
    uint32_t Create(ScriptObject& object, bool isPinned)
    {
        object.isPinned = isPinned;
        m_Handles.push_back(&object);
        return m_Handles.size();
    }
    uint32_t CreatePinned(ScriptObject& object) override { return Create(object, true); }
    uint32_t CreateWeak(ScriptObject& object) override { return Create(object, false); }
    // Yields null once the collector has taken the object, which is how the engine learns of the
    // loss.
    ScriptObject* GetTarget(uint32_t handle) override
    {
        return m_Handles[handle - 1]->isReclaimed ? nullptr : m_Handles[handle - 1];
    }
    // Slots are kept, so a handle's number is never given to another object.
    void Free(uint32_t) override {}
    void ClearCachedPointer(ScriptObject&) override {}

    // Judges each object anew by its present flags; nothing is deleted, so the tests can still
    // look at a reclaimed object.
    void CollectGarbage() override
    {
        for (ScriptObject& object : m_Objects)
            object.isReclaimed = !object.isHeld && !object.isPinned;
    }
    void AttachCurrentThread() override {}
    void DetachCurrentThread() override {}
    void RefreshInstance(Component&) override {}
    void CreateInstance(Component& behaviour) override { recreated.push_back(behaviour.GetName()); }
    std::string GetScriptClassName(Component&) override { return "Recipe"; }

    // A deque, because engine objects and handles keep pointers to the elements, and adding at its
    // end doesn't move them.
    std::deque<ScriptObject> m_Objects;
    std::vector<ScriptObject*> m_Handles;
};

/// The scripts are a base, so that they outlive the engine's objects.
class InstalledScripts {
protected:
    InstalledScripts()
    {
        SetScriptHandles(&scripts);
        SetScriptHeap(&scripts);
    }
    ~InstalledScripts()
    {
        SetScriptHandles(nullptr);
        SetScriptHeap(nullptr);
    }

    FakeScripts scripts;
};

// The order of the bases matters: InstalledScripts is constructed first and destroyed last, so the
// handles work for as long as StoredScenes has objects to release.
class UnusedScriptAssets : protected InstalledScripts, public StoredScenes {};

TEST_F(UnusedScriptAssets, WhatAScriptHoldsStaysWithWhatItUses)
{
    const StoredObject& held = AddParcel(assets, "held").Set("next", AddParcel(assets, "used by the held"));
    const StoredObject& forgotten = AddParcel(assets, "forgotten");
    const StoredObject& orphan = assets.Add(ClassID::MonoBehaviour);
    StartGame();
    manager.LoadFileCompletely(assets.GetName());
    scripts.Wrap(*Load(held), true);
    scripts.Wrap(*Load(forgotten), false);
    // A behaviour without a game object is treated like an asset, so with nothing holding it, it
    // goes.
    scripts.Wrap(*Load<Object>(orphan), false);
    Component& inScene = *MakeGameObject<ScriptedCarrier>("In scene").QueryComponent<Carrier>();
    scripts.Wrap(inScene, false);

    GarbageCollectUnusedAssets({});
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("held", "used by the held"));
    EXPECT_THAT(GetNames(ClassID::MonoBehaviour), ElementsAre("In scene"));
    EXPECT_TRUE(Load(held)->GetScriptObject()->isPinned);
    // No script holds it, so with a weak handle the collector would have taken it; its place in
    // the scene has to pin it first.
    EXPECT_FALSE(inScene.GetScriptObject()->isReclaimed);

    // With script references ignored, "held" goes too, and with it the parcel that only it used.
    GarbageCollectUnusedAssets({.keepScriptReferenced = false});
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre());
}

// Only the prefab's game object is held by a script. The script objects of its two behaviours are
// weak and get reclaimed, and only then does the held prefab show that both are in use.
TEST_F(UnusedScriptAssets, BehavioursThatTurnOutToBeUsedAfterTheCollectionAreRestored)
{
    const StoredObject& scriptable = assets.Add(ClassID::MonoBehaviour);
    const StoredGameObject prefab = AddCarrier(assets, "Prefab", scriptable);
    const StoredObject& attached = prefab.AddComponent(ClassID::MonoBehaviour).Set("cargo", AddParcel(assets, "cargo"));
    StartGame();
    manager.LoadFileCompletely(assets.GetName());
    scripts.Wrap(*Load<Object>(prefab), true);
    scripts.Wrap(*Load<Object>(attached), false);
    scripts.Wrap(*Load<Object>(scriptable), false);
    // Cleared in memory only; a valid cargo afterwards proves that the fields came from the file
    // again.
    Load<Carrier>(attached)->cargo = nullptr;

    GarbageCollectUnusedAssets({});
    // The attached behaviour gets a new instance under its game object's name. The scriptable one
    // doesn't: it is reported and unloaded.
    EXPECT_THAT(scripts.recreated, ElementsAre("Prefab"));
    EXPECT_TRUE(Load<Carrier>(attached)->cargo.IsValid()) << "its fields are read again";
    EXPECT_THAT(log.Take(), ElementsAre(StartsWith("Incorrectly unloaded ScriptableObject class in 'Recipe' in '")));
    EXPECT_EQ(FindObject(GetID(scriptable)), nullptr);
}

} // namespace
} // namespace Vorna
