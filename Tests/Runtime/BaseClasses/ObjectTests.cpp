/*
 * Exercises the class registry, object ids, object lifetime, script handles and references inside
 * a running engine. Two small classes, one derived from the other, are registered at file scope
 * and serve as the objects under test. Tests that need files put a fake store in place before they
 * touch an id, and then check what the engine asked of it. The script handle test likewise
 * installs a fake runtime for as long as its scope lasts.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/ScriptHandles.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Tests/Runtime/BaseClasses/FakeObjectStore.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>
#include <thread>

namespace Vorna {

// Stands in for the script side of an object. The two flags let a test see whether the engine cut
// the link back to the native object, and pretend that the script object has been collected.
struct ScriptObject {
    bool hasCachedPointer = true;
    bool isReclaimed = false;
};

namespace {

using testing::ElementsAre;
using testing::Pair;

class Asset : public NamedObject {
    VORNA_TEST_CLASS(Asset, NamedObject, 230)

public:
    ~Asset() override
    {
        // Runs while the object is being destroyed, which lets a test look at the engine from the
        // middle of a destruction.
        if (onDestroy)
            onDestroy();
    }

    static void InitializeClass() { ++initializeCount; }
    static void CleanupClass() { --initializeCount; }

    // SpecialAsset inherits both callbacks. A count of 1 after startup therefore shows that they
    // ran for Asset alone and were not called again through the derived class.
    static inline int initializeCount = 0;
    std::function<void()> onDestroy;
};
VORNA_REGISTER_CLASS(Asset);

class SpecialAsset : public Asset {
    VORNA_TEST_CLASS(SpecialAsset, Asset, 231)
};
VORNA_REGISTER_CLASS(SpecialAsset);

using ClassRegistry = EngineFixture;
using Objects = EngineFixture;
using References = EngineFixture;

TEST_F(ClassRegistry, KnowsWhatDerivesFromWhat)
{
    // A class counts as derived from itself, so the list starts with SpecialAsset's own id.
    for (const ClassID base : {SpecialAsset::kClassID, Asset::kClassID, ClassID::NamedObject, ClassID::Object})
        EXPECT_TRUE(IsDerivedFromClassID(SpecialAsset::kClassID, base));
    EXPECT_FALSE(IsDerivedFromClassID(Asset::kClassID, SpecialAsset::kClassID));
    EXPECT_FALSE(IsDerivedFromClassID(ClassID::GameObject, ClassID::Component));

    EXPECT_THAT(CollectDerivedClassIDs(Asset::kClassID), ElementsAre(Asset::kClassID, SpecialAsset::kClassID));
    EXPECT_THAT(CollectDerivedClassIDs(ClassID::NamedObject), testing::Contains(ClassID::NamedObject));
    // NamedObject is in the unfiltered list but not among the concrete classes, which agrees with
    // CreateObjectFromClassID returning null for it.
    EXPECT_THAT(CollectDerivedClassIDs(ClassID::NamedObject, ClassFilter::OnlyConcrete),
                testing::Not(testing::Contains(ClassID::NamedObject)));
    EXPECT_EQ(ClassNameToID("GameObject"), ClassID{1});
    EXPECT_EQ(ClassNameToID("gameObject"), ClassID::Undefined);
    // The root is its own superclass, so a walk up the hierarchy has to stop at Object and not
    // wait for an undefined id.
    EXPECT_EQ(GetSuperClassID(ClassID::Object), ClassID::Object);
}

TEST_F(ClassRegistry, AnswersForIdsThatNoClassHas)
{
    for (const int32_t number : {-1, 10, 256, INT32_MAX, INT32_MIN}) {
        const ClassID unknown{number};
        EXPECT_FALSE(IsDerivedFromClassID(unknown, ClassID::Object));
        EXPECT_FALSE(IsDerivedFromClassID(ClassID::GameObject, unknown));
        // The rule that a class derives from itself holds only for registered ids.
        EXPECT_FALSE(IsDerivedFromClassID(unknown, unknown));
        EXPECT_EQ(ClassIDToName(unknown), "");
        EXPECT_EQ(GetSuperClassID(unknown), ClassID::Object);
        EXPECT_EQ(CreateObjectFromClassID(unknown), nullptr);
    }
    EXPECT_EQ(CreateObjectFromClassID(ClassID::NamedObject), nullptr);
}

TEST_F(ClassRegistry, ReportsAClassIdThatIsUsedTwice)
{
    LogCapture log;
    AddClassToRegistry(*GetClassInfo(ClassID::TagManager));
    EXPECT_THAT(log.Take(), ElementsAre("ClassID: 78 is already registered. ClassID's have to be unique"));
}

TEST(ScopedEngine, CallsOnlyAClassesOwnCallbacksAndLeavesNothingBehind)
{
    // The second run shows that the engine can start again after a full shutdown in the same
    // process.
    for (int run = 0; run < 2; ++run) {
        {
            const ScopedEngine engine;
            EXPECT_EQ(Asset::initializeCount, 1);
            MakeGameObject<Component>();
            // Neither object is destroyed by the test. Shutdown has to remove them, including the
            // one marked DontSave, or the object count below would not be zero.
            MakeObject<Asset>().SetHideFlags(HideFlags::DontSave);
        }
        EXPECT_EQ(Asset::initializeCount, 0);
        EXPECT_EQ(GetLoadedObjectCount(), 0u);
    }
}

TEST_F(Objects, GetDescendingRunTimeIds)
{
    const int32_t first = MakeObject<Asset>().GetInstanceID();
    EXPECT_LT(first, -10);
    // Run-time ids go down in steps of 2.
    EXPECT_EQ(MakeObject<Asset>().GetInstanceID(), first - 2);

    ClampNextInstanceID();
    const int32_t clamped = MakeObject<Asset>().GetInstanceID();
    // Two ids have been used, so the next would be first - 4. With first at -12 that is -16, and
    // the clamp moves it to -10002. With first at -20000 it is -20004, already lower, and the
    // clamp changes nothing.
    EXPECT_EQ(clamped, std::min(first - 4, -10002));
    // The counter is already past the limit, so a second clamp must not move it: the next id is
    // just 2 lower.
    ClampNextInstanceID();
    EXPECT_EQ(MakeObject<Asset>().GetInstanceID(), clamped - 2);
}

TEST_F(Objects, CannotBeFoundUntilTheyAreRegistered)
{
    // The object carries its id from the start, but lookups miss it until RegisterInstanceID is
    // called.
    Object* loaded = CreateObjectFromClassID(Asset::kClassID, 20002, ObjectCreationMode::CreateUnregistered);
    EXPECT_EQ(FindObject(20002), nullptr);
    loaded->RegisterInstanceID();
    EXPECT_EQ(FindObject(20002), loaded);
    EXPECT_EQ(FindObject(20003), nullptr);
    EXPECT_EQ(FindObject(-20002), nullptr);

    // The end of an unregistered twin leaves the registered object alone.
    DestroyObject(CreateObjectFromClassID(Asset::kClassID, 20002, ObjectCreationMode::CreateUnregistered));
    EXPECT_EQ(FindObject(20002), loaded);

    // Without an id given, an unregistered object reports 0. AssignNewInstanceID both picks an id
    // and makes the object findable.
    Asset* built = CreateObject<Asset>(ObjectCreationMode::CreateUnregistered);
    EXPECT_EQ(built->GetInstanceID(), 0);
    AssignNewInstanceID(*built);
    EXPECT_EQ(FindObject(built->GetInstanceID()), built);
}

TEST_F(Objects, AreListedInIdOrder)
{
    // The set sorts ascending, so negative run-time ids come before the positive ones, whatever
    // the order of creation.
    std::set<int32_t> expected;
    for (const int32_t fileID : {50000, 2, 1024, 1022})
        expected.insert(CreateObjectFromClassID(SpecialAsset::kClassID, fileID)->GetInstanceID());
    for (int i = 0; i < 1500; ++i) {
        Asset& asset = MakeObject<Asset>();
        // Keeps the objects made at i = 0, 700 and 1400 and destroys the rest, so the listing has
        // to cope with many removals. With the four created above, seven ids remain.
        if (i % 700 == 0)
            expected.insert(asset.GetInstanceID());
        else
            DestroyObject(&asset);
    }
    EXPECT_THAT(FindAllDerivedObjects(Asset::kClassID), testing::ElementsAreArray(expected));
}

TEST_F(Objects, LeaveTheirFileOnlyWhenDestroyed)
{
    FakeObjectStore store;
    store.stored = {{2, Asset::kClassID}, {4, Asset::kClassID}, {6, Asset::kClassID}};
    // This object was never in a file, so its destruction leaves no entry in the store's record.
    DestroyObject(&MakeObject<Asset>());
    // Only unloads the object. The store is not told to drop id 2, which is why that id is still
    // available at the end.
    DeleteObjectInternal(InstanceIDToObject(2));
    DestroyObject(InstanceIDToObject(4));
    DestroyObjectByInstanceID(InstanceIDToObject(6)->GetInstanceID());

    EXPECT_THAT(store.unpersisted,
                ElementsAre(Pair(4, UnpersistMode::DestroyFromFile), Pair(6, UnpersistMode::Forget)));
    EXPECT_THAT(FindAllDerivedObjects(Asset::kClassID), ElementsAre());
    EXPECT_TRUE(IsInstanceIDAvailable(2));
}

TEST_F(Objects, AreHiddenFromOtherThreadsOnceTheirDestructionBegins)
{
    FakeObjectStore store;
    auto* asset = static_cast<Asset*>(CreateObjectFromClassID(Asset::kClassID, 2));
    // Joining at once keeps the lookups in a fixed order, so the test has no race of its own.
    std::jthread([&] { EXPECT_EQ(InstanceIDToObjectThreadSafe(2), asset); }).join();

    // Called from the destructor. The destroying thread still finds the object while another
    // thread already gets null. The nested DestroyObject must do nothing, since a second deletion
    // would start inside the first.
    asset->onDestroy = [asset] {
        EXPECT_EQ(InstanceIDToObjectThreadSafe(2), asset);
        std::jthread([] { EXPECT_EQ(InstanceIDToObjectThreadSafe(2), nullptr); }).join();
        DestroyObject(asset);
    };
    DestroyObject(asset);
    // Of the three lookups only one goes to the store: the two that find the object are answered
    // from memory.
    EXPECT_THAT(store.threadedRequests, ElementsAre(2));
}

class FakeScriptHandles final : public ScriptHandles {
public:
    FakeScriptHandles() { SetScriptHandles(this); }
    ~FakeScriptHandles() { SetScriptHandles(nullptr); }

    uint32_t CreatePinned(ScriptObject& object) override { return Add(object, true); }
    uint32_t CreateWeak(ScriptObject& object) override { return Add(object, false); }
    // Erasing exactly one entry is the check: a handle freed twice, or never given out, fails the
    // test.
    void Free(uint32_t handle) override { EXPECT_EQ(handles.erase(handle), 1u); }
    void ClearCachedPointer(ScriptObject& object) override { object.hasCachedPointer = false; }
    ScriptObject* GetTarget(uint32_t handle) override
    {
        ScriptObject* object = handles.at(handle).first;
        return object->isReclaimed ? nullptr : object;
    }

    // Maps a handle to its object and to whether it is pinned (true) or weak (false).
    std::map<uint32_t, std::pair<ScriptObject*, bool>> handles;

private:
    uint32_t Add(ScriptObject& object, bool isPinned)
    {
        // Counting starts at 1, so a freshly made runtime does not give out handle 0.
        handles[++m_LastHandle] = {&object, isPinned};
        return m_LastHandle;
    }

    uint32_t m_LastHandle = 0;
};

TEST_F(Objects, HoldTheirScriptObjectByExactlyOneHandle)
{
    FakeScriptHandles runtime;
    for (const bool isReclaimed : {false, true}) {
        ScriptObject script;
        Asset& asset = MakeObject<Asset>();
        asset.SetScriptObject(&script);
        // Matching the whole map proves that one handle exists. A weak handle added without
        // freeing the pinned one would show up as a second entry.
        EXPECT_THAT(runtime.handles, ElementsAre(Pair(testing::_, Pair(&script, true))));

        asset.MakeScriptHandleWeak();
        EXPECT_THAT(runtime.handles, ElementsAre(Pair(testing::_, Pair(&script, false))));
        EXPECT_FALSE(script.hasCachedPointer);

        // Sets the cached pointer flag again, so that the last check sees what destruction does
        // and not what weakening did.
        script = {.hasCachedPointer = true, .isReclaimed = isReclaimed};
        EXPECT_EQ(asset.MakeScriptHandleStrong(), !isReclaimed);
        EXPECT_EQ(asset.GetScriptObject(), isReclaimed ? nullptr : &script);

        DestroyObject(&asset);
        EXPECT_TRUE(runtime.handles.empty());
        // A live script object has its cached pointer cleared when the asset dies. A reclaimed one
        // can no longer be reached, so its flag stays true.
        EXPECT_EQ(script.hasCachedPointer, isReclaimed);
    }
}

TEST_F(Objects, BecomeDirtyOnlyWhenTheNameChanges)
{
    Asset& asset = MakeObject<Asset>();
    asset.SetName("Rock");
    // The first SetName changed the name, so the flag has to be cleared before repeating it proves
    // anything.
    asset.ClearDirty();
    asset.SetName("Rock");
    EXPECT_FALSE(asset.IsDirty());
    asset.SetName("Stone");
    EXPECT_TRUE(asset.IsDirty());
}

TEST_F(Objects, ThatAreManagersLeaveOnlyTheirOwnSlot)
{
    GameManager* manager = GetManagerFromContext(2);
    EXPECT_EQ(manager->GetName(), "TagManager");
    // A second TagManager comes and goes without emptying the slot, because the slot belongs to
    // the first one.
    DestroyObject(CreateGameManager(ClassID::TagManager));
    EXPECT_EQ(FindManager<TagManager>(), manager);
    DestroyObject(manager);
    EXPECT_EQ(FindManager<TagManager>(), nullptr);
}

TEST_F(References, LoadTheirTargetOnceAndCheckItsClass)
{
    FakeObjectStore store;
    store.stored = {{2, SpecialAsset::kClassID}};
    const PPtr<Asset> reference(2);
    // GetIfLoaded looks in memory only and leaves the stored object unread.
    EXPECT_EQ(reference.GetIfLoaded(), nullptr);
    EXPECT_TRUE(reference.IsValid());
    EXPECT_EQ(reference.Get(), FindObject(2));
    // Object 2 is a SpecialAsset, so a reference of an unrelated type treats it as null although
    // the object exists.
    EXPECT_TRUE(PPtr<GameObject>(2).IsNull());
    EXPECT_TRUE(PPtr<Asset>().IsNull());
    EXPECT_TRUE(PPtr<Asset>(-2).IsNull());
    // One read serves all the references above, including those of the wrong type and those
    // without a stored target.
    EXPECT_EQ(store.readCount, 1);

    // Id 2 has the wrong class and id 4 is not stored. In both cases a failed Get resets the lazy
    // reference to 0, so the id can be read back only before it.
    for (const int32_t unusable : {2, 4}) {
        LazyPtr<GameObject> lazy;
        lazy.SetInstanceID(unusable);
        EXPECT_EQ(lazy.GetInstanceID(), unusable);
        EXPECT_EQ(lazy.Get(), nullptr);
        EXPECT_EQ(lazy.GetInstanceID(), 0);
    }
}

TEST_F(References, NeverOutliveTheirTarget)
{
    Asset& asset = MakeObject<Asset>();
    const PPtr<Asset> reference = &asset;
    LazyPtr<Asset> lazy;
    lazy.SetInstanceID(asset.GetInstanceID());
    EXPECT_EQ(lazy.Get(), &asset);
    // Copied after resolving, so the copy too must notice the destruction and not hand out the old
    // pointer.
    const LazyPtr<Asset> copy = lazy;

    DestroyObject(&asset);
    EXPECT_TRUE(reference == nullptr);
    EXPECT_EQ(copy.GetInstanceID(), reference.GetInstanceID());
    EXPECT_EQ(lazy.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
}

TEST_F(References, ReloadATargetThatWasOnlyUnloaded)
{
    FakeObjectStore store;
    store.stored = {{2, Asset::kClassID}};
    LazyPtr<Asset> lazy;
    lazy.SetInstanceID(2);
    DeleteObjectInternal(lazy.Get());
    EXPECT_EQ(lazy.GetIfResolved(), nullptr);
    // The arrow operator resolves the reference again, which brings the object back under the same
    // id at the cost of a second read.
    EXPECT_EQ(lazy->GetInstanceID(), 2);
    EXPECT_EQ(store.readCount, 2);
}

} // namespace
} // namespace Vorna
