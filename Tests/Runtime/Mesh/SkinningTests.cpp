/*
 * Holds DeformSkinnedMesh to two simpler models. The fixture's tests pose a small mesh, skin its
 * interleaved vertices and compare them, within a tolerance, with a mesh that MakeReference
 * deforms bone by bone. The arithmetic test feeds extreme poses, weights and vertices to the same
 * function and demands the very bits that PlainSkinning computes. Both fill the output with 99
 * first, so that a float left unwritten shows, and both check the bounds as well as the vertices.
 */
#include "Runtime/Mesh/Skinning.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

#include <random>

namespace Vorna {
namespace {

using enum ChannelMask;

class Skinning : public MeshFixture {
protected:
    void SetUp() override
    {
        // One normal and one tangent have no length. They must come out as zero, not as the result
        // of a division by zero.
        mesh.SetNormals(Points{{0, 0, 1}, {0.6f, 0.8f, 0}, {}, {1, 0, 0}});
        mesh.SetTangents({{{1, 0, 0, 1}, {0, 0, 0, -1}, {0, 1, 0, -1}, {0, 0.8f, 0.6f, 1}}});
        mesh.SetUV({{{1, 2}, {3, 4}, {5, 6}, {7, 8}}});
        mesh.SetColors(std::vector<ColorRGBA32>(4, {1, 2, 3, 4}));
        // The second vertex has weights that sum to 0.7 and names bone 0 twice. The last has
        // indices outside a small skeleton, -1 and 1000, which stand for its last bone.
        mesh.SetBoneWeights({{{{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}},
                              {{0.5f, 0.1f, 0, 0.1f}, {3, 0, 0, 2}},
                              {{1, 0, 0, 0}, {2, 0, 0, 0}},
                              {{0.25f, 0.25f, 0.25f, 0.25f}, {-1, 1, 1000, 0}}}});
    }

    /// The loops work on groups of four, and on runs of a few groups, so the vertex count matters.
    void AddVertex()
    {
        Points vertices = mesh.GetGeometry().vertices;
        // The factor is the count before the push, so the fifth vertex lies at (0.4, -0.8, 1.2)
        // and no two added ones coincide.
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
            // As a size_t, -1 is huge, so one minimum brings both negative and too large indices
            // to the last bone.
            const size_t bone = std::min<size_t>(influence.boneIndex[i], bones.size() - 1);
            // Read from the right: bind pose, then bone, then into local space. A w of 1 lets
            // translations move a position, and a w of 0 keeps them out of a direction.
            sum += (worldToLocal * bones[bone] * bindPoses[bone]).MultiplyVector4(v) * influence.weight[i];
            total += influence.weight[i];
        }
        // With one or two bones, the weights in use are scaled to sum to one: 0.4 and 0.3 count as
        // 4/7 and 3/7. Four weights are taken as they are, even where they sum to 0.7.
        return sum.GetXYZ() / (bonesPerVertex == 4 ? 1 : total);
    }

    // Lays the chosen channels out vertex by vertex and views them all as floats, colours too, so
    // that source and result can be compared as one array.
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
        // The assignment copies the geometry, and the reference then edits that copy. Deform reads
        // its weights from the fixture's mesh, so changing the pose as the loop goes does not
        // affect later steps.
        MeshGeometry& pose = reference.EditGeometry() = mesh.GetGeometry();
        for (size_t i = 0; i < pose.vertices.size(); ++i) {
            const auto turn = [&](const Vector3f& v) { return NormalizeOrZero(Deform(i, {v, 0}, bonesPerVertex)); };
            pose.vertices[i] = Deform(i, {pose.vertices[i], 1}, bonesPerVertex);
            if (!turnsDirections)
                continue;
            pose.normals[i] = turn(pose.normals[i]);
            pose.tangents[i] = {turn(pose.tangents[i].GetXYZ()), pose.tangents[i].w};
        }
        // The bounds are compared as well, so they must follow the moved vertices.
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

        // Tangents are turned only along with normals. In a layout without normals they are
        // expected unchanged, even when skinning of normals is asked for.
        Mesh& reference = MakeReference(bonesPerVertex, skinNormals && HasAny(channels, Normal));
        EXPECT_THAT(skinned, testing::Pointwise(testing::FloatNear(1e-5f), Interleave(reference, channels)));
        EXPECT_THAT(bounds, IsNear(reference.GetBounds()));
    }

    // Members of the base class are constructed first, so the engine is there before this
    // initialiser makes an object.
    Mesh& mesh = MakeQuad();
    const Matrix4x4f worldToLocal = Matrix4x4f().SetTR({3, 2, 1}, EulerToQuaternion({0.1f, 0.2f, 0.3f}));
    std::vector<Matrix4x4f> bones, bindPoses;
};

TEST_F(Skinning, EveryLayoutAndQualityAgreesWithAPlainReference)
{
    MakeBones(5);
    for (const int bonesPerVertex : {1, 2, 4}) {
        // The mesh grows from 4 to 9, 14 and 19 vertices, which leaves one, two and three over
        // after groups of four.
        for (int i = 0; i < 5; ++i)
            AddVertex();
        // Steps of two leave the lowest bit clear. Vertex is added to every combination, as there
        // is nothing to skin without positions.
        for (uint32_t channels = 0; channels <= ToUnderlying(All); channels += 2) {
            for (const bool skinNormals : {false, true})
                ExpectAgreement(bonesPerVertex, Vertex | ChannelMask(channels), skinNormals);
        }
    }
}

TEST_F(Skinning, AnyVertexCountWorksWithASkeletonThatOutgrowsTheStack)
{
    // With 1001 bones, index 1000 of the fixture's skin is the real last bone, whereas with five
    // it is out of range.
    MakeBones(1001);
    // Past two full runs of groups, so that a run ends at each place within a group.
    for (; mesh.GetVertexCount() < 75; AddVertex())
        ExpectAgreement(4, All, true);
}

/// Skinning spelt out one float at a time, with the products and sums of the loops in their order, so that the loops
/// can be held to the same results bit for bit whatever registers they work in.
class PlainSkinning {
public:
    PlainSkinning(std::span<const Matrix4x4f> finalMatrices, const SkinLayout& layout)
        : m_Final(finalMatrices), m_Layout(layout)
    {
    }

    /// The rows of the blended matrix, which the loops take to be affine.
    using Rows = std::array<std::array<float, 4>, 3>;

    // Blends the matrices first and transforms once, where Deform transforms by each bone and sums
    // the vectors. The two agree only up to rounding, which is why the bitwise test needs this
    // model of its own. Weights are used as given and never scaled to sum to one.
    template <class Influence> Rows Blend(const Influence& influence) const
    {
        const auto bone = [&](size_t i) -> const Matrix4x4f& {
            return m_Final[std::min<uint32_t>(influence.boneIndex[i], m_Final.size() - 1)];
        };
        Rows rows;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                if constexpr (std::is_same_v<Influence, OneBoneInfluence>) {
                    // The matrix is taken as it is, since this kind of influence has no weight to
                    // multiply by.
                    rows[r][c] = bone(0)(r, c);
                } else {
                    // Adds strictly from the first bone to the last. Float addition is not
                    // associative, so summing in pairs could change the last bits.
                    float sum = bone(0)(r, c) * influence.weight[0];
                    for (size_t i = 1; i < std::size(influence.weight); ++i)
                        sum = sum + bone(i)(r, c) * influence.weight[i];
                    rows[r][c] = sum;
                }
            }
        }
        return rows;
    }

    static Vector3f Turn(const Rows& m, const float* v)
    {
        Vector3f turned;
        for (int r = 0; r < 3; ++r)
            turned[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
        return turned;
    }

    static void TurnAndNormalise(const Rows& m, const float* source, float* dest)
    {
        const Vector3f v = Turn(m, source);
        const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
        // The test is on the squared length, not on the vector. A vector of length 1e-25 squares
        // to 1e-50, which a float can only hold as zero, so it comes out as zero rather than as a
        // division by zero.
        const float scale = squared == 0 ? 0 : 1 / std::sqrt(squared);
        for (int r = 0; r < 3; ++r)
            dest[r] = v[r] * scale;
    }

    /// Writes the skinned vertices over a copy of the source, and returns the box around the positions.
    template <class Influence>
    MinMaxAABB Skin(std::span<const Influence> skin, std::span<const float> source, std::span<float> dest) const
    {
        // Copying first carries through whatever is not skinned: UVs, colours, the tangent's w,
        // and the directions when they are not turned.
        std::ranges::copy(source, dest.begin());
        MinMaxAABB bounds;
        const size_t floatsPerVertex = m_Layout.stride / sizeof(float);
        for (size_t i = 0; i < skin.size(); ++i) {
            const float* s = &source[i * floatsPerVertex];
            float* d = &dest[i * floatsPerVertex];
            const Rows m = Blend(skin[i]);
            Vector3f position = Turn(m, s);
            for (int r = 0; r < 3; ++r)
                d[r] = position[r] = position[r] + m[r][3];
            bounds.Encapsulate(position);
            if (m_Layout.skinNormals)
                TurnAndNormalise(m, s + 3, d + 3);
            // The tangent is the last four floats of a vertex, wherever the channels before it
            // end. With position, normal and one UV set, the stride is 12 floats and the tangent
            // starts at float 8. Only its first three are written.
            if (m_Layout.skinTangents)
                TurnAndNormalise(m, s + floatsPerVertex - 4, d + floatsPerVertex - 4);
        }
        return bounds;
    }

private:
    std::span<const Matrix4x4f> m_Final;
    SkinLayout m_Layout;
};

/// Matrices that mirror, scale unevenly, or shrink to next to nothing, so that directions come out long, short, tilted
/// or of no length.
std::vector<Matrix4x4f> MakeAwkwardPoses(std::minstd_rand& random, size_t count)
{
    std::uniform_real_distribution<float> coordinate(-3, 3);
    // Bones and bind poses walk this list in step, so the third of each meet and their scales
    // multiply to 1e-40, which a float holds only as a subnormal. The last scale flattens one
    // axis.
    const Vector3f scales[] = {{1, 1, 1}, {-1, 2, 0.5f}, {1e-20f, 1e-20f, 1e-20f}, {4, -0.25f, -3}, {0, 1, 1}};
    std::vector<Matrix4x4f> poses;
    for (size_t i = 0; i < count; ++i) {
        const Vector3f position(coordinate(random), coordinate(random), coordinate(random));
        const Vector3f angles(coordinate(random), coordinate(random), coordinate(random));
        poses.push_back(Matrix4x4f().SetTRS(position, EulerToQuaternion(angles), scales[i % std::size(scales)]));
    }
    return poses;
}

template <class Influence> std::vector<Influence> MakeAwkwardSkin(std::minstd_rand& random, size_t count, int bones)
{
    // Both ends of the range, and past them on either side, which mean the last bone.
    const int32_t indices[] = {0, bones - 1, bones, -1, 7, 1, bones - 2, 1 << 30};
    // These need not sum to one: there are zero, negative and subnormal weights too, and each is
    // drawn on its own.
    const float weights[] = {0.4f, 0, 1e-30f, 1e-40f, 1, -0.5f, 0.3f, 0.7f, 0.1f, 2};
    std::vector<Influence> skin(count);
    for (Influence& influence : skin) {
        for (int32_t& index : influence.boneIndex)
            index = indices[random() % std::size(indices)];
        // An influence of one bone has no weights, so this must not even be compiled for it.
        if constexpr (!std::is_same_v<Influence, OneBoneInfluence>) {
            for (float& weight : influence.weight)
                weight = weights[random() % std::size(weights)];
        }
    }
    return skin;
}

/// Coordinates of every size and sign, with normals and tangents among them that are zero or too short to square.
std::vector<float> MakeAwkwardVertices(std::minstd_rand& random, size_t floatCount)
{
    std::uniform_real_distribution<float> coordinate(-2, 2);
    const float odd[] = {0, -0.f, 1e-25f, -1e-38f, 1e6f, -3.5e4f};
    std::vector<float> floats(floatCount);
    for (float& value : floats)
        value = random() % 4 == 0 ? odd[random() % std::size(odd)] : coordinate(random);
    return floats;
}

// Comparing bits is stricter than comparing floats, for which 0 and -0 are equal. The bytes are
// copied because reading floats through an integer pointer would break the aliasing rules.
std::vector<uint32_t> ToBits(std::span<const float> floats)
{
    std::vector<uint32_t> bits(floats.size());
    std::memcpy(bits.data(), floats.data(), floats.size_bytes());
    return bits;
}

template <class Influence> void ExpectSameBitsAsPlainSkinning(ChannelMask channels, bool skinNormals)
{
    constexpr int kBones = 64;
    // The seed comes from the channels, so a failing layout fails again with the same data. All
    // the draws share this generator, and adding or moving one changes everything after it.
    std::minstd_rand random(ToUnderlying(channels));
    const std::vector<Matrix4x4f> bones = MakeAwkwardPoses(random, kBones),
                                  bindPoses = MakeAwkwardPoses(random, kBones);
    const Matrix4x4f worldToLocal = Matrix4x4f().SetTR({3, -2, 1}, EulerToQuaternion({0.1f, 0.2f, 0.3f}));
    std::vector<Matrix4x4f> finalMatrices;
    // The product is formed from the left. Grouping it otherwise could round differently and break
    // the bitwise match.
    for (int i = 0; i < kBones; ++i)
        finalMatrices.push_back(worldToLocal * bones[i] * bindPoses[i]);
    const SkinLayout layout = SkinLayout::FromVertexLayout(VertexLayout(channels), skinNormals);

    // Past runs of groups, and ending at each place within a group.
    for (const size_t count : {1, 2, 3, 5, 6, 7, 32, 33, 34, 35, 69}) {
        SCOPED_TRACE(testing::PrintToString(std::tuple(ToUnderlying(channels), skinNormals, count)));
        const std::vector<Influence> skin = MakeAwkwardSkin<Influence>(random, count, kBones);
        const std::vector<float> rest = MakeAwkwardVertices(random, count * layout.stride / sizeof(float));
        std::vector<float> skinned(rest.size(), 99), expected(rest.size());
        AABB bounds;
        DeformSkinnedMesh({worldToLocal, bones, bindPoses, std::span<const Influence>(skin), layout,
                           std::as_bytes(std::span(rest)), std::as_writable_bytes(std::span(skinned)), &bounds});

        const MinMaxAABB expectedBounds =
            PlainSkinning(finalMatrices, layout).Skin(std::span<const Influence>(skin), rest, expected);
        EXPECT_EQ(ToBits(skinned), ToBits(expected));
        EXPECT_EQ(ToBits(ToFloats(bounds)), ToBits(ToFloats(AABB::FromMinMax(expectedBounds))));
    }
}

TEST(SkinningArithmetic, EveryFloatIsThePlainSumBitForBit)
{
    // The vertex sizes run from 3 to 13 floats, and the tangent starts at float 6, 8 or 9, so the
    // positions of the channels vary. Those without normals show that asking to skin them does no
    // harm.
    const ChannelMask layouts[] = {Vertex,
                                   Vertex | TexCoord0,
                                   Vertex | Normal | TexCoord0,
                                   Vertex | Normal | TexCoord0 | Tangent,
                                   Vertex | Normal | Color | TexCoord1 | Tangent,
                                   Vertex | Normal | Tangent};
    for (const ChannelMask channels : layouts) {
        for (const bool skinNormals : {false, true}) {
            ExpectSameBitsAsPlainSkinning<OneBoneInfluence>(channels, skinNormals);
            ExpectSameBitsAsPlainSkinning<TwoBoneInfluence>(channels, skinNormals);
            ExpectSameBitsAsPlainSkinning<BoneInfluence>(channels, skinNormals);
        }
    }
}

} // namespace
} // namespace Vorna
