/*
 * Checks that a mesh survives being stored and loaded, whether plain, packed, in an older layout
 * or damaged. A test builds a full mesh, turns it into a tree of named fields and edits that tree
 * where it needs another version or a fault. Load then writes the tree to bytes and reads them
 * into a new mesh, whose geometry is compared with the first one's, exactly or within a tolerance.
 * Copies in memory are cloned instead, and only their stored form is looked at through fields.
 */
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Mesh/PackedBitVector.h"
#include "Runtime/Utilities/Endian.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"
#include "Tools/DataBuilder/Field.h"

namespace Vorna {
namespace {

// Exact reads without a type tree, so the bytes must follow the current layout. Tolerant is given
// the tree of the stored fields, which is why the tests of older versions use it.
enum class Reader { Exact, Tolerant };

class MeshStorage : public MeshFixture {
protected:
    /// Has every channel, and a list followed by a strip.
    static Mesh& MakeFullMesh(uint32_t indexSize = 2, MeshCompression compression = MeshCompression::Off)
    {
        Mesh& mesh = MakeObject<Mesh>();
        // The index buffer is held as raw bytes, so the width of an index is settled before any
        // triangles are set.
        mesh.EditGeometry().use16BitIndices = indexSize == 2;
        mesh.SetMeshCompression(compression);
        mesh.SetVertices(Points{{-3, 0, 1}, {1, 0.25f, 0}, {0, 7, 0}, {1, 1, -2}});
        mesh.SetNormals(Points{{0, 0, 1}, {0.6f, 0, -0.8f}, {0, -0.6f, 0.8f}, {0, 0, -1}});
        mesh.SetTangents({{{0, 0.6f, 0.8f, 1}, {0, 0, -1, 1}, {0, 0, 1, -1}, {-0.6f, 0, -0.8f, -1}}});
        mesh.SetUV({{{0, 0}, {1, 0}, {0, 1}, {4, 1}}});
        mesh.SetUV1({{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0.7f, 0.8f}}});
        mesh.SetColors(std::vector<ColorRGBA32>(4, {1, 2, 3, 4}));
        mesh.SetBoneWeights({{{{1, 0, 0, 0}, {2, 0, 0, 0}},
                              {{0.4f, 0.3f, 0.2f, 0.1f}, {3, 2, 1, 4}},
                              {{0.5f, 0.5f, 0, 0}, {1, 4, 0, 0}},
                              {{0, 0, 1, 0}, {1, 2, 3, 0}}}});
        // Five poses, because the skin above names bones up to 4.
        mesh.SetBindposes(std::vector(5, Matrix4x4f().SetTranslate({1, 2, 3})));
        mesh.SetSubMeshCount(2);
        mesh.SetTriangles(Indices{0, 1, 2});
        mesh.SetTriangles(Indices{3, 1, 2, 0}, 1, Topology::Strip);
        return mesh;
    }

    static Mesh& Load(const Field& stored, Reader reader = Reader::Tolerant, bool isBigEndian = false)
    {
        std::vector<uint8_t> bytes;
        VectorCacher cacher(bytes);
        BlockCacheWriter writer(cacher);
        stored.Write(writer, {.swapBytes = isBigEndian});
        writer.End();

        Mesh& mesh = MakeObject<Mesh>();
        // The range has to span everything written, so the size is taken only after the writer has
        // ended.
        const StreamRange range{.size = std::ssize(bytes)};
        const TransferOptions options = isBigEndian ? TransferOptions::SwapBytes : TransferOptions::None;
        // The fast reader has the byte order as a template argument as well as in its options, and
        // the two must agree.
        if (reader == Reader::Tolerant)
            SafeBinaryRead(stored.BuildTypeTree(), cacher, range, options).TransferRoot(mesh, "Mesh");
        else if (isBigEndian)
            FastBinaryRead<true>(cacher, range, options).TransferRoot(mesh, "Mesh");
        else
            FastBinaryRead<false>(cacher, range, options).TransferRoot(mesh, "Mesh");
        return mesh;
    }
};

template <class T> void ExpectNear(const std::vector<T>& actual, const std::vector<T>& expected, float tolerance)
{
    // On a mismatch ASSERT leaves this function, so the loop can't index past the shorter vector.
    // The calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_THAT(actual[i], IsNear(expected[i], tolerance)) << i;
}

} // namespace

// Hands the root of a read to Mesh::Transfer, whichever reader type is in use. It stands outside
// the unnamed namespace because a specialisation must be declared in a namespace that encloses its
// template.
template <> struct TransferTraits<Mesh> {
    static void Transfer(Mesh& mesh, auto& reader) { mesh.Transfer(reader); }
};

namespace {

TEST_F(MeshStorage, PlainDataLoadsExactlyInEitherByteOrder)
{
    for (const uint32_t indexSize : {2, 4}) {
        Mesh& mesh = MakeFullMesh(indexSize);
        const Field little = Field::FromObject(mesh);
        // The writer swaps whole values, but to it the index buffer is just bytes, so the indices
        // are swapped here by their own width.
        std::vector<uint8_t> swapped = mesh.GetGeometry().indexBuffer;
        SwapEndianArray(swapped.data(), indexSize, swapped.size() / indexSize);
        const Field big = Field(little).Set("m_IndexBuffer", swapped);

        for (const Reader reader : {Reader::Exact, Reader::Tolerant}) {
            for (const Mesh* loaded : {&Load(little, reader), &Load(big, reader, true)}) {
                EXPECT_EQ(loaded->GetGeometry(), mesh.GetGeometry());
                EXPECT_EQ(loaded->GetBounds(), mesh.GetBounds());
                EXPECT_THAT(loaded->GetCollisionTriangles(), ElementsAreArray(mesh.GetTriangles()));
                // Seven indices, two submeshes of 16 bytes, five poses of 64, then four vertices
                // of 60 bytes with 32 of skin. The 60 are position 12, normal 12, tangent 16, two
                // UV sets of 8 each and colour 4. The last term fits nine 32-bit collision
                // indices: one triangle from the list and two from the strip. With 16-bit indices
                // that makes 770.
                EXPECT_EQ(loaded->GetMemorySize(), 7 * indexSize + 2 * 16 + 5 * 64 + 4 * (60 + 32) + 9 * 4);
            }
        }
    }
}

TEST_F(MeshStorage, CompressedDataLoadsWithinItsQuantisation)
{
    // Weights come back in steps of 1/31, cut down rather than rounded, and the last one used
    // takes what is left of 31. So 0.4, 0.3 and 0.2 become 12, 9 and 6, leaving 4 for the 0.1, and
    // a pair of halves becomes 15 and 16.
    const std::vector<BoneInfluence> skin = {{{1, 0, 0, 0}, {2, 0, 0, 0}},
                                             {{12 / 31.f, 9 / 31.f, 6 / 31.f, 4 / 31.f}, {3, 2, 1, 4}},
                                             {{15 / 31.f, 16 / 31.f, 0, 0}, {1, 4, 0, 0}},
                                             {{0, 0, 1, 0}, {1, 2, 3, 0}}};
    for (const uint32_t indexSize : {2, 4}) {
        Mesh& mesh = MakeFullMesh(indexSize, MeshCompression::Medium);
        const MeshGeometry& original = mesh.GetGeometry();
        Field stored = Field::FromObject(mesh);
        // The plain arrays are stored empty, so the geometry that loads below can only come from
        // the packed data.
        EXPECT_EQ(stored["m_Vertices"].GetElementCount(), 0);
        EXPECT_EQ(stored["m_IndexBuffer"].GetElementCount(), 0);

        for (const Mesh* loaded : {&Load(stored, Reader::Exact), &Load(stored, Reader::Exact, true), &Load(stored)}) {
            const MeshGeometry& result = loaded->GetGeometry();
            ExpectNear(result.vertices, original.vertices, 1.1e-5f);
            ExpectNear(result.uv, original.uv, 1.6e-5f);
            ExpectNear(result.uv1, original.uv1, 1.6e-5f);
            ExpectNear(result.normals, original.normals, 0.005f);
            ExpectNear(result.tangents, original.tangents, 0.005f);
            EXPECT_EQ(result.skin, skin);
            // Packing costs indices, colours and poses nothing, hence the exact comparison.
            EXPECT_EQ(result.indexBuffer, original.indexBuffer);
            EXPECT_EQ(result.colors, original.colors);
            EXPECT_EQ(result.bindPoses, original.bindPoses);
        }
    }
}

TEST_F(MeshStorage, CopiesInMemoryHoldWhatTheSourceHoldsAndStayCompressed)
{
    for (const MeshCompression compression : {MeshCompression::Off, MeshCompression::Low, MeshCompression::High}) {
        Mesh& source = MakeFullMesh(4, compression);
        const GameObject& owner = MakeGameObject("Owner");
        Mesh& clone = dynamic_cast<Mesh&>(*CloneObject(source));
        Mesh& cloneOfClone = dynamic_cast<Mesh&>(*CloneObject(clone));
        // Each copy is made from the one before it, so anything lost in one generation would also
        // show in the next.
        Mesh& instance = *Mesh::GetInstantiatedCopy(&cloneOfClone, &owner);

        for (Mesh* copy : {&clone, &cloneOfClone, &instance}) {
            EXPECT_EQ(copy->GetGeometry(), source.GetGeometry()) << static_cast<int>(compression);
            EXPECT_EQ(copy->GetBounds(), source.GetBounds());
            // What is stored is packed as the source's level says.
            EXPECT_EQ(Field::FromObject(*copy)["m_Vertices"].GetElementCount(),
                      compression == MeshCompression::Off ? 4 : 0);
        }
    }
}

TEST_F(MeshStorage, CompressionDropsALoneSecondUVSet)
{
    Mesh& mesh = MakeFullMesh(2, MeshCompression::Low);
    // This leaves the second set without the first. With both present, as in the quantisation
    // test, both are kept.
    mesh.SetUV({});
    EXPECT_THAT(Load(Field::FromObject(mesh), Reader::Exact).GetUV1(), IsEmpty());
    EXPECT_TRUE(log.Contains("UVs will be dropped."));
}

TEST_F(MeshStorage, OlderVersionsLoadToTheSameGeometry)
{
    Mesh& mesh = MakeFullMesh();
    const MeshGeometry& original = mesh.GetGeometry();
    // The plain arrays are filled although the level is not zero, and at this version they must
    // still be what loads.
    Field stored = Field::FromObject(mesh).SetVersion(3).Set("m_MeshCompression", 2);
    EXPECT_EQ(Load(stored).GetGeometry(), original);

    // Version 2 keeps normal and tangent together in one record per vertex, with the tangent's w
    // apart as the handedness.
    Field tangentSpace = Field::Container(
        "m_TangentSpace", "vector",
        Field::Record("data", "Tangent", {{"normal", Vector3f()}, {"tangent", Vector3f()}, {"handedness", 0.0f}}));
    for (size_t i = 0; i < original.vertices.size(); ++i)
        tangentSpace.Append(original.normals[i], original.tangents[i].GetXYZ(), original.tangents[i].w);
    stored.SetVersion(2).RemoveField("m_Normals").RemoveField("m_Tangents").AddField(tangentSpace);
    EXPECT_EQ(Load(stored).GetGeometry(), original);

    const Field face = Field::Record("data", "Face", {{"v1", uint16_t()}, {"v2", uint16_t()}, {"v3", uint16_t()}});
    const Field meshData = Field::Record("data", "MeshData",
                                         {Field::Container("faces", "vector", face),
                                          {"strips", std::vector<uint16_t>{3, 1, 2, 0}},
                                          {"triangleCount", 9}});
    // The nested records serve as element types first, and the filled copies are appended below.
    // Indices sit in parts of a level, as faces or as a strip.
    Field levels = Field::Container("m_LODData", "vector",
                                    Field::Record("data", "LOD", {Field::Container("m_MeshData", "vector", meshData)}));
    Field withFaces = meshData;
    // This part has both a face and a strip. The expected first submesh is the list 0, 1, 2, so
    // faces win, and the strip counts only where there are none. The triangle count of 9 fits
    // neither the one face nor the two triangles of the strip.
    withFaces["faces"].Append(0, 1, 2);
    // The first level has the two parts that become the two submeshes. The second level must add
    // nothing, or the geometry would differ.
    for (const std::vector<Field>& parts : {std::vector{withFaces, meshData}, std::vector{meshData}}) {
        Field level = Field::Record("data", "LOD", {Field::Container("m_MeshData", "vector", meshData)});
        for (const Field& part : parts)
            level["m_MeshData"].Append(part);
        levels.Append(level);
    }
    // The edits build on each other, so version 1 also has the joint normals and tangents of
    // version 2.
    stored.SetVersion(1).RemoveField("m_IndexBuffer").RemoveField("m_SubMeshes").AddField(levels);
    EXPECT_EQ(Load(stored).GetGeometry(), original);
}

TEST_F(MeshStorage, UnsoundDataIsLoggedAndLeavesTheMeshEmpty)
{
    // A refused mesh must equal an empty one, with no collision triangles, after exactly one
    // message. Log.Take has to clear the log, as each call expects a single entry.
    const auto expectRefused = [&](const Field& stored) {
        const Mesh& loaded = Load(stored, Reader::Exact);
        EXPECT_EQ(loaded.GetGeometry(), MeshGeometry());
        EXPECT_THAT(loaded.GetCollisionTriangles(), IsEmpty());
        EXPECT_THAT(log.Take(), ElementsAre(HasSubstr("is corrupted")));
    };

    // Each function breaks one rule of a mesh with four vertices and 16-bit indices. Index 4 is
    // past the last vertex, and three colours don't cover four vertices. A count of 0x80000004
    // two-byte indices wraps in 32 bits to 8 bytes, just the size of the real strip. Byte 2 lies
    // within the list, which ends at 6. The strip has two triangles, not three.
    void (*const damages[])(MeshGeometry&) = {
        [](MeshGeometry& mesh) { mesh.indexBuffer[0] = 4; },
        [](MeshGeometry& mesh) { mesh.colors.pop_back(); },
        [](MeshGeometry& mesh) { mesh.subMeshes[1].indexCount = 0x80000004; },
        [](MeshGeometry& mesh) { mesh.subMeshes[1].firstByte = 2; },
        [](MeshGeometry& mesh) { mesh.subMeshes[1] = {7, 3, 0, 1}; },
        [](MeshGeometry& mesh) { mesh.subMeshes[1].triangleCount = 3; },
    };
    for (const auto damage : damages) {
        Mesh& mesh = MakeFullMesh();
        damage(mesh.EditGeometry());
        expectRefused(Field::FromObject(mesh));
    }

    Field packed = Field::FromObject(MakeFullMesh(2, MeshCompression::High));
    const auto withPacked = [&](const std::string& path, uint32_t value) {
        return Field(packed).Set("m_CompressedMesh." + path, value);
    };
    // Four vertices need 12 floats, not 300. Below, 33 bits are more than an integer has, 7 floats
    // make no whole UV pairs, and 4 bone indices would be used up by the second vertex alone.
    expectRefused(withPacked("m_Vertices.m_NumItems", 300));
    expectRefused(withPacked("m_Normals.m_BitSize", 33));
    expectRefused(withPacked("m_UV.m_NumItems", 7));
    expectRefused(withPacked("m_BoneIndices.m_NumItems", 4));
    // Items of no bits take no bytes, so even this count fits the data and has to be refused on
    // other grounds.
    expectRefused(withPacked("m_Triangles.m_NumItems", UINT32_MAX).Set("m_CompressedMesh.m_Triangles.m_BitSize", 0));

    PackedBitVector wrapping; // 0x10000 would read back as vertex 0 of a mesh with 16-bit indices
    // The seven indices match those of the packed mesh but for the first, so the item count can
    // stay and only the width, now 17 bits, and the data are replaced.
    wrapping.PackInts(std::vector<uint32_t>{0x10000, 1, 2, 3, 1, 2, 0});
    expectRefused(withPacked("m_Triangles.m_BitSize", wrapping.m_BitSize)
                      .Set("m_CompressedMesh.m_Triangles.m_Data", wrapping.m_Data));
}

} // namespace
} // namespace Vorna
