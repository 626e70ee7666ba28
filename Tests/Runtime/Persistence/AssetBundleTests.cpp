/*
 * Stores a bundle in memory, opens it through the manager and checks how its assets are found,
 * loaded and unloaded. A test first adds assets to the stored file and then calls Open, which
 * serialises it, so anything added later would be missing from the loaded bundle. Unloading is
 * tried both with and without deleting the loaded objects.
 */
#include "Runtime/Persistence/AssetBundle.h"
#include "Runtime/Persistence/AsyncLoading.h"
#include "Tests/Runtime/Persistence/StoredScenes.h"

namespace Vorna {
namespace {

using testing::ElementsAre;

struct FakeDownload final : BundleDownload {
    std::optional<std::vector<std::string>> GetFileNames() const override { return fileNames; }
    std::optional<std::vector<std::string>> fileNames = std::vector<std::string>{"bundle"};
};

class Bundles : public StoredScenes {
protected:
    AssetBundle& Open(const StoredObject& contents)
    {
        StartGame();
        EXPECT_TRUE(LoadFromMemory("bundle", stored.file.Serialize()));
        AssetBundle& bundle = *Load<AssetBundle>(contents);
        bundle.SetDownload(download);
        return bundle;
    }

    // Initialisers run in the order of declaration, and the stored objects build on the members
    // above them, so the order matters.
    GameData downloaded;
    StoredBundle stored = downloaded.AddBundle("bundle");
    StoredObject& wheel = AddParcel(stored.file, "wheel");
    StoredObject& car = AddParcel(stored.file, "car").Set("next", wheel);
    std::shared_ptr<FakeDownload> download = std::make_shared<FakeDownload>();
};

TEST_F(Bundles, AnAssetIsLoadedInTheBackgroundWithItsPreloadsAndNotKeptAlive)
{
    stored.SetMainAsset(AddParcel(stored.file, "main"));
    stored.AddAsset("Cars/Red", car, {wheel});
    const AssetBundle& bundle = Open(stored.contents);

    const AsyncOperationPtr load = LoadAssetBundleAssetAsync(bundle, "CARS/red");
    EXPECT_FALSE(load->IsDone());
    FinishLoading();
    EXPECT_TRUE(load->IsDone());
    // The wheel comes along as a preload, while the main asset stays unread.
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("car", "wheel"));
    for (const char* nothingToRead : {"cars/red", "unknown"})
        EXPECT_TRUE(LoadAssetBundleAssetAsync(bundle, nothingToRead)->IsDone());

    // The bundle's table refers to the car, but that must not keep the car or its wheel in memory.
    UnloadUnusedAssetsAsync();
    LoadAssetBundleAssetAsync(bundle, "");
    FinishLoading();
    EXPECT_THAT(GetNames(Parcel::kClassID), ElementsAre("main"));
    // Following the table's reference reads the car again.
    EXPECT_EQ(bundle.GetPathRange("cars/red").begin()->second.asset->GetName(), "car");
}

TEST_F(Bundles, PreloadRunsAreClampedToTheTable)
{
    stored.AddAsset("car", car, {wheel});
    const AssetBundle& bundle = Open(stored.contents);
    // A run is cut to the table's two entries: {-1, 2} covers -1 and 0, which leaves one. Sums
    // such as 1 + INT32_MAX do not fit in 32 bits and must not wrap.
    constexpr int32_t kCases[][3] = {{1, 1, 1}, {1, INT32_MAX, 1}, {-1, 2, 1}, {0, -1, 0}, {INT32_MAX, INT32_MAX, 0}};
    for (const auto& [index, size, clampedSize] : kCases)
        EXPECT_EQ(std::ssize(bundle.GetPreloads({index, size})), clampedSize) << index << " " << size;
}

TEST_F(Bundles, TheFirstVersionHasPlainReferencesAndNoPreloads)
{
    Field container = Field::Container(
        "m_Container", "map", Field::Record("data", "pair", {{"first", ""}, Field::Reference("second", "Object")}));
    container.Append("car", car);
    const AssetBundle& bundle = Open(stored.file.AddRaw(
        ClassID::AssetBundle, {{"m_Name", "Old"}, container, Field::Reference("m_MainAsset", "Object", wheel)}));

    // With no preloads to read, the operation is done at once, and the car is read when its
    // reference is followed below.
    EXPECT_TRUE(LoadAssetBundleAssetAsync(bundle, "car")->IsDone());
    ASSERT_FALSE(bundle.GetPathRange("Car").empty());
    EXPECT_EQ(bundle.GetPathRange("Car").begin()->second.asset->GetName(), "car");
    EXPECT_EQ(bundle.GetMainAsset().asset->GetName(), "wheel");
}

TEST_F(Bundles, UnloadingLeavesLoadedAssetsAsRunTimeObjects)
{
    const PPtr<AssetBundle> bundle = &Open(stored.contents);
    const PPtr<Parcel> loaded = Load(car);
    UnloadAssetBundle(*bundle, false);
    EXPECT_TRUE(bundle.IsNull());
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_FALSE(loaded->IsPersistent());
    // The wheel was not loaded before, and with the stream gone it can no longer be read.
    EXPECT_TRUE(loaded->next.IsNull());
    EXPECT_FALSE(manager.HasExternalStream("bundle"));
    // The bundle has given up its share, which leaves the fixture's own.
    EXPECT_EQ(download.use_count(), 1);
}

TEST_F(Bundles, UnloadingAllDeletesAssetsAndPrefabsForGood)
{
    const StoredGameObject prefab = AddCarrier(stored.file, "Prefab", car);
    prefab.AddChild("Child");
    const PPtr<AssetBundle> bundle = &Open(stored.contents);
    manager.LoadFileCompletely("bundle");
    const LazyPtr<GameObject> resolved = Load<GameObject>(prefab);
    const PPtr<Parcel> loaded = Load(car);

    // Without file names from the download or the cache the unload is refused and the bundle
    // stays. Naming the cached files below lets the second call go through.
    download->fileNames.reset();
    UnloadAssetBundle(*bundle, true);
    EXPECT_THAT(log.Take(), ElementsAre("Resource file has already been unloaded."));
    ASSERT_NE(bundle.GetIfLoaded(), nullptr);

    bundle->SetCachedFiles({"bundle"});
    UnloadAssetBundle(*bundle, true);
    EXPECT_TRUE(bundle.IsNull() && loaded.IsNull() && !resolved);
    EXPECT_THAT(GetNames(ClassID::Component), ElementsAre());
    EXPECT_FALSE(manager.HasExternalStream("bundle"));
}

} // namespace
} // namespace Vorna
