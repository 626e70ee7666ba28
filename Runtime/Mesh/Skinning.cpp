#include "Runtime/Mesh/Skinning.h"

#include "Runtime/Mesh/VectorGroup.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cstring>
#include <memory_resource>
#include <vector>

namespace Vorna {
namespace {

constexpr size_t kBonesOnStack = 256;
constexpr size_t kWordSize = sizeof(uint32_t);
/// Enough to keep the processor busy while it waits for roots, and few enough to stay in the nearest cache.
constexpr size_t kGroupsAtOnce = 8;
constexpr size_t kNormalOffset = GetVertexChannelSize(VertexChannel::Vertex);
/// The commonest vertex has nothing to copy but one set of texture coordinates.
constexpr size_t kCommonCopySize = GetVertexChannelSize(VertexChannel::TexCoord0);

enum class Directions { None, Normals, NormalsAndTangents };

/// Takes a vertex from the mesh's rest pose to the renderer's space.
using SkinMatrix = VectorGroup;

VORNA_ALWAYS_INLINE SkinMatrix Blend(const SkinMatrix* bones, const OneBoneInfluence& influence)
{
    return bones[influence.boneIndex[0]];
}

VORNA_ALWAYS_INLINE SkinMatrix Blend(const SkinMatrix* bones, const auto& influence)
{
    SkinMatrix sum = bones[influence.boneIndex[0]] * influence.weight[0];
#pragma unroll
    for (size_t i = 1; i < std::size(influence.weight); ++i)
        sum += bones[influence.boneIndex[i]] * influence.weight[i];
    return sum;
}

template <class Influence> bool AreBoneIndicesUpTo(std::span<const Influence> skin, int32_t lastBone)
{
    // Taken unsigned, a negative index is out of range too.
    using Indices = uint32_t __attribute__((vector_size(sizeof(Influence::boneIndex))));
    Indices greatest{};
#pragma unroll 4
    for (const Influence& influence : skin)
        greatest = __builtin_elementwise_max(greatest, std::bit_cast<Indices>(influence.boneIndex));
    return __builtin_reduce_max(greatest) <= static_cast<uint32_t>(lastBone);
}

template <class Influence> void ClampBoneIndices(std::span<Influence> skin, int32_t lastBone)
{
    for (Influence& influence : skin) {
        for (int32_t& bone : influence.boneIndex)
            bone = std::min<uint32_t>(bone, lastBone);
    }
}

/// Skins four vertices at a time. It always gathers the bounds, which cost too little to be worth more variants.
template <Directions kDirections, class Influence> class SkinLoop {
public:
    SkinLoop(std::span<const SkinMatrix> bones, std::span<const Influence> skin, const SkinInfo& info)
        : m_Bones(bones.data()),
          m_LastBone(static_cast<int32_t>(bones.size() - 1)),
          m_Skin(skin),
          m_Stride(info.layout.stride),
          m_Source(info.sourceVertices.data()),
          m_Dest(info.destVertices.data())
    {
    }

    VORNA_ALWAYS_INLINE MinMaxAABB Run()
    {
        m_Least = Float8{} + kInfinity;
        m_Greatest = -m_Least;

        SkinLeadingGroups();
        SkinLastGroups();

        MinMaxAABB bounds;
        for (const Float4 corner : SplitHalves(m_Least))
            bounds.m_Min = Min(bounds.m_Min, {corner[0], corner[1], corner[2]});
        for (const Float4 corner : SplitHalves(m_Greatest))
            bounds.m_Max = Max(bounds.m_Max, {corner[0], corner[1], corner[2]});
        return bounds;
    }

private:
    static constexpr bool kSkinsNormals = kDirections != Directions::None;
    static constexpr bool kSkinsTangents = kDirections == Directions::NormalsAndTangents;
    static constexpr size_t kCopyOffset = kNormalOffset + (kSkinsNormals ? sizeof(Vector3f) : 0);

    /// The vertices of a group, counted from its first one.
    using Group = std::array<size_t, kGroupSize>;

    /// Where the tangent lies, if that is skinned.
    size_t GetCopyEnd() const { return m_Stride - (kSkinsTangents ? sizeof(Vector4f) : 0); }

    void Advance(size_t count)
    {
        m_Skin = m_Skin.subspan(count);
        m_Source += count * m_Stride;
        m_Dest += count * m_Stride;
    }

    /// Transforms a few groups, and then takes the roots of their directions and writes them: each part has work enough
    /// for the processor to go on with while it waits, and no group is carried over in the registers. Vectors move as
    /// 16 bytes, much quicker than 12: the excess falls on what is read or written next, so a vertex must follow.
    VORNA_ALWAYS_INLINE void SkinLeadingGroups()
    {
        std::array<TransformedGroup, kGroupsAtOnce> transformed;
        std::array<Influence, kGroupsAtOnce * kGroupSize> clamped;
        while (m_Skin.size() > kGroupSize) {
            const size_t count = std::min(kGroupsAtOnce, (m_Skin.size() - 1) / kGroupSize);
            const Influence* skin = CheckSkin(count * kGroupSize, clamped);
            // Each pass walks pointers of its own: an address worked out from the group's number for every vector
            // costs a multiply, and keeps more registers than the loop has.
            const size_t groupBytes = kGroupSize * m_Stride;
            const std::byte* source = m_Source;
            for (size_t i = 0; i < count; ++i, source += groupBytes) {
                const Vertices group{source, nullptr, kWholeGroup};
                transformed[i] = Transform<sizeof(Float4)>(group, BlendGroup(skin + i * kGroupSize, kWholeGroup));
            }
            source = m_Source;
            std::byte* dest = m_Dest;
            for (size_t i = 0; i < count; ++i, source += groupBytes, dest += groupBytes)
                Store<sizeof(Float4)>({source, dest, kWholeGroup}, transformed[i]);
            CopyOtherChannels(count * kGroupSize);
            Advance(count * kGroupSize);
        }
    }

    static constexpr Group kWholeGroup = {0, 1, 2, 3};

    /// The vertices of a group, counted from the given ones of the source and the destination.
    struct Vertices {
        const std::byte* source;
        std::byte* dest;
        Group members;

        const std::byte* GetSource(size_t i, size_t stride) const { return source + members[i] * stride; }
        std::byte* GetDest(size_t i, size_t stride) const { return dest + members[i] * stride; }
    };

    /// Stays within the buffers, and fills a short group up with repeats.
    VORNA_ALWAYS_INLINE void SkinLastGroups()
    {
        std::array<Influence, kGroupSize> clamped;
        while (!m_Skin.empty()) {
            const size_t count = std::min(m_Skin.size(), kGroupSize);
            const Vertices group{m_Source, m_Dest, {0, (count - 1) / 2, count / 2, count - 1}};
            const Influence* skin = CheckSkin(count, clamped);
            Store<sizeof(Vector3f)>(group, Transform<sizeof(Vector3f)>(group, BlendGroup(skin, group.members)));
            CopyOtherChannels(count);
            Advance(count);
        }
    }

    /// The records of the next `count` vertices. Where one has a bone index out of range, they are copied to
    /// `clamped` with such indices made the last bone's. Checked so close to their use, they are read from memory once.
    VORNA_ALWAYS_INLINE const Influence* CheckSkin(size_t count, std::span<Influence> clamped) const
    {
        const std::span<const Influence> skin = m_Skin.first(count);
        if (AreBoneIndicesUpTo(skin, m_LastBone)) [[likely]]
            return skin.data();
        std::ranges::copy(skin, clamped.begin());
        ClampBoneIndices(clamped.first(count), m_LastBone);
        return clamped.data();
    }

    VORNA_ALWAYS_INLINE MatrixGroup BlendGroup(const Influence* skin, const Group& group) const
    {
        return {Blend(m_Bones, skin[group[0]]), Blend(m_Bones, skin[group[1]]), Blend(m_Bones, skin[group[2]]),
                Blend(m_Bones, skin[group[3]])};
    }

    /// Skinned positions, and directions that still wait for the reciprocals of their lengths.
    struct TransformedGroup {
        VectorGroup positions{};
        VectorGroup normals{}, tangents{}, restTangents{};
    };

    /// Reads positions and normals as `kSize` bytes, and folds the positions into the bounds.
    template <size_t kSize>
    VORNA_ALWAYS_INLINE TransformedGroup Transform(const Vertices& group, const MatrixGroup& matrices)
    {
        TransformedGroup transformed{matrices.MultiplyPoints(Gather<kSize>(group, 0))};
        for (const Float8 pair : SplitHalves(transformed.positions)) {
            m_Least = pair < m_Least ? pair : m_Least;
            m_Greatest = pair > m_Greatest ? pair : m_Greatest;
        }

        if constexpr (kSkinsNormals) {
            if constexpr (kSkinsTangents)
                transformed.restTangents = Gather<sizeof(Vector4f)>(group, GetCopyEnd());
            transformed.normals = matrices.MultiplyVectors(Gather<kSize>(group, kNormalOffset));
            transformed.tangents =
                kSkinsTangents ? matrices.MultiplyVectors(transformed.restTangents) : transformed.normals;
        }
        return transformed;
    }

    /// Normalises the directions, and writes positions and normals as `kSize` bytes.
    template <size_t kSize> VORNA_ALWAYS_INLINE void Store(const Vertices& group, const TransformedGroup& transformed)
    {
        const Float8 scales = kSkinsNormals ? GetInverseLengths(transformed.normals, transformed.tangents) : Float8{};
        const VectorGroup normals = transformed.normals * SpreadLength<0>(scales);
        const VectorGroup tangents = WithW(transformed.tangents * SpreadLength<1>(scales), transformed.restTangents);
#pragma unroll
        for (size_t i = 0; i < kGroupSize; ++i) {
            std::byte* vertex = group.GetDest(i, m_Stride);
            std::memcpy(vertex, &Split(transformed.positions)[i], kSize);
            if constexpr (kSkinsNormals)
                std::memcpy(vertex + kNormalOffset, &Split(normals)[i], kSize);
            if constexpr (kSkinsTangents)
                std::memcpy(vertex + GetCopyEnd(), &Split(tangents)[i], sizeof(Vector4f));
        }
    }

    template <size_t kSize> VORNA_ALWAYS_INLINE VectorGroup Gather(const Vertices& group, size_t offset) const
    {
        Float4 members[kGroupSize] = {};
#pragma unroll
        for (size_t i = 0; i < kGroupSize; ++i)
            std::memcpy(&members[i], group.GetSource(i, m_Stride) + offset, kSize);
        return MakeGroup(members[0], members[1], members[2], members[3]);
    }

    /// Of the next `count` vertices, once their skinned vectors are written: a vector's excess may fall on the
    /// channels. Vertex by vertex, the loop needs a pointer of each buffer, where a group of them needs four.
    VORNA_ALWAYS_INLINE void CopyOtherChannels(size_t count) const
    {
        if (GetCopyEnd() == kCopyOffset + kCommonCopySize)
            return Copy<kCommonCopySize>(count, kCopyOffset);
#pragma clang loop vectorize(disable) unroll(disable) // too few words to gain from either
        for (size_t offset = kCopyOffset; offset < GetCopyEnd(); offset += kWordSize)
            Copy<kWordSize>(count, offset);
    }

    template <size_t kSize> VORNA_ALWAYS_INLINE void Copy(size_t count, size_t offset) const
    {
        const std::byte* source = m_Source + offset;
        std::byte* dest = m_Dest + offset;
#pragma clang loop vectorize(disable) // a stride apart, the words would have to be gathered
        for (size_t i = 0; i < count; ++i, source += m_Stride, dest += m_Stride)
            std::memcpy(dest, source, kSize);
    }

    Float8 m_Least{}, m_Greatest{}; ///< Of two members each, which keeps the registers for the vertices.
    const SkinMatrix* m_Bones;
    int32_t m_LastBone;
    std::span<const Influence> m_Skin; ///< Of the vertices that remain.
    size_t m_Stride;
    const std::byte* m_Source;
    std::byte* m_Dest;
};

#if defined(__x86_64__)
template <class Loop> [[gnu::target("avx512vl,avx512dq")]] MinMaxAABB RunWith512Bits(const Loop& loop)
{
    return Loop(loop).Run();
}

template <class Loop> [[gnu::target("avx2")]] MinMaxAABB RunWith256Bits(const Loop& loop)
{
    return Loop(loop).Run();
}
#endif

/// Each way runs a copy of the loop, whose members can then stay in registers.
template <class Loop> MinMaxAABB RunWithWidestRegisters(const Loop& loop)
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
        return RunWith512Bits(loop);
    if (__builtin_cpu_supports("avx2"))
        return RunWith256Bits(loop);
#endif
    return Loop(loop).Run();
}

template <class Influence>
MinMaxAABB SkinLoopDispatch(std::span<const SkinMatrix> bones, std::span<const Influence> skin, const SkinInfo& info)
{
    VORNA_ASSERT(skin.size() * info.layout.stride <= std::min(info.sourceVertices.size(), info.destVertices.size()));
    if (bones.empty())
        return {};

    using enum Directions;
    if (!info.layout.skinNormals)
        return RunWithWidestRegisters(SkinLoop<None, Influence>(bones, skin, info));
    if (!info.layout.skinTangents)
        return RunWithWidestRegisters(SkinLoop<Normals, Influence>(bones, skin, info));
    return RunWithWidestRegisters(SkinLoop<NormalsAndTangents, Influence>(bones, skin, info));
}

void ComputeSkinBoneMatrices(const SkinInfo& info, std::span<SkinMatrix> bones)
{
    for (size_t i = 0; i < bones.size(); ++i) {
        const Matrix4x4f matrix = info.worldToLocal * info.boneMatrices[i] * info.bindPoses[i];
        std::memcpy(&bones[i], &matrix, sizeof matrix);
    }
}

} // namespace

SkinLayout SkinLayout::FromVertexLayout(const VertexLayout& layout, bool skinNormals)
{
    const bool withNormals = skinNormals && layout.Has(VertexChannel::Normal);
    return {layout.GetStride(), withNormals, withNormals && layout.Has(VertexChannel::Tangent)};
}

void DeformSkinnedMesh(const SkinInfo& info)
{
    alignas(SkinMatrix) std::byte stack[kBonesOnStack * sizeof(SkinMatrix)];
    std::pmr::monotonic_buffer_resource memory(stack, sizeof stack);
    std::pmr::vector<SkinMatrix> bones(info.boneMatrices.size(), &memory);

    ComputeSkinBoneMatrices(info, bones);
    const MinMaxAABB bounds = std::visit([&](auto skin) { return SkinLoopDispatch(bones, skin, info); }, info.skinData);
    if (info.boundsOut)
        *info.boundsOut = AABB::FromMinMax(bounds);
}

} // namespace Vorna
