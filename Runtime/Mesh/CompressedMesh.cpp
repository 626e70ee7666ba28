/*
 * Packs a mesh's arrays into bit vectors and rebuilds them, with a pair of helpers each for
 * texture coordinates, directions and skin. No layout is stored beside the numbers, so both halves
 * of a pair must agree on it: the unpacking half tells what is present from vector lengths and the
 * vertex count. That is why the vertices are restored before the channels that are sized by them.
 * Damage is caught first by a check of all the vectors, then by helpers that run out of data.
 */
#include "Runtime/Mesh/CompressedMesh.h"

#include "Runtime/Mesh/MeshGeometry.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr int kVertexBitSize = 20;
// Goes with `BitsPer::Unit`, while vertices and directions use the default of `PackFloats`.
constexpr int kUVBitSize = 16;
constexpr int kDirectionBitSize = 8;
// Weights are whole 31sts, the most that five bits hold. Reaching this sum is what ends a vertex,
// so packing and unpacking must share the value.
constexpr uint32_t kFullWeight = 31;
constexpr int kMaxStoredWeights = 3;
// The longest run for one vertex: two texture coordinate sets of two floats, or four bone indices.
constexpr size_t kMaxItemsPerVertex = 4;

// Holds for records made of nothing but floats, because the two functions below copy raw bytes.
template <class Record> constexpr size_t kFloatCount = sizeof(Record) / sizeof(float);

template <class Record> std::vector<float> ToFloats(const std::vector<Record>& records)
{
    std::vector<float> floats(records.size() * kFloatCount<Record>);
    std::ranges::copy(std::as_bytes(std::span(records)), std::as_writable_bytes(std::span(floats)).begin());
    return floats;
}

/// As many whole records as there are.
template <class Record> std::vector<Record> FromFloats(std::span<const float> floats)
{
    // The division drops a partial record: seven floats make two `Vector3f`, and the seventh is
    // not copied.
    std::vector<Record> records(floats.size() / kFloatCount<Record>);
    const auto bytes = std::as_writable_bytes(std::span(records));
    std::ranges::copy(std::as_bytes(floats).first(bytes.size()), bytes.begin());
    return records;
}

void PackUVs(const MeshGeometry& mesh, PackedBitVectorFloat& packed)
{
    if (!mesh.uv.empty()) {
        std::vector<Vector2f> both = mesh.uv;
        both.insert(both.end(), mesh.uv1.begin(), mesh.uv1.end());
        packed.PackFloats(ToFloats(both), kUVBitSize, PackedBitVectorFloat::BitsPer::Unit);
    } else if (!mesh.uv1.empty()) {
        // A lone second set would be read back as the first, since position alone tells them
        // apart.
        LogError("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs will be "
                 "dropped.");
    }
}

bool UnpackUVs(const PackedBitVectorFloat& packed, MeshGeometry& mesh)
{
    const std::vector<float> floats = packed.UnpackFloats();
    const size_t setSize = kFloatCount<Vector2f> * mesh.vertices.size();
    mesh.uv.clear();
    mesh.uv1.clear();
    // Too short for one set is fine only when there is nothing at all; a partial set counts as
    // damage.
    if (floats.size() < setSize)
        return floats.empty();

    mesh.uv = FromFloats<Vector2f>(std::span(floats).first(setSize));
    // With 100 vertices a set is 200 floats, so 200 mean one set and 400 mean both. With any other
    // length above 200 the second set stays empty.
    if (floats.size() == 2 * setSize)
        mesh.uv1 = FromFloats<Vector2f>(std::span(floats).last(setSize));
    return true;
}

/// A unit vector keeps its x and y, and only the signs of the rest.
template <class Direction>
void PackDirections(const std::vector<Direction>& directions, PackedBitVectorFloat& packed,
                    PackedBitVector& packedSigns)
{
    if (directions.empty())
        return;

    std::vector<float> xy;
    std::vector<uint32_t> signs;
    for (const Direction& direction : directions) {
        xy.insert(xy.end(), {direction.x, direction.y});
        // One sign for a normal (z), two for a tangent (z, then w). A zero counts as not positive.
        for (size_t i = 2; i < kFloatCount<Direction>; ++i)
            signs.push_back(direction[i] > 0);
    }
    packed.PackFloats(xy, kDirectionBitSize);
    packedSigns.PackInts(signs);
}

Vector3f RebuildDirection(float x, float y, bool isZPositive)
{
    // From x² + y² + z² = 1: x = 0.6 and y = 0 give z = 0.8 or -0.8. Rounding in storage can push
    // x² + y² above 1, where the root would be NaN, so such a vector is laid flat and scaled back
    // to length 1.
    const float zSquared = 1 - x * x - y * y;
    const Vector3f direction = zSquared >= 0 ? Vector3f(x, y, std::sqrt(zSquared)) : Normalize(Vector3f(x, y, 0));
    return {direction.x, direction.y, isZPositive ? direction.z : -direction.z};
}

template <class Direction>
std::vector<Direction> UnpackDirections(const PackedBitVectorFloat& packed, const PackedBitVector& packedSigns,
                                        size_t vertexCount)
{
    constexpr size_t kSignCount = kFloatCount<Direction> - 2;
    const std::vector<float> xy = packed.UnpackFloats();
    const std::vector<uint32_t> signs = packedSigns.UnpackInts();

    std::vector<Direction> directions(xy.empty() ? 0 : vertexCount);
    // Vectors that are too short leave the remaining directions at their default, so the channel
    // still matches the vertex count. For vertex 5, a tangent reads items 10 and 11 of both
    // vectors, and a normal reads sign 5.
    const size_t count = std::min({directions.size(), xy.size() / 2, signs.size() / kSignCount});
    for (size_t i = 0; i < count; ++i) {
        const Vector3f direction = RebuildDirection(xy[2 * i], xy[2 * i + 1], signs[kSignCount * i]);
        if constexpr (std::is_same_v<Direction, Vector4f>)
            directions[i] = {direction, signs[kSignCount * i + 1] ? 1.0f : -1.0f};
        else
            directions[i] = direction;
    }
    return directions;
}

/// A vertex ends where its weights add up to the whole, or else after three, with the rest going to a fourth bone.
void EncodeInfluence(const BoneInfluence& influence, std::vector<uint32_t>& weights, std::vector<uint32_t>& bones)
{
    // Trailing zero weights are dropped so that the rounding remainder goes to a bone in use. One
    // bone is kept even when all weights are zero, and it then gets the whole 31.
    int used = BoneInfluence::kBoneCount;
    while (used > 1 && influence.weight[used - 1] == 0)
        --used;

    int stored = 0;
    uint32_t sum = 0;
    for (; stored < std::min(used, kMaxStoredWeights) && sum < kFullWeight; ++stored) {
        // Truncation keeps valid weights from adding up to more than 31. A negative weight becomes
        // 0, as it would wrap to a huge unsigned number.
        weights.push_back(std::max(TruncateToInt(influence.weight[stored] * kFullWeight), 0));
        bones.push_back(influence.boneIndex[stored]);
        sum += weights.back();
    }

    if (sum >= kFullWeight)
        return;
    // Weights 0.4, 0.3, 0.2 and 0.1 store 12, 9 and 6, and the fourth bone is left an implied 4.
    // Weights 0.5 and 0.5 store 15 and 15, so the last is raised to 16 to end the vertex.
    if (stored == kMaxStoredWeights)
        bones.push_back(influence.boneIndex[stored]);
    else
        weights.back() += kFullWeight - sum;
}

void PackSkin(std::span<const BoneInfluence> skin, CompressedMesh& packed)
{
    std::vector<uint32_t> weights, bones;
    for (const BoneInfluence& influence : skin)
        EncodeInfluence(influence, weights, bones);
    packed.m_Weights.PackInts(weights);
    packed.m_BoneIndices.PackInts(bones);
}

bool UnpackSkin(const CompressedMesh& packed, MeshGeometry& mesh)
{
    const std::vector<uint32_t> weights = packed.m_Weights.UnpackInts();
    const std::vector<uint32_t> bones = packed.m_BoneIndices.UnpackInts();
    auto nextWeight = weights.begin(), nextBone = bones.begin();

    mesh.skin.assign(weights.empty() ? 0 : mesh.vertices.size(), {});
    for (BoneInfluence& influence : mesh.skin) {
        // 64 bits wide, so that damaged 32-bit weights cannot wrap the sum back below 31.
        uint64_t sum = 0;
        for (int i = 0; sum < kFullWeight; ++i) {
            const bool isStored = i < kMaxStoredWeights;
            // Running out of weights ends the skin quietly, and later vertices keep empty
            // influences. A weight without a bone is damage.
            if (isStored && nextWeight == weights.end())
                return true;
            if (nextBone == bones.end())
                return false;
            // The implied fourth weight brings the sum to exactly 31, so `i` never goes past 3.
            const uint64_t weight = isStored ? *nextWeight++ : kFullWeight - sum;
            influence.weight[i] = static_cast<float>(weight) / kFullWeight;
            influence.boneIndex[i] = static_cast<int32_t>(*nextBone++);
            sum += weight;
        }
    }
    return true;
}

bool AreVectorsSound(const CompressedMesh& packed)
{
    // 300 vertex floats are 100 vertices and allow 400 items. The count is used only once the
    // vertices themselves are found sound, because `&&` tests them first.
    const size_t limit = std::max(kMaxZeroWidthItems, packed.m_Vertices.m_NumItems / 3 * kMaxItemsPerVertex);
    const auto areSound = [&](const auto&... vectors) { return (vectors.IsSound(limit) && ...); };
    return packed.m_Vertices.IsSound() &&
           areSound(packed.m_UV, packed.m_BindPoses, packed.m_Normals, packed.m_Tangents, packed.m_Weights,
                    packed.m_NormalSigns, packed.m_TangentSigns, packed.m_BoneIndices, packed.m_Triangles);
}

} // namespace

CompressedMesh CompressedMesh::Compress(const MeshGeometry& mesh)
{
    CompressedMesh packed;
    packed.m_Vertices.PackFloats(ToFloats(mesh.vertices), kVertexBitSize);
    mesh.VisitAllIndices([&](auto indices) { packed.m_Triangles.PackInts(indices); });
    PackUVs(mesh, packed.m_UV);
    PackDirections(mesh.normals, packed.m_Normals, packed.m_NormalSigns);
    PackDirections(mesh.tangents, packed.m_Tangents, packed.m_TangentSigns);
    PackSkin(mesh.skin, packed);
    return packed;
}

bool CompressedMesh::Decompress(MeshGeometry& mesh) const
{
    // Wider indices would wrap in the buffer, and name other vertices than the stored ones.
    if (!AreVectorsSound(*this) || m_Triangles.m_BitSize > 8 * mesh.GetIndexSize())
        return false;

    // The buffer is sized in bytes: 300 indices of 2 bytes need 600.
    mesh.indexBuffer.assign(m_Triangles.m_NumItems * mesh.GetIndexSize(), 0);
    mesh.WriteIndices<uint32_t>(0, m_Triangles.UnpackInts());
    mesh.vertices = FromFloats<Vector3f>(m_Vertices.UnpackFloats());
    // Without stored bind poses, those already in `mesh` stay.
    if (m_BindPoses.m_NumItems != 0)
        mesh.bindPoses = FromFloats<Matrix4x4f>(m_BindPoses.UnpackFloats());
    mesh.normals = UnpackDirections<Vector3f>(m_Normals, m_NormalSigns, mesh.vertices.size());
    mesh.tangents = UnpackDirections<Vector4f>(m_Tangents, m_TangentSigns, mesh.vertices.size());
    return UnpackUVs(m_UV, mesh) && UnpackSkin(*this, mesh);
}

} // namespace Vorna
