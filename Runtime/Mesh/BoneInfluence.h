#pragma once

#include <cstdint>
#include <span>
#include <variant>

namespace Vorna {

/// The bones that move one vertex. The indices count in the renderer's bones, and in the bind poses.
struct BoneInfluence {
    static constexpr int kBoneCount = 4;

    float weight[kBoneCount] = {};
    int32_t boneIndex[kBoneCount] = {};

    bool operator==(const BoneInfluence&) const = default;
};

/// The first two bones of a BoneInfluence, with weights that add up to 1.
struct TwoBoneInfluence {
    float weight[2] = {};
    int32_t boneIndex[2] = {};
};

/// The first bone of a BoneInfluence, which the vertex follows fully.
struct OneBoneInfluence {
    int32_t boneIndex[1] = {};
};

/// A record for each vertex, at one of the three qualities.
using SkinData =
    std::variant<std::span<const OneBoneInfluence>, std::span<const TwoBoneInfluence>, std::span<const BoneInfluence>>;

} // namespace Vorna
