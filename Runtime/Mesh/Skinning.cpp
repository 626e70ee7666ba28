#include "Runtime/Mesh/Skinning.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <vector>

namespace Vorna {
namespace {

/// The compiler's portable vector. Points and directions leave the fourth lane without meaning.
using Float4 = float __attribute__((vector_size(16)));

constexpr size_t kBonesOnStack = 256;
constexpr int32_t kWordSize = sizeof(uint32_t);
/// The commonest vertex has nothing to copy but one set of texture coordinates.
constexpr int32_t kCommonCopySize = GetVertexChannelSize(VertexChannel::TexCoord0);

enum class Directions { None, Normals, NormalsAndTangents };

struct SkinMatrix {
    Float4 x, y, z, translation;

    SkinMatrix operator*(float weight) const { return {x * weight, y * weight, z * weight, translation * weight}; }
    SkinMatrix operator+(const SkinMatrix& m) const { return {x + m.x, y + m.y, z + m.z, translation + m.translation}; }

    Float4 MultiplyVector(const Vector3f& v) const { return x * v.x + y * v.y + z * v.z; }
    Float4 MultiplyPoint(const Vector3f& p) const { return MultiplyVector(p) + translation; }
};

/// The final matrices of at least one bone.
struct Skeleton {
    const SkinMatrix* bones;
    uint32_t lastBone;

    const SkinMatrix& operator[](uint32_t bone) const { return bones[std::min(bone, lastBone)]; }

    SkinMatrix Blend(const OneBoneInfluence& influence) const { return (*this)[influence.boneIndex]; }
    SkinMatrix Blend(const TwoBoneInfluence& influence) const { return Weigh(influence, 0) + Weigh(influence, 1); }
    SkinMatrix Blend(const BoneInfluence& influence) const
    {
        return Weigh(influence, 0) + Weigh(influence, 1) + Weigh(influence, 2) + Weigh(influence, 3);
    }
    SkinMatrix Weigh(const auto& influence, int i) const
    {
        return (*this)[influence.boneIndex[i]] * influence.weight[i];
    }
};

template <class T> T Load(const std::byte* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void StoreXYZ(std::byte* bytes, Float4 v)
{
    const float xy[] = {v[0], v[1]}, z = v[2];
    std::memcpy(bytes, xy, sizeof xy);
    std::memcpy(bytes + sizeof xy, &z, sizeof z);
}

Float4 InvSqrtOrZero(Float4 v)
{
    return v == 0 ? Float4{} : 1 / __builtin_elementwise_sqrt(v);
}

/// The reciprocal lengths of two directions in lanes 0 and 1, for the price of one root and one division.
Float4 GetInverseLengths(Float4 a, Float4 b)
{
    const Float4 aa = a * a, bb = b * b;
    const Float4 xy = __builtin_shufflevector(aa, bb, 0, 4, 1, 5);
    const Float4 zw = __builtin_shufflevector(aa, bb, 2, 6, 3, 7);
    return InvSqrtOrZero(xy + __builtin_shufflevector(xy, xy, 2, 3, 2, 3) + zw);
}

void CopyWords(std::byte* to, const std::byte* from, int32_t size)
{
#pragma clang loop vectorize(disable) unroll(disable) // too few words to gain from either
    for (int32_t offset = 0; offset + kWordSize <= size; offset += kWordSize)
        std::memcpy(to + offset, from + offset, kWordSize);
}

/// Always gathers the bounds: two instructions a vertex are not worth a second set of loops.
template <Directions kDirections, bool kHasCommonCopySize, class Influence>
MinMaxAABB SkinLoop(const Skeleton skeleton, std::span<const Influence> influences, const SkinInfo& info)
{
    const SkinLayout layout = info.layout; // A copy, which the stores below cannot be suspected of changing.
    const std::byte* source = info.sourceVertices.data();
    std::byte* dest = info.destVertices.data();
    Float4 least = Float4{} + kInfinity, greatest = -least;

    for (const Influence& influence : influences) {
        const SkinMatrix matrix = skeleton.Blend(influence);
        const Float4 position = matrix.MultiplyPoint(Load<Vector3f>(source));
        least = position < least ? position : least;
        greatest = position > greatest ? position : greatest;
        StoreXYZ(dest, position);

        if constexpr (kDirections == Directions::Normals) {
            const Float4 normal = matrix.MultiplyVector(Load<Vector3f>(source + layout.normalOffset));
            StoreXYZ(dest + layout.normalOffset, normal * GetInverseLengths(normal, normal)[0]);
        } else if constexpr (kDirections == Directions::NormalsAndTangents) {
            const Vector4f restTangent = Load<Vector4f>(source + layout.tangentOffset);
            const Float4 normal = matrix.MultiplyVector(Load<Vector3f>(source + layout.normalOffset));
            const Float4 tangent = matrix.MultiplyVector(restTangent.GetXYZ());
            const Float4 scales = GetInverseLengths(normal, tangent);
            StoreXYZ(dest + layout.normalOffset, normal * scales[0]);
            StoreXYZ(dest + layout.tangentOffset, tangent * scales[1]);
            std::memcpy(dest + layout.tangentOffset + sizeof(Vector3f), &restTangent.w, sizeof(float));
        }

        if constexpr (kHasCommonCopySize)
            std::memcpy(dest + layout.copyOffset, source + layout.copyOffset, kCommonCopySize);
        else
            CopyWords(dest + layout.copyOffset, source + layout.copyOffset, layout.copySize);
        source += layout.sourceStride;
        dest += layout.destStride;
    }
    return {{least[0], least[1], least[2]}, {greatest[0], greatest[1], greatest[2]}};
}

template <class Influence> auto ChooseSkinLoop(const SkinLayout& layout)
{
    using enum Directions;
    if (!layout.skinNormals)
        return SkinLoop<None, false, Influence>;
    if (layout.copySize == kCommonCopySize)
        return layout.skinTangents ? SkinLoop<NormalsAndTangents, true, Influence> : SkinLoop<Normals, true, Influence>;
    return layout.skinTangents ? SkinLoop<NormalsAndTangents, false, Influence> : SkinLoop<Normals, false, Influence>;
}

MinMaxAABB SkinLoopDispatch(std::span<const SkinMatrix> bones, const SkinInfo& info)
{
    if (bones.empty())
        return {};

    const Skeleton skeleton{bones.data(), static_cast<uint32_t>(bones.size() - 1)};
    return std::visit(
        [&]<class Influence>(std::span<const Influence> influences) {
            VORNA_ASSERT(influences.size() * info.layout.sourceStride <= info.sourceVertices.size());
            VORNA_ASSERT(influences.size() * info.layout.destStride <= info.destVertices.size());
            return ChooseSkinLoop<Influence>(info.layout)(skeleton, influences, info);
        },
        info.skinData);
}

/// Each takes a vertex from the mesh's rest pose to the renderer's space.
void ComputeSkinBoneMatrices(const SkinInfo& info, std::span<SkinMatrix> bones)
{
    for (size_t i = 0; i < bones.size(); ++i)
        bones[i] = std::bit_cast<SkinMatrix>(info.worldToLocal * info.boneMatrices[i] * info.bindPoses[i]);
}

} // namespace

SkinLayout SkinLayout::FromVertexLayout(const VertexLayout& layout, bool skinNormals)
{
    SkinLayout result{.sourceStride = layout.GetStride(),
                      .destStride = layout.GetStride(),
                      .normalOffset = layout.GetOffset(VertexChannel::Normal),
                      .tangentOffset = layout.GetOffset(VertexChannel::Tangent),
                      .skinNormals = skinNormals && layout.Has(VertexChannel::Normal)};
    result.skinTangents = result.skinNormals && layout.Has(VertexChannel::Tangent);

    // The normal follows the position and the tangent comes last, so what is only copied lies in one piece.
    result.copyOffset = result.normalOffset + (result.skinNormals ? GetVertexChannelSize(VertexChannel::Normal) : 0);
    result.copySize = (result.skinTangents ? result.tangentOffset : layout.GetStride()) - result.copyOffset;
    return result;
}

void DeformSkinnedMesh(const SkinInfo& info)
{
    alignas(sizeof(SkinMatrix)) std::byte stack[kBonesOnStack * sizeof(SkinMatrix)];
    std::pmr::monotonic_buffer_resource memory(stack, sizeof stack);
    std::pmr::vector<SkinMatrix> bones(info.boneMatrices.size(), &memory);

    ComputeSkinBoneMatrices(info, bones);
    const MinMaxAABB bounds = SkinLoopDispatch(bones, info);
    if (info.boundsOut)
        *info.boundsOut = AABB::FromMinMax(bounds);
}

} // namespace Vorna
