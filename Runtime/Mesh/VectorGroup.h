#pragma once

#include <array>
#include <cstddef>

// Arithmetic on four vectors at once, in the compiler's portable vector types. Everything is inlined into its caller,
// and so takes the caller's instruction set: a group is one register of 512 bits, two of 256 or four of 128. The
// results are the same in each.

#define VORNA_ALWAYS_INLINE [[gnu::always_inline]] inline

// No call is left by which these vectors could pass between instruction sets.
#pragma clang diagnostic ignored "-Wpsabi"

namespace Vorna {

using Float4 = float __attribute__((vector_size(16)));

/// Four Float4 side by side: a vector of each of four vertices, or the columns of one matrix.
using VectorGroup = float __attribute__((vector_size(64)));

inline constexpr size_t kGroupSize = 4;

VORNA_ALWAYS_INLINE VectorGroup MakeGroup(Float4 a, Float4 b, Float4 c, Float4 d)
{
    const auto low = __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7);
    const auto high = __builtin_shufflevector(c, d, 0, 1, 2, 3, 4, 5, 6, 7);
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

template <int kMember> VORNA_ALWAYS_INLINE Float4 GetMember(VectorGroup group)
{
    return __builtin_shufflevector(group, group, 4 * kMember, 4 * kMember + 1, 4 * kMember + 2, 4 * kMember + 3);
}

VORNA_ALWAYS_INLINE std::array<Float4, kGroupSize> Split(VectorGroup group)
{
    return {GetMember<0>(group), GetMember<1>(group), GetMember<2>(group), GetMember<3>(group)};
}

/// Two members of `a`, then the same two of `b`.
template <int kFirst, int kSecond> VORNA_ALWAYS_INLINE VectorGroup PickMembers(VectorGroup a, VectorGroup b)
{
    constexpr int i = 4 * kFirst, j = 4 * kSecond, k = i + 16, l = j + 16;
    return __builtin_shufflevector(a, b, i, i + 1, i + 2, i + 3, j, j + 1, j + 2, j + 3, //
                                   k, k + 1, k + 2, k + 3, l, l + 1, l + 2, l + 3);
}

/// Fills each member with one of its own components.
template <int kComponent> VORNA_ALWAYS_INLINE VectorGroup Spread(VectorGroup group)
{
    constexpr int a = kComponent, b = a + 4, c = a + 8, d = a + 12;
    return __builtin_shufflevector(group, group, a, a, a, a, b, b, b, b, c, c, c, c, d, d, d, d);
}

VORNA_ALWAYS_INLINE VectorGroup WithW(VectorGroup xyz, VectorGroup w)
{
    return __builtin_shufflevector(xyz, w, 0, 1, 2, 19, 4, 5, 6, 23, 8, 9, 10, 27, 12, 13, 14, 31);
}

/// Eight lanes: as many as one register of 256 bits holds.
using Float8 = float __attribute__((vector_size(32)));

/// The first two members of a group and the last two; or the first and the second member of a pair.
VORNA_ALWAYS_INLINE std::array<Float8, 2> SplitHalves(VectorGroup group)
{
    return {__builtin_shufflevector(group, group, 0, 1, 2, 3, 4, 5, 6, 7),
            __builtin_shufflevector(group, group, 8, 9, 10, 11, 12, 13, 14, 15)};
}
VORNA_ALWAYS_INLINE std::array<Float4, 2> SplitHalves(Float8 pair)
{
    return {__builtin_shufflevector(pair, pair, 0, 1, 2, 3), __builtin_shufflevector(pair, pair, 4, 5, 6, 7)};
}

template <class Vector> VORNA_ALWAYS_INLINE Vector InvSqrtOrZero(Vector vector)
{
    return vector == 0 ? Vector{} : 1 / __builtin_elementwise_sqrt(vector);
}

/// The components of each member of `a` and of `b` in turn, from the given one on.
template <int kComponent> VORNA_ALWAYS_INLINE VectorGroup Interleave(VectorGroup a, VectorGroup b)
{
    constexpr int i = kComponent, j = i + 16;
    return __builtin_shufflevector(a, b, i, j, i + 1, j + 1, i + 4, j + 4, i + 5, j + 5, //
                                   i + 8, j + 8, i + 9, j + 9, i + 12, j + 12, i + 13, j + 13);
}

/// The reciprocal lengths of the directions of `a` and of `b`, a pair for each member, so that one root and one
/// division serve all eight. The pairs of members 0 and 2 share the low half, and those of 1 and 3 the high one, so
/// that no lane crosses a half. The zero vector gives 0.
VORNA_ALWAYS_INLINE Float8 GetInverseLengths(VectorGroup a, VectorGroup b)
{
    const VectorGroup xy = Interleave<0>(a * a, b * b), zw = Interleave<2>(a * a, b * b);
    const VectorGroup yx = __builtin_shufflevector(xy, xy, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
    const VectorGroup sums = xy + yx + zw;
    return InvSqrtOrZero(__builtin_shufflevector(sums, sums, 0, 1, 8, 9, 4, 5, 12, 13));
}

/// Fills each member with the first (0) or the second (1) of its pair of lengths.
template <int kWhich> VORNA_ALWAYS_INLINE VectorGroup SpreadLength(Float8 lengths)
{
    constexpr int a = kWhich, b = a + 4, c = a + 2, d = a + 6;
    return __builtin_shufflevector(lengths, lengths, a, a, a, a, b, b, b, b, c, c, c, c, d, d, d, d);
}

/// Four affine matrices, column by column, that each transform their own member of a group.
struct MatrixGroup {
    VORNA_ALWAYS_INLINE MatrixGroup(VectorGroup a, VectorGroup b, VectorGroup c, VectorGroup d)
    {
        const VectorGroup frontAB = PickMembers<0, 1>(a, b), frontCD = PickMembers<0, 1>(c, d);
        const VectorGroup backAB = PickMembers<2, 3>(a, b), backCD = PickMembers<2, 3>(c, d);
        x = PickMembers<0, 2>(frontAB, frontCD);
        y = PickMembers<1, 3>(frontAB, frontCD);
        z = PickMembers<0, 2>(backAB, backCD);
        translation = PickMembers<1, 3>(backAB, backCD);
    }

    VORNA_ALWAYS_INLINE VectorGroup MultiplyVectors(VectorGroup v) const
    {
        return x * Spread<0>(v) + y * Spread<1>(v) + z * Spread<2>(v);
    }
    VORNA_ALWAYS_INLINE VectorGroup MultiplyPoints(VectorGroup p) const { return MultiplyVectors(p) + translation; }

    VectorGroup x, y, z, translation;
};

} // namespace Vorna
