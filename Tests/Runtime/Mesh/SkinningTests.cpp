#include "Runtime/Mesh/Skinning.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace Vorna {
namespace {

using enum ChannelMask;

class Skinning : public MeshFixture {
protected:
    void SetUp() override
    {
        mesh.SetNormals(Points{{0, 0, 1}, {0.6f, 0.8f, 0}, {}, {1, 0, 0}});
        mesh.SetTangents({{{1, 0, 0, 1}, {0, 0, 0, -1}, {0, 1, 0, -1}, {0, 0.8f, 0.6f, 1}}});
        mesh.SetUV({{{1, 2}, {3, 4}, {5, 6}, {7, 8}}});
        mesh.SetColors(std::vector<ColorRGBA32>(4, {1, 2, 3, 4}));
        mesh.SetBoneWeights({{{{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}},
                              {{0.5f, 0.1f, 0, 0.1f}, {3, 0, 0, 2}},
                              {{1, 0, 0, 0}, {2, 0, 0, 0}},
                              {{0.25f, 0.25f, 0.25f, 0.25f}, {-1, 1, 1000, 0}}}});
    }

    /// The loops work on groups of four, and on runs of a few groups, so the vertex count matters.
    void AddVertex()
    {
        Points vertices = mesh.GetGeometry().vertices;
        vertices.push_back(Vector3f(0.1f, -0.2f, 0.3f) * vertices.size());
        mesh.SetVertices(vertices);
        mesh.SetColors(std::vector<ColorRGBA32>(vertices.size(), {1, 2, 3, 4})); // White is no number as a float.
    }

    void MakeBones(int count)
    {
        for (float i = 0; i < count; ++i) {
            const float wave = std::sin(i);
            bones.push_back(Matrix4x4f().SetTRS({wave, 1, 2}, EulerToQuaternion({i, 2 * i, 1}), {1, 2 + wave, 0.5f}));
            bindPoses.push_back(Matrix4x4f().SetTR({0, wave, 1}, EulerToQuaternion({1, i, 0})));
        }
    }

    /// Transforms by one bone after another and sums the results.
    Vector3f Deform(size_t vertex, const Vector4f& v, int bonesPerVertex) const
    {
        const BoneInfluence& influence = mesh.GetBoneWeights()[vertex];
        Vector4f sum;
        float total = 0;
        for (int i = 0; i < bonesPerVertex; ++i) {
            const size_t bone = std::min<size_t>(influence.boneIndex[i], bones.size() - 1);
            sum += (worldToLocal * bones[bone] * bindPoses[bone]).MultiplyVector4(v) * influence.weight[i];
            total += influence.weight[i];
        }
        return sum.GetXYZ() / (bonesPerVertex == 4 ? 1 : total);
    }

    static std::vector<float> Interleave(Mesh& source, ChannelMask channels)
    {
        ChannelMask missing = None;
        const VertexBufferData data = source.FillVertexBufferData(channels, missing);
        std::vector<float> floats(GetVertexDataSize(data) / sizeof(float));
        CopyVertexChannelsInterleaved(data, std::as_writable_bytes(std::span(floats)));
        return floats;
    }

    Mesh& MakeReference(int bonesPerVertex, bool turnsDirections) const
    {
        Mesh& reference = MakeObject<Mesh>();
        MeshGeometry& pose = reference.EditGeometry() = mesh.GetGeometry();
        for (size_t i = 0; i < pose.vertices.size(); ++i) {
            const auto turn = [&](const Vector3f& v) { return NormalizeOrZero(Deform(i, {v, 0}, bonesPerVertex)); };
            pose.vertices[i] = Deform(i, {pose.vertices[i], 1}, bonesPerVertex);
            if (!turnsDirections)
                continue;
            pose.normals[i] = turn(pose.normals[i]);
            pose.tangents[i] = {turn(pose.tangents[i].GetXYZ()), pose.tangents[i].w};
        }
        reference.RecalculateBounds();
        return reference;
    }

    void ExpectAgreement(int bonesPerVertex, ChannelMask channels, bool skinNormals)
    {
        SCOPED_TRACE(testing::PrintToString(std::tuple(bonesPerVertex, ToUnderlying(channels), skinNormals)));
        const std::vector<float> rest = Interleave(mesh, channels);
        std::vector<float> skinned(rest.size(), 99);
        AABB bounds;
        DeformSkinnedMesh({worldToLocal, bones, bindPoses, mesh.BuildSkinCaches(bonesPerVertex),
                           SkinLayout::FromVertexLayout(VertexLayout(channels), skinNormals),
                           std::as_bytes(std::span(rest)), std::as_writable_bytes(std::span(skinned)), &bounds});

        Mesh& reference = MakeReference(bonesPerVertex, skinNormals && HasAny(channels, Normal));
        EXPECT_THAT(skinned, testing::Pointwise(testing::FloatNear(1e-5f), Interleave(reference, channels)));
        EXPECT_THAT(bounds, IsNear(reference.GetBounds()));
    }

    Mesh& mesh = MakeQuad();
    const Matrix4x4f worldToLocal = Matrix4x4f().SetTR({3, 2, 1}, EulerToQuaternion({0.1f, 0.2f, 0.3f}));
    std::vector<Matrix4x4f> bones, bindPoses;
};

TEST_F(Skinning, EveryLayoutAndQualityAgreesWithAPlainReference)
{
    MakeBones(5);
    for (const int bonesPerVertex : {1, 2, 4}) {
        for (int i = 0; i < 5; ++i)
            AddVertex();
        for (uint32_t channels = 0; channels <= ToUnderlying(All); channels += 2) {
            for (const bool skinNormals : {false, true})
                ExpectAgreement(bonesPerVertex, Vertex | ChannelMask(channels), skinNormals);
        }
    }
}

TEST_F(Skinning, AnyVertexCountWorksWithASkeletonThatOutgrowsTheStack)
{
    MakeBones(1001);
    // Past two full runs of groups, so that a run ends at each place within a group.
    for (; mesh.GetVertexCount() < 75; AddVertex())
        ExpectAgreement(4, All, true);
}

} // namespace
} // namespace Vorna
