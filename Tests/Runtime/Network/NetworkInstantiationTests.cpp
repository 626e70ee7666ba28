/*
 * Checks how a server clones a registered prefab, numbers the views of the clone and announces it
 * to a raw player. Prefabs are registered by rewriting the manager's stored state and reading it
 * back, and the message that the player receives is fed to the server again to test the receiving
 * path. MakePrefab sets how many views there are and ViewIDsOf reads their ids back in a fixed
 * order, which the expected lists depend on. A prefab has to be registered, and the server
 * started, before Instantiate gives a clone.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/BlockCacheWriter.h"
#include "Runtime/Serialize/MemoryCachers.h"
#include "Runtime/Serialize/TransferFunctions/FastBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Tests/Runtime/Network/ViewFixture.h"
#include "Tools/DataBuilder/Field.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using NetworkKit::BitStream;
using testing::ElementsAre;
using NetworkInstantiation = ViewFixture;

enum class Reader { Fast, Safe };

/// Adds the prefab to the manager's stored map of network prefabs and reads the manager again, as a load would: with
/// the fast reader, or with the one that follows the stored type tree.
void AddNetworkPrefab(NetworkManager& manager, const GUID& guid, GameObject& prefab, Reader kind = Reader::Fast)
{
    // Starts from the manager's present state, so prefabs added by earlier calls stay in the map
    // beside the new one.
    Field stored = Field::FromObject(manager);
    stored["m_AssetToPrefab"].Append(guid, PPtr<GameObject>(&prefab));
    std::vector<uint8_t> bytes;
    VectorCacher cacher(bytes);
    BlockCacheWriter writer(cacher);
    // In memory a reference is the instance id and a zero.
    const auto resolve = [](const Field::Target& target) {
        return FileReference{.fileID = std::get<int32_t>(target), .pathID = 0};
    };
    stored.Write(writer, {.resolve = resolve});
    // Ends the writer before the size of the bytes is taken below, so that the reader is given the
    // whole output.
    writer.End();
    if (kind == Reader::Fast) {
        FastBinaryRead<false> reader(cacher, {.size = std::ssize(bytes)});
        manager.ReadBinary(reader);
    } else {
        // The tree comes from the same field that was written, so it describes exactly the bytes
        // that follow.
        const TypeTree tree = stored.BuildTypeTree();
        SafeBinaryRead reader(tree, cacher, {.size = std::ssize(bytes)});
        manager.ReadSafe(reader);
    }
    manager.OnAfterLoad(LoadMode::FromDisk);
}

/// An inactive root with a view, and a child with two.
GameObject& MakePrefab(int childViews)
{
    // The root's own view comes on top of childViews: MakePrefab(2) has three views and
    // MakePrefab(0) has one.
    GameObject& root = MakeGameObject<Transform, NetworkView>("Prefab");
    GameObject& child = MakeGameObject<Transform>("Child");
    for (int i = 0; i < childViews; ++i)
        AttachComponent<NetworkView>(child);
    child.QueryComponent<Transform>()->SetParent(root.QueryComponent<Transform>());
    child.Deactivate();
    root.Deactivate();
    return root;
}

std::vector<NetworkViewID> ViewIDsOf(GameObject& root)
{
    std::vector<NetworkViewID> ids;
    const auto collect = [&](GameObject& gameObject) {
        // Walks the components by index because one object may hold several views, as the child of
        // MakePrefab does.
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (auto* view = dynamic_pptr_cast<NetworkView*>(gameObject.GetComponentAtIndex(i)))
                ids.push_back(view->GetViewID());
    };
    collect(root);
    Transform& transform = *root.QueryComponent<Transform>();
    // Goes one level down only, which is as deep as MakePrefab builds. Ids are listed for the root
    // first, then for the children in order.
    for (size_t i = 0; i < transform.GetChildCount(); ++i)
        collect(transform.GetChild(i)->GetGameObject());
    return ids;
}

const GUID kThreeViews{{1, 2, 3, 4}};
const GUID kTwoViews{{5, 6, 7, 8}};

TEST_F(NetworkInstantiation, GivesTheClonesViewsNewIdsDepthFirstAndTellsEveryone)
{
    StartServer();
    RawPeer& player = JoinRawPlayer();
    GameObject& prefab = MakePrefab(2);
    AddNetworkPrefab(server, kThreeViews, prefab);

    auto* clone =
        dynamic_pptr_cast<GameObject*>(server.Instantiate(prefab, Vector3f(1, 2, 3), Quaternionf::kIdentity, 0));
    ASSERT_NE(clone, nullptr);
    // The prefab was deactivated, so the clone must have been switched on by Instantiate.
    EXPECT_TRUE(clone->IsActive());
    EXPECT_EQ(clone->QueryComponent<Transform>()->GetPosition(), Vector3f(1, 2, 3));
    // The root's view takes 1 and the child's two views take 2 and 3. Looking up id 2 must
    // therefore lead to the child.
    EXPECT_THAT(ViewIDsOf(*clone),
                ElementsAre(NetworkViewID::Allocated(1), NetworkViewID::Allocated(2), NetworkViewID::Allocated(3)));
    EXPECT_EQ(server.ViewIDToNetworkView(NetworkViewID::Allocated(2))->GetGameObjectPtr(),
              clone->QueryComponent<Transform>()->GetChild(0)->GetGameObjectPtr());

    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(player).size() == 1; }));
    EXPECT_EQ(HeardBy(player)[0].name, "__RPCNetworkInstantiate");
    ASSERT_EQ(server.GetRPCBuffer().size(), 1u);
    // The buffered call belongs to no single view, so its view id stays unassigned.
    EXPECT_TRUE(server.GetRPCBuffer()[0].viewID.IsUnassigned());

    // The player's copy of the message, instantiated here again, gives the same ids.
    BitStream received(HeardBy(player)[0].data.data(), HeardBy(player)[0].data.size(), true);
    auto* second = dynamic_pptr_cast<GameObject*>(server.InstantiateFromStream(received, {}, 0));
    ASSERT_NE(second, nullptr);
    // Equal lists show that the ids were taken from the message: a clone numbered afresh would not
    // repeat those of the first.
    EXPECT_EQ(ViewIDsOf(*second), ViewIDsOf(*clone));
}

TEST_F(NetworkInstantiation, KeepsWhatIdsFitWhenThePrefabHasFewerViews)
{
    StartServer();
    RawPeer& player = JoinRawPlayer();
    GameObject& threeViews = MakePrefab(2);
    GameObject& twoViews = MakePrefab(1);
    AddNetworkPrefab(server, kThreeViews, threeViews);
    AddNetworkPrefab(server, kTwoViews, twoViews);

    server.Instantiate(threeViews, Vector3f::kZero, Quaternionf::kIdentity, 0);
    ASSERT_TRUE(UpdateUntil([&] { return HeardBy(player).size() == 1; }));
    // A copy, so that the bytes can be changed without touching what the player recorded.
    std::vector<uint8_t> message = HeardBy(player)[0].data;
    // The GUID follows the 32-bit group; its first word names the other prefab.
    message[4] = 5;
    // Each GUID word takes four bytes, lowest first, so changing bytes 4, 8, 12 and 16 turns the
    // words 1, 2, 3, 4 into 5, 6, 7, 8. The message still carries three ids but now names the
    // prefab with two views.
    message[8] = 6;
    message[12] = 7;
    message[16] = 8;
    BitStream received(message.data(), message.size(), true);
    auto* clone = dynamic_pptr_cast<GameObject*>(server.InstantiateFromStream(received, {}, 0));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(log.Contains("received non-matching number of view id's as contained in prefab"));
    // Ids 1 and 2 go to the root and the child in order, and the third is left over. The mismatch
    // is logged, yet the clone is still made.
    EXPECT_THAT(ViewIDsOf(*clone), ElementsAre(NetworkViewID::Allocated(1), NetworkViewID::Allocated(2)));
}

TEST_F(NetworkInstantiation, LoadsItsPrefabsWithEitherReader)
{
    StartServer();
    GameObject& fast = MakePrefab(0);
    GameObject& safe = MakePrefab(1);
    AddNetworkPrefab(server, kTwoViews, fast, Reader::Fast);
    // The GUIDs serve only as distinct keys here, and their names do not match the view counts of
    // one and two. This second load also carries the first prefab's entry, so the safe reader has
    // to keep both for the loop below.
    AddNetworkPrefab(server, kThreeViews, safe, Reader::Safe);
    for (GameObject* prefab : {&fast, &safe}) {
        auto* clone =
            dynamic_pptr_cast<GameObject*>(server.Instantiate(*prefab, Vector3f::kZero, Quaternionf::kIdentity, 0));
        ASSERT_NE(clone, nullptr) << prefab->GetName();
        EXPECT_EQ(ViewIDsOf(*clone).size(), ViewIDsOf(*prefab).size());
    }
}

TEST_F(NetworkInstantiation, RefusesWhatIsNotAConnectedPeersPrefab)
{
    GameObject& prefab = MakePrefab(0);
    // The server is not started yet, so the connection is what gets refused, although the prefab
    // is unregistered as well.
    EXPECT_EQ(server.Instantiate(prefab, Vector3f::kZero, Quaternionf::kIdentity, 0), nullptr);
    EXPECT_TRUE(log.Contains("Failed Network.Instantiate because we are not connected."));

    StartServer();
    // Now connected, the same call fails because AddNetworkPrefab was never called for this
    // object. The log names it by the root's name, Prefab.
    EXPECT_EQ(server.Instantiate(prefab, Vector3f::kZero, Quaternionf::kIdentity, 0), nullptr);
    EXPECT_TRUE(log.Contains("The object Prefab must be a prefab in the project view."));
    // A refused call must leave nothing in the buffer.
    EXPECT_THAT(server.GetRPCBuffer(), testing::IsEmpty());
}

} // namespace
} // namespace Vorna
