/*
 * Checks what an edit to a mesh does to everything that depends on it: channels and skin caches,
 * later sub-meshes, bounds, uploads to the device, registered users and private copies. Refused
 * edits must log one message and change nothing. MeshUser stands in for an object that draws or
 * otherwise uses a mesh and records what it is told. Reading the log or the device calls also
 * empties them, so each check sees only what happened since the last.
 */
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace Vorna {
namespace {

// Listens to a mesh through its list node and records the messages in the order they arrive.
class MeshUser : public Object {
    VORNA_TEST_CLASS(MeshUser, Object, 200)

public:
    static void InitializeClass()
    {
        using enum MessageID;
        for (const MessageID id : {OnDidModifyMesh, OnDidModifyMeshBounds, OnDidModifyMeshDelete}) {
            // Callbacks are registered for the class and receive a plain Object, which the cast
            // turns back into the user that heard the message.
            RegisterMessageCallback(kClassID, id, [](Object& receiver, MessageID message, const MessageData&) {
                auto& user = static_cast<MeshUser&>(receiver);
                user.heard.push_back(message);
                // Unlinking from inside the callback changes the mesh's list while the mesh is
                // still walking it, so the walk must not depend on the current node staying
                // linked.
                if (user.leavesAtOnce)
                    user.node.remove_from_list();
            });
        }
    }

    ListNode<Object> node{this};
    std::vector<MessageID> heard;
    bool leavesAtOnce = false;
};
VORNA_REGISTER_CLASS(MeshUser);

using MeshEditing = MeshFixture;

TEST_F(MeshEditing, RefusesBadInputAndStaysAsItWas)
{
    Mesh& mesh = MakeQuad();
    // This is a copy, so later edits to the mesh cannot change what it is compared with.
    const MeshGeometry before = mesh.GetGeometry();
    // Each attempt returns false when it is refused, which is why the two getters test for an
    // empty result. Three vertices are too few because the quad's triangles still name vertex 3.
    // The index 0x10000 must be checked at full width, as cutting it to 16 bits would turn it into
    // a valid 0.
    const std::pair<const char*, std::function<bool()>> refusals[] = {
        {"more than 65000", [&] { return mesh.SetVertices(Points(65536)); }},
        {"too small", [&] { return mesh.SetVertices(Points(3)); }},
        {"Mesh.normals is out of bounds", [&] { return mesh.SetNormals(Points(5)); }},
        {"Mesh.colors is out of bounds", [&] { return mesh.SetColors(std::vector<ColorRGBA>(3)); }},
        {"Mesh.boneWeights is out", [&] { return mesh.SetBoneWeights(std::vector<BoneInfluence>(1)); }},
        {"setting triangles. Submesh index", [&] { return mesh.SetTriangles(Indices{9}, 1); }},
        {"multiple of 3", [&] { return mesh.SetTriangles(Indices{9}); }},
        {"out of bounds vertices", [&] { return mesh.SetTriangles(Indices{0, 1, 0x10000}); }},
        {"getting triangles. Submesh index", [&] { return !mesh.GetTrianglesForSubMesh(1).empty(); }},
        {"not stripified", [&] { return !mesh.GetTriangleStrip(0).empty(); }},
    };
    for (const auto& [text, attempt] : refusals) {
        EXPECT_FALSE(attempt()) << text;
        EXPECT_THAT(log.Take(), ElementsAre(HasSubstr(text)));
        EXPECT_EQ(mesh.GetGeometry(), before) << text;
    }
    // 65535 is the largest count accepted, one below the refused 65536.
    EXPECT_TRUE(mesh.SetVertices(Points(65535)));
}

TEST_F(MeshEditing, ANewVertexCountResizesChannelsAndSkinCachesButKeepsTheBounds)
{
    Mesh& mesh = MakeQuad();
    // Only the last normal is set, which shows that new vertices repeat the last one and not the
    // first. New UVs are zero and new colours white.
    mesh.SetNormals(Points{{}, {}, {}, Vector3f::kXAxis});
    mesh.SetUV(std::vector<Vector2f>(4, {1, 1}));
    mesh.SetColors(std::vector<ColorRGBA32>(4));
    mesh.SetBoneWeights(std::vector<BoneInfluence>(4, {{0.5f, 0.25f, 0.25f, 0}, {3, 2, 1, 0}}));
    // Both caches are built before the resize, so one that was not rebuilt would lack vertex 5
    // below.
    mesh.BuildSkinCaches(1);
    mesh.BuildSkinCaches(2);

    mesh.SetVertices(Points(6, {9, 9, 9}));
    EXPECT_EQ(mesh.GetNormals()[5], Vector3f::kXAxis);
    EXPECT_EQ(mesh.GetUV()[5], Vector2f());
    EXPECT_EQ(mesh.GetColors()[5], ColorRGBA32(255, 255, 255, 255));
    EXPECT_THAT(mesh.GetTangents(), IsEmpty());
    // All vertices now lie at (9, 9, 9), yet the bounds are still the quad's: setting vertices
    // does not recalculate them.
    EXPECT_EQ(mesh.GetBounds(), (AABB{{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}));
    EXPECT_EQ(std::get<0>(mesh.BuildSkinCaches(1))[5].boneIndex[0], 3);
    // With two bones per vertex the weights 0.5 and 0.25 are divided by their sum of 0.75, so they
    // add up to 1 again.
    EXPECT_THAT(std::get<1>(mesh.BuildSkinCaches(2))[5].weight, ElementsAre(2 / 3.0f, 1 / 3.0f));

    mesh.SetBindposes(std::vector<Matrix4x4f>(2));
    mesh.Clear();
    // Clearing removes everything but the bind poses.
    EXPECT_EQ(mesh.GetGeometry(), MeshGeometry{.bindPoses = std::vector<Matrix4x4f>(2)});
    EXPECT_TRUE(std::get<1>(mesh.BuildSkinCaches(2)).empty());
    EXPECT_THAT(mesh.GetCollisionTriangles(), IsEmpty());
}

TEST_F(MeshEditing, LaterSubMeshesMoveWithTheirIndicesAtEitherWidth)
{
    for (const uint32_t indexSize : {2, 4}) {
        Mesh& mesh = MakeObject<Mesh>();
        mesh.EditGeometry().use16BitIndices = indexSize == 2;
        mesh.SetVertices(Points(8));
        mesh.SetSubMeshCount(2);
        // The second sub-mesh is filled while the first is still empty, so setting the first has
        // to move these indices out of the way.
        mesh.SetTriangles16(std::vector<uint16_t>{4, 5, 6, 7, 7}, 1, Topology::Strip);

        // Six indices and then three make the second sub-mesh move up and back down: to byte 12
        // and then 6 with 16-bit indices, or 24 and then 12 with 32-bit ones.
        for (const Indices& first : {Indices{0, 1, 2, 2, 1, 3}, Indices{3, 2, 1}}) {
            mesh.SetTriangles(first);
            EXPECT_EQ(mesh.GetSubMeshes()[1], (SubMesh{uint32_t(first.size() * indexSize), 5, 2, 2}));
            EXPECT_THAT(mesh.GetTriangleStrip(1), ElementsAre(4, 5, 6, 7, 7));
        }
        // The strip 4, 5, 6, 7, 7 gives two triangles; the third would use 7 twice and is dropped.
        // Triangle numbers run on across sub-meshes, so triangle 2 is the strip's second.
        EXPECT_THAT(mesh.GetCollisionTriangles(), ElementsAre(3, 2, 1, 4, 5, 6, 6, 5, 7));
        EXPECT_EQ(mesh.GetCollisionVertexCount(), 8);
        EXPECT_EQ(mesh.ExtractTriangle(2), (std::array<uint32_t, 3>{6, 5, 7}));
        EXPECT_EQ(mesh.ExtractTriangle(3), std::nullopt);

        // Removing the second sub-mesh frees vertices 4 to 7, so the mesh may shrink to four.
        mesh.SetSubMeshCount(1);
        EXPECT_TRUE(mesh.SetVertices(Points(4)));
    }
}

TEST_F(MeshEditing, NormalsWeighFacesByArea)
{
    Mesh& mesh = MakeObject<Mesh>();
    mesh.SetVertices(Points{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {5, 5, 5}});
    mesh.SetTriangles(Indices{0, 1, 2, 0, 2, 3});
    mesh.RecalculateNormals();
    // The cross products of the two faces are (0, 0, 4) and (2, 0, 0), and twice the area means
    // twice the weight: their sum points along (1, 0, 2). The last vertex belongs to no face and
    // keeps a zero normal.
    const auto shared = IsNear(Normalize(Vector3f(1, 0, 2)));
    EXPECT_THAT(mesh.GetNormals(), ElementsAre(shared, Vector3f::kZAxis, shared, Vector3f::kXAxis, Vector3f::kZero));
}

TEST_F(MeshEditing, UploadsOnlyWhatChangedOrIsNewlyWanted)
{
    using enum ChannelMask;
    Mesh& mesh = MakeQuad();
    mesh.SetUV(std::vector<Vector2f>(4));
    // Setting data creates no buffer; the first request for one does.
    EXPECT_EQ(GetVBOCount(), 0u);

    ChannelMask missing = None;
    // Earlier calls are thrown away first, so the list holds just the uploads of this request.
    const auto uploadsFor = [&](ChannelMask wanted) {
        device->TakeCalls();
        EXPECT_NE(mesh.GetSharedVBO(wanted, missing), nullptr);
        return device->TakeCalls();
    };
    EXPECT_THAT(uploadsFor(Vertex | Color | TexCoord1), ElementsAre("UploadVertices", "UploadIndices"));
    EXPECT_EQ(missing, None);
    // Colours that are wanted but absent are filled in as white and do not count as missing,
    // unlike the tangents requested next.
    EXPECT_THAT(mesh.GetColors(), ElementsAreArray(std::vector(4, ColorRGBA32(255, 255, 255, 255))));
    EXPECT_THAT(uploadsFor(Vertex | Tangent), ElementsAre("UploadVertices"));
    EXPECT_EQ(missing, Tangent);
    // A request for fewer channels than were already uploaded costs nothing.
    EXPECT_THAT(uploadsFor(Vertex | Color), IsEmpty());
    EXPECT_EQ(missing, None);

    // Bone weights, bounds and an empty sub-mesh do not affect the buffers. Filling or removing a
    // sub-mesh with triangles changes the indices alone.
    mesh.SetBoneWeights(std::vector<BoneInfluence>(4));
    mesh.RecalculateBounds();
    mesh.SetSubMeshCount(2);
    EXPECT_THAT(uploadsFor(Vertex), IsEmpty());
    mesh.SetTriangles(Indices{0, 1, 2}, 1);
    EXPECT_THAT(uploadsFor(Vertex), ElementsAre("UploadIndices"));
    mesh.SetSubMeshCount(1);
    EXPECT_THAT(uploadsFor(Vertex), ElementsAre("UploadIndices"));
    mesh.SetUV({});
    EXPECT_THAT(uploadsFor(TexCoord1), ElementsAre("UploadVertices"));
    EXPECT_EQ(missing, TexCoord1);

    mesh.SetSubMeshCount(0);
    // Without a sub-mesh there is nothing to draw, and no buffer is returned.
    EXPECT_EQ(mesh.GetSharedVBO(Vertex, missing), nullptr);
}

TEST_F(MeshEditing, TellsItsUsersOfChangesAndOfItsEnd)
{
    using enum MessageID;
    Mesh& mesh = MakeQuad();
    MeshUser& stayer = MakeObject<MeshUser>();
    MeshUser& leaver = MakeObject<MeshUser>();
    leaver.leavesAtOnce = true;
    mesh.AddUser(stayer.node);
    mesh.AddUser(leaver.node);
    const WeakMeshPointer pointer(&mesh);

    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    // The mesh reference must not be used from here on; the weak pointer reads as null and the
    // remaining user has been unlinked.
    DestroyObject(&mesh);
    // The leaver was in the list for the first message only, and its leaving must not cost the
    // other user any.
    EXPECT_THAT(leaver.heard, ElementsAre(OnDidModifyMesh));
    EXPECT_THAT(stayer.heard, ElementsAre(OnDidModifyMesh, OnDidModifyMeshBounds, OnDidModifyMeshDelete));
    EXPECT_FALSE(stayer.node.is_attached());
    EXPECT_EQ(pointer.Get(), nullptr);
}

TEST_F(MeshEditing, AnOwnerGetsOnePrivateCopy)
{
    Mesh& shared = MakeQuad();
    shared.SetName("Quad");
    // Without sub-meshes no triangle needs the old vertices, so the count may drop to two.
    shared.SetSubMeshCount(0);
    shared.SetVertices(Points(2)); // fewer than the collision triangles still name
    const GameObject& owner = MakeGameObject("Owner");

    Mesh* copy = Mesh::GetInstantiatedCopy(&shared, &owner);
    EXPECT_EQ(copy->GetName(), "Quad Instance");
    EXPECT_EQ(copy->GetGeometry(), shared.GetGeometry());
    EXPECT_THAT(copy->GetCollisionTriangles(), IsEmpty());
    // A copy that already belongs to this owner is returned as it is, so asking again does not
    // pile up meshes. Another owner gets a copy of its own, and a null source gives a new mesh
    // named after the owner.
    EXPECT_EQ(Mesh::GetInstantiatedCopy(copy, &owner), copy);
    EXPECT_NE(Mesh::GetInstantiatedCopy(copy, &MakeGameObject()), copy);
    EXPECT_EQ(Mesh::GetInstantiatedCopy(nullptr, &owner)->GetName(), "Owner");
}

} // namespace
} // namespace Vorna
