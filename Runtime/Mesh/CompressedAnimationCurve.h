#pragma once

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mesh/PackedBitVector.h"

#include <string>

namespace Vorna {

/// The rotation over time of the transform at a path.
struct QuaternionCurve {
    std::string path;
    AnimationCurve<Quaternionf> curve;
    int32_t hash = 0; ///< Of the animation binding; 0 until the animation that samples the curve binds it.
};

/// The lossy stored form of a rotation curve. Times come back in whole hundredths of a second, and a curve that begins
/// before 0 comes back beginning at 0.
struct CompressedAnimationCurve {
    static constexpr const char* kTypeName = "CompressedAnimationCurve";

    static CompressedAnimationCurve CompressQuatCurve(const QuaternionCurve& source);
    /// Nothing when the vectors are damaged or do not go together.
    std::optional<QuaternionCurve> DecompressQuatCurve() const;

    template <class Visitor> void Transfer(Visitor& transfer);

    std::string m_Path;
    PackedBitVector m_Times; ///< Each since the key before.
    PackedBitVectorQuat m_Values;
    PackedBitVectorFloat m_Slopes; ///< All the in-slopes; then all the out-slopes, unless those are the same.
    InfinityMode m_PreInfinity = InfinityMode::Clamp;
    InfinityMode m_PostInfinity = InfinityMode::Clamp;
};

} // namespace Vorna
