/*
 * Times the skinning of one generated mesh and gives the nanoseconds per vertex. The generator
 * keeps its default seed, so each process skins the same values, and the data is built before
 * TimeCall starts its clock.
 */
#include "Benchmarks/Timing.h"
#include "Runtime/Mesh/Skinning.h"

#include <random>

namespace Vorna {
namespace {

constexpr size_t kVertexCount = 20'000;
constexpr int32_t kBoneCount = 64;

// DeformSkinnedMesh gets these as raw bytes and finds the fields through the layout, so their
// order and types have to agree with the channels named in MeasureSkinning.
struct Vertex {
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
};

} // namespace

Figure MeasureSkinning()
{
    std::minstd_rand random;
    std::uniform_real_distribution<float> coordinate(-1, 1);
    const auto anyPoint = [&] { return Vector3f{coordinate(random), coordinate(random), coordinate(random)}; };
    const auto anyDirection = [&] { return Normalize(anyPoint()); };
    const auto anyBone = [&] { return static_cast<int32_t>(random() % kBoneCount); };
    const auto anyPose = [&] {
        return Matrix4x4f().SetTR(anyPoint(), AxisAngleToQuaternion(anyDirection(), coordinate(random)));
    };

    std::vector<Matrix4x4f> bones(kBoneCount), bindPoses(kBoneCount);
    std::vector<Vertex> rest(kVertexCount), skinned(kVertexCount);
    std::vector<BoneInfluence> skin(kVertexCount);
    std::ranges::generate(bones, anyPose);
    std::ranges::generate(bindPoses, anyPose);
    std::ranges::generate(rest, [&] { return Vertex{anyPoint(), anyDirection(), {anyDirection(), 1}}; });
    // The weights add up to 1. The bones are drawn independently, so one vertex may name the same
    // bone twice.
    std::ranges::generate(
        skin, [&] { return BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f}, {anyBone(), anyBone(), anyBone(), anyBone()}}; });

    const VertexLayout layout(ChannelMask::Vertex | ChannelMask::Normal | ChannelMask::Tangent);
    AABB bounds;
    // The info only refers to the vectors and the bounds, which therefore have to live until
    // TimeCall returns. Source and destination are separate, so repeated calls start from the same
    // rest vertices.
    const SkinInfo info{.worldToLocal = anyPose(),
                        .boneMatrices = bones,
                        .bindPoses = bindPoses,
                        .skinData = std::span<const BoneInfluence>(skin),
                        .layout = SkinLayout::FromVertexLayout(layout, true),
                        .sourceVertices = std::as_bytes(std::span(rest)),
                        .destVertices = std::as_writable_bytes(std::span(skinned)),
                        .boundsOut = &bounds};
    const Figure nanoseconds = TimeCall([&] { DeformSkinnedMesh(info); });
    // One call skins the whole mesh: 400,000 ns over 20,000 vertices gives 20 ns.
    return nanoseconds ? Figure(*nanoseconds / kVertexCount) : std::nullopt;
}

} // namespace Vorna
