/*
 * Checks which flags a terrain's data sends to its users, in what order, and that it withstands
 * being destroyed while it sends them. A listener component on a user object notes the flags it
 * hears and can run a reaction from inside the message, and the tests read its notes after acting
 * on the data. The rest covers loading, the height of trees on the ground, and textures that the
 * data owns but that may be destroyed before it.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"

#include <functional>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;

/// Notes every "OnTerrainChanged" it hears, and may act on it.
class TerrainListener final : public Component {
    VORNA_TEST_CLASS(TerrainListener, Component, 237)

public:
    static void InitializeClass()
    {
        // Without this registration the message would not reach the component.
        RegisterMessageCallback<&TerrainListener::OnTerrainChanged>(MessageID::OnTerrainChanged);
    }

    void OnTerrainChanged(int32_t flags)
    {
        // Noted before the reaction runs, so that a message sent from inside the reaction comes
        // after the one that caused it, as in 8, then 128.
        heard.push_back(flags);
        if (reaction)
            reaction(flags);
    }

    // Empties the notes, so that the next check sees only what was heard since.
    std::vector<int32_t> Take() { return std::exchange(heard, {}); }

    std::vector<int32_t> heard;
    std::function<void(int32_t)> reaction;
};
VORNA_REGISTER_CLASS(TerrainListener);

class TerrainDataTests : public TerrainFixture {
protected:
    TerrainDataTests() { data.GetHeightmap().SetResolution(0); }

    TerrainListener& AddListener(std::string_view name = "User")
    {
        GameObject& user = MakeGameObject<TerrainListener>(name);
        data.AddUser(&user);
        return *user.QueryComponent<TerrainListener>();
    }

    TerrainData& data = MakeObject<TerrainData>();
};

TEST_F(TerrainDataTests, UsersHearTheFlagOfEachChangeOnceEach)
{
    TerrainListener& first = AddListener();
    TerrainListener& second = AddListener();
    // Adding a user twice or adding null must not lead to a second message or a failure.
    data.AddUser(&first.GetGameObject());
    data.AddUser(nullptr);

    Heightmap& heightmap = data.GetHeightmap();
    DetailDatabase& details = data.GetDetailDatabase();
    const float height = 0.5f;
    heightmap.SetHeights(2, 2, 1, 1, std::span(&height, 1), false);
    heightmap.SetHeights(2, 2, 1, 1, std::span(&height, 1), true);
    std::vector<int32_t> computed;
    heightmap.ComputeDelayedLod(computed); // tells no one
    heightmap.SetResolution(65);
    heightmap.SetSize({100, 20, 100});
    details.SetDetailResolution(64); // tells no one
    details.SetDetailPrototypes({DetailPrototype{}});
    const std::vector<int32_t> counts{3};
    details.SetLayer(0, 0, 1, 1, 0, counts);
    details.SetTreePrototypes({TreePrototype{}});
    details.ValidateTreeInstancesAndNotify();
    data.SetLightmap(&MakeObject<Texture2D>()); // tells no one
    // A value that is no single flag is passed on as it is.
    data.UpdateUsers(1000);

    for (TerrainListener* listener : {&first, &second})
        EXPECT_THAT(listener->Take(), ElementsAre(1, 32, 1, 1, 2, 4, 2, 4, 1000));

    data.RemoveUser(&first.GetGameObject());
    data.UpdateUsers(TerrainChangedFlags::AlphamapsChanged);
    EXPECT_THAT(first.Take(), ElementsAre());
    EXPECT_THAT(second.Take(), ElementsAre(16));
}

TEST_F(TerrainDataTests, AUserMayDestroyUsersOrTheDataWhileItAnswers)
{
    // Users hear in increasing id order, and run-time ids count down.
    TerrainListener& third = AddListener("Third");
    TerrainListener& second = AddListener("Second");
    TerrainListener& first = AddListener("First");
    ASSERT_LT(first.GetGameObject().GetInstanceID(), third.GetGameObject().GetInstanceID());

    // The first destroys the second: the third still hears, and the second's id is skipped from then on.
    first.reaction = [&](int32_t) { DestroyObject(&second.GetGameObject()); };
    data.UpdateUsers(4);
    EXPECT_THAT(third.Take(), ElementsAre(4));
    // The reaction names the second listener, which no longer exists, so it must not run again.
    first.reaction = nullptr;

    // The first destroys the data itself: everyone hears that it goes, and nobody hears the change after that.
    const int32_t dataID = data.GetInstanceID();
    first.Take();
    first.reaction = [&](int32_t flags) {
        // The destruction sends 128 to this same reaction, which must not destroy the data a
        // second time.
        if (flags == 8)
            DestroyObject(FindObject(dataID));
    };
    data.UpdateUsers(8);
    EXPECT_EQ(FindObject(dataID), nullptr);
    EXPECT_THAT(first.Take(), ElementsAre(8, 128));
    // The third never hears 8: the data goes while the first is still answering, which ends that
    // round.
    EXPECT_THAT(third.Take(), ElementsAre(128));
}

TEST_F(TerrainDataTests, DestructionIsAnnouncedWhileTheDataIsStillWhole)
{
    TerrainListener& listener = AddListener();
    const PPtr<TerrainData> reference(&data);
    int32_t widthSeen = 0;
    listener.reaction = [&](int32_t flags) {
        // The reference must still lead to the data here; the width stays 0 if this never runs.
        if (flags == 128)
            widthSeen = reference->GetHeightmap().GetWidth();
    };
    DestroyObject(&data);
    EXPECT_THAT(listener.Take(), ElementsAre(128));
    EXPECT_EQ(widthSeen, 33);
}

TEST_F(TerrainDataTests, AfterLoadingUsersHearTheReloadSetOnce)
{
    TerrainListener& listener = AddListener();
    data.OnAfterLoad(LoadMode::FromDisk);
    // 95 = 64 + 16 + 8 + 4 + 2 + 1, sent as one message: 32, the delayed change of heights, and
    // 128, the destruction, are left out.
    EXPECT_THAT(listener.Take(), ElementsAre(95));
    // The heightmap's collision field is made as it loads.
    EXPECT_NE(data.GetHeightmap().GetHeightField(), nullptr);
}

TEST_F(TerrainDataTests, TreesSitOnTheGroundAfterRecalculation)
{
    Heightmap& heightmap = data.GetHeightmap();
    heightmap.SetSize({32, 10, 32});
    std::vector<float> heights(33 * 33, 0.25f);
    heightmap.SetHeights(0, 0, 33, 33, heights, false);
    DetailDatabase& details = data.GetDetailDatabase();
    details.EditTreeInstances() = {TreeInstance{.position = {0.5f, 0.9f, 0.5f}}};
    data.RecalculateTreePositions();
    // The tree's height is a fraction of the terrain's, so the ground at 2.5 of 10 units gives
    // 0.25.
    EXPECT_NEAR(details.GetTreeInstances()[0].position.y, 0.25f, 1e-4f);
}

TEST_F(TerrainDataTests, TexturesItOwnsThatAreDestroyedFirstAreNotDestroyedAgain)
{
    SplatDatabase& splats = data.GetSplatDatabase();
    splats.RecalculateBaseMap(true);
    Texture2D* baseMap = splats.GetBaseMap();
    ASSERT_NE(baseMap, nullptr);
    ASSERT_NE(baseMap->GetInstanceID(), 0);

    Texture2D& grass = MakeObject<Texture2D>();
    grass.InitTexture(4, 4, TextureFormat::ARGB32);
    DetailPrototype prototype;
    prototype.prototypeTexture = &grass;
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetDetailPrototypes({prototype});
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(atlas->GetInstanceID(), 0);

    // As at the end of a game, which destroys every object in no particular order.
    DestroyObject(baseMap);
    DestroyObject(atlas);
    EXPECT_EQ(splats.GetBaseMap(), nullptr);
    EXPECT_EQ(details.GetAtlasTexture(), nullptr);
    // Counted after both textures are gone, so the drop of one below is the data alone, and the
    // `grass` texture, which it does not own, stays.
    const size_t objectsLeft = GetLoadedObjectCount();
    DestroyObject(&data);
    EXPECT_EQ(GetLoadedObjectCount(), objectsLeft - 1);
}

} // namespace
} // namespace Vorna
