/*
 * Feeds pseudo-random inputs, many of them awkward, to the runtime's rotation, matrix and box
 * functions and requires the results to match simpler reference sums bit for bit, with no
 * tolerance. Every test starts its own Floats from the same fixed seed, so a failure can be
 * repeated, and the case index is printed with it. The order of draws is part of the input:
 * adding, removing or moving one draw changes what all later cases of that test see.
 */
#include "Runtime/Math/AABB.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/ScalarArithmetic.h"

#include <limits>
#include <random>

namespace Vorna {
namespace {

/// Values whose products vanish, turn subnormal, overflow or are not numbers, beside ordinary ones.
constexpr float kAwkward[] = {0.0f,
                              -0.0f,
                              1.0f,
                              -1.0f,
                              0.5f,
                              2.0f,
                              -0.70710677f,
                              1e-20f,
                              -3e-39f,
                              1e20f,
                              -3e38f,
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};

/// Mostly ordinary values, a quarter of them awkward.
class Floats {
public:
    float Next()
    {
        // The branch takes one output of the engine and the value takes more, so the calls cannot
        // be reordered without changing the values that follow.
        if (m_Random() % 4 == 0)
            return kAwkward[m_Random() % std::size(kAwkward)];
        return std::uniform_real_distribution<float>(-4, 4)(m_Random);
    }
    // Braces evaluate their elements from left to right, so x, y and z take their draws in that
    // order; as function arguments the order would be open.
    Vector3f NextVector() { return {Next(), Next(), Next()}; }
    /// Of any length.
    Quaternionf NextQuaternion() { return {Next(), Next(), Next(), Next()}; }

private:
    std::mt19937 m_Random{20261230};
};

// A given element holds a given awkward value about once in 4 * 14 = 56 draws, so a given pair of
// them meets about 20000 / 3136, or 6 times, in a test.
constexpr int kCases = 20000;

TEST(ExactArithmetic, RotationsGiveTheBitsOfTheScalarSums)
{
    Floats floats;
    for (int i = 0; i < kCases; ++i) {
        const Quaternionf a = floats.NextQuaternion(), b = floats.NextQuaternion();
        const Vector3f v = floats.NextVector();
        // The expected axes serve twice: they check the axes here and then form the basis of the
        // expected matrix below.
        const RotatedAxes axes = GetRotatedAxes(a), expectedAxes = Scalar::GetRotatedAxes(a);
        ASSERT_THAT(axes.x, IsBitForBit(expectedAxes.x)) << i;
        ASSERT_THAT(axes.y, IsBitForBit(expectedAxes.y)) << i;
        ASSERT_THAT(axes.z, IsBitForBit(expectedAxes.z)) << i;
        ASSERT_THAT(a * b, IsBitForBit(Scalar::Multiply(a, b))) << i;
        ASSERT_THAT(RotateVectorByQuat(a, v), IsBitForBit(Scalar::Rotate(a, v))) << i;
        ASSERT_THAT(QuaternionToMatrix3x3(a),
                    IsBitForBit(Matrix3x3f().SetBasis(expectedAxes.x, expectedAxes.y, expectedAxes.z)))
            << i;
    }
}

TEST(ExactArithmetic, MatricesAndBoxesGiveTheBitsOfTheScalarSums)
{
    Floats floats;
    for (int i = 0; i < kCases; ++i) {
        const Vector3f position = floats.NextVector(), scale = floats.NextVector();
        const Quaternionf rotation = floats.NextQuaternion();
        const Matrix4x4f tr = Matrix4x4f().SetTR(position, rotation);
        const Matrix4x4f trs = Matrix4x4f().SetTRS(position, rotation, scale);
        ASSERT_THAT(tr, IsBitForBit(Scalar::MakeTR(position, rotation))) << i;
        ASSERT_THAT(trs, IsBitForBit(Scalar::MakeTRS(position, rotation, scale))) << i;
        // Both factors have been matched already, so a mismatch here points at the multiplication
        // and not at how the matrices were built.
        ASSERT_THAT(tr * trs, IsBitForBit(Scalar::Multiply(tr, trs))) << i;

        const AABB box{floats.NextVector(), floats.NextVector()};
        // The centre moves as a point while the half-size only turns. The extents may be negative,
        // infinite or NaN here, and TransformAABB must still give the same bits as these two
        // steps.
        const AABB expected{tr.MultiplyPoint3(box.m_Center), RotateExtents(box.m_Extent, tr)};
        ASSERT_THAT(TransformAABB(box, tr, TransformType::NoScale), IsBitForBit(expected)) << i;
    }
}

TEST(ExactArithmetic, RigidInversesAndTransformedPointsGiveTheBitsOfTheScalarSums)
{
    Floats floats;
    for (int i = 0; i < kCases; ++i) {
        // Any sixteen elements: the inverse reads only the turn and the position, whatever the rest holds.
        Matrix4x4f m;
        for (float& element : m.elements)
            element = floats.Next();
        const Vector3f point = floats.NextVector();
        ASSERT_THAT(InvertRigidMatrix(m), IsBitForBit(Scalar::InvertRigid(m))) << i;
        // The form that works on loaded lanes is held to the member function, so callers may swap
        // one for the other without moving a point by a single bit.
        ASSERT_THAT(ToVector3(MultiplyPoint3(m, LoadLanes(point))), IsBitForBit(m.MultiplyPoint3(point))) << i;
    }
}

} // namespace
} // namespace Vorna
