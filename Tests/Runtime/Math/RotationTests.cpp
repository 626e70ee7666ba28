/*
 * Pins down how vectors and quaternions turn: which way a positive angle goes, in what order Euler
 * angles apply, and which answer is given where several would do, as with zero vectors, opposite
 * directions, gimbal lock and full turns. Expected values come from the plain axes and OnCircle,
 * or from a second route to the same rotation, such as a matrix beside a quaternion.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Tests/Support/MathMatchers.h"

#include <thread>

namespace Vorna {
namespace {

constexpr Vector3f kX = Vector3f::kXAxis, kY = Vector3f::kYAxis, kZ = Vector3f::kZAxis, kZero;

// The unit vector reached by turning kX towards kY by an angle in radians.
Vector3f OnCircle(float angle)
{
    return {std::cos(angle), std::sin(angle), 0};
}

TEST(Vector3, NormalisesTinyVectorsAsEachFormPromises)
{
    // A length of 1e-6 is too short for NormalizeSafe, which falls back to zero for a vector and
    // to the identity for a quaternion. NormalizeOrZero still finds the direction.
    EXPECT_EQ(NormalizeSafe(kX * 1e-6f), kZero);
    EXPECT_THAT(NormalizeOrZero(kX * 1e-6f), IsNear(kX));
    EXPECT_EQ(NormalizeOrZero(kZero), kZero);
    EXPECT_EQ(NormalizeSafe(Quaternionf(1e-6f, 0, 0, 0)), Quaternionf::kIdentity);
}

TEST(Vector3, OrthoNormalizeAlwaysYieldsABasis)
{
    using Basis = std::array<Vector3f, 3>;
    // The first vector keeps its direction and the later ones lose what they share with it: (3, 3,
    // 0) beside y leaves x. Zero or parallel vectors are replaced by fixed choices, which the last
    // two rows record.
    for (auto [basis, expected] : {std::pair<Basis, Basis>{{kY * 2, {3, 3, 0}, {1, 1, 4}}, {kY, kX, kZ}},
                                   {{kZero, kZero, kZero}, {kX, kY, kZ}},
                                   {{kZ, kZ * 5, kZ}, {kZ, -kY, kX}}}) {
        // The form for two vectors works on copies, so the form for three starts from the same
        // input. Its missing third vector is filled in from the expected basis.
        Vector3f a = basis[0], b = basis[1];
        OrthoNormalize(a, b);
        EXPECT_THAT((Basis{a, b, expected[2]}), IsNear(expected));
        OrthoNormalize(basis[0], basis[1], basis[2]);
        EXPECT_THAT(basis, IsNear(expected));
    }
}

TEST(Vector3, SlerpTurnsEvenlyAndStretchesLinearly)
{
    // A quarter of the way covers a quarter of the right angle, pi / 8, while the length goes from
    // 1 to 1 + 0.25 * 4 = 2.
    EXPECT_THAT(Slerp(kX, kY * 5, 0.25f), IsNear(OnCircle(kPi / 8) * 2));
    // Opposite vectors leave the plane of the turn open, so this fixes the choice; a zero vector
    // has no direction, and only its length is blended.
    EXPECT_THAT(Slerp(kX, -kX, 0.5f), IsNear(-kZ));
    EXPECT_THAT(Slerp(kX, kX * 3, 0.5f), IsNear(kX * 2));
    EXPECT_THAT(Slerp(kZero, kX * 2, 0.5f), IsNear(kX));
}

TEST(Vector3, RotateTowardsNeverPassesItsTarget)
{
    // The last two arguments limit the angle and the change of length separately: half a radian of
    // turn, and a length that grows from 1 to 2 on its way to 5.
    EXPECT_THAT(RotateTowards(kX, kY * 5, 0.5f, 1), IsNear(OnCircle(0.5f) * 2));
    EXPECT_THAT(RotateTowards(kX * 9, kY * 5, 3, 10), IsNear(kY * 5));
    EXPECT_THAT(RotateTowards(kX, -kX, 4, 0), IsNear(-kX));
    // A zero vector takes the target's direction at once, but its length still grows by no more
    // than the limit.
    EXPECT_THAT(RotateTowards(kZero, kY * 5, 1, 2), IsNear(kY * 2));
    EXPECT_THAT(RotateTowards(kY, kY * 5, 1, 9), IsNear(kY * 5));
}

TEST(Quaternion, EulerAnglesTurnAboutZThenXThenY)
{
    // With equal angles on all three axes, the order of the turns alone decides where each axis
    // ends up.
    const Quaternionf q = EulerToQuaternion({kHalfPi, kHalfPi, kHalfPi});
    EXPECT_THAT(RotateVectorByQuat(q, kX), IsNear(kX)); // x to y to z to x
    EXPECT_THAT(RotateVectorByQuat(q, kY), IsNear(kZ)); // y to -x to -x to z
}

TEST(Quaternion, EulerDegreesGiveTheTurnOfTheirRadiansWhateverCameBefore)
{
    using Bits = std::array<uint32_t, 4>;
    const float aboveOne = std::nextafter(1.0f, 2.0f);
    // A thread of its own starts with nothing remembered.
    std::thread([&] {
        // The list repeats a value, moves to its nearest neighbour, changes axis and puts -0
        // beside 0. Those two compare equal, so a remembered result looked up by plain comparison
        // could return the wrong sign.
        for (const Vector3f degrees : {kZero, Vector3f(0, 1, 0), Vector3f(0, 1, 0), Vector3f(0, aboveOne, 0),
                                       Vector3f(0, 0, aboveOne), Vector3f(90, 45, 30), Vector3f(-0.0f, 0, 0), kZero}) {
            const Quaternionf expected = EulerToQuaternion(degrees * kRadiansPerDegree);
            EXPECT_EQ(std::bit_cast<Bits>(EulerDegreesToQuaternion(degrees)), std::bit_cast<Bits>(expected));
        }
    }).join();
}

TEST(Quaternion, ReadsEulerAnglesBackPositiveAndWithoutRollInGimbalLock)
{
    // Negative angles come back with a full turn added, so -0.5 reads as 2 pi - 0.5.
    EXPECT_THAT(QuaternionToEuler(EulerToQuaternion({-0.5f, 2, -3})), IsNear(Vector3f(kTwoPi - 0.5f, 2, kTwoPi - 3)));
    // With x at a quarter turn, y and z turn about the same line and only their difference counts:
    // 1 - 0.25 = 0.75, all given to y. At minus a quarter turn it is their sum, 1.25.
    EXPECT_THAT(QuaternionToEuler(EulerToQuaternion({kHalfPi, 1, 0.25f})), IsNear(Vector3f(kHalfPi, 0.75f, 0)));

    Vector3f euler;
    // In gimbal lock the function returns false but still writes usable angles.
    EXPECT_FALSE(MatrixToEuler(QuaternionToMatrix3x3(EulerToQuaternion({-kHalfPi, 1, 0.25f})), euler));
    EXPECT_THAT(euler, IsNear(Vector3f(3 * kHalfPi, 1.25f, 0)));
}

TEST(Quaternion, AgreesWithMatricesAndAxisAngles)
{
    // Each direction has a different largest component. At 3.0 and pi the quaternion's w is close
    // to 0, so the conversion from a matrix cannot rest on w and has to work from each of the
    // other three.
    for (const Vector3f& direction : {Vector3f(3, 1, -2), Vector3f(1, -3, 2), Vector3f(-1, 2, 3)}) {
        for (const float angle : {0.7f, 3.0f, kPi}) {
            const Vector3f axis = Normalize(direction);
            const Quaternionf q = AxisAngleToQuaternionSafe(direction, angle);
            const Matrix3x3f m = Matrix3x3f().SetAxisAngle(axis, angle);
            EXPECT_THAT(QuaternionToMatrix3x3(q), IsNear(m));
            EXPECT_THAT(QuaternionToMatrix3x3(q * EulerToQuaternion(axis)),
                        IsNear(m * QuaternionToMatrix3x3(EulerToQuaternion(axis))));
            EXPECT_THAT(MatrixToQuaternion(m), IsSameRotation(q));
            EXPECT_THAT(QuaternionToAxisAngle(q), IsNear(AxisAngle{axis, angle}));
        }
    }
}

TEST(Quaternion, NoTurnAndAFullTurnHaveAnAxis)
{
    EXPECT_EQ(AxisAngleToQuaternionSafe(kZero, 1), Quaternionf::kIdentity);
    // Rounding can push w just above 1, where an arc cosine would give NaN. Without a turn there
    // is no axis to find, so x is reported.
    EXPECT_THAT(QuaternionToAxisAngle({0, 0, 0, 1.0000001f}), IsNear(AxisAngle{kX, 0}));
    EXPECT_THAT(QuaternionToAxisAngle({0, 0, 0, -1}), IsNear(AxisAngle{kX, kTwoPi}));
}

TEST(Quaternion, InterpolatesTheShortWayRound)
{
    const auto turn = [](float angle) { return AxisAngleToQuaternion(kY, angle); };
    // A negated quaternion is the same rotation, but blending towards it unchanged would go the
    // long way round.
    EXPECT_THAT(Slerp(turn(0), -turn(2), 0.25f), IsNear(turn(0.5f)));
    // Equal ends have an angle of 0 between them, and the usual formula would divide by its sine.
    EXPECT_THAT(Slerp(turn(1), turn(1), 0.25f), IsNear(turn(1)));
    EXPECT_THAT(Lerp(turn(0), -turn(2), 0.5f), IsNear(turn(1)));
}

TEST(Quaternion, FromToTakesOneDirectionToTheOther)
{
    // The targets cover the same direction at another length, the opposite direction, where the
    // axis is open, and an ordinary turn.
    for (const Vector3f& from : {kX, kZ, Vector3f(1, 2, 3)})
        for (const Vector3f& to : {from * 2, -from, Vector3f(-4, 1, 2)})
            EXPECT_THAT(RotateVectorByQuat(FromToQuaternion(from, to), Normalize(from)), IsNear(Normalize(to)));
    EXPECT_THAT(FromToQuaternion(kZ, -kZ), IsSameRotation({1, 0, 0, 0}));
    EXPECT_EQ(FromToQuaternion(kZero, kX), Quaternionf::kIdentity);
}

TEST(Quaternion, LooksAlongForwardEvenWhenUpIsOfNoHelp)
{
    // Neither a long forward nor an up that leans towards it may change the result.
    EXPECT_THAT(LookRotationToQuaternion(kX * 3, {1, 1, 0}).value(), IsNear(AxisAngleToQuaternion(kY, kHalfPi)));
    // With up along forward the roll is open: the plain form gives no value and the safe one picks
    // a rotation. A zero forward defeats both.
    EXPECT_FALSE(LookRotationToQuaternion(kY, kY));
    EXPECT_THAT(LookRotationSafe(kY, kY).value(), IsNear(AxisAngleToQuaternion(kX, -kHalfPi)));
    EXPECT_FALSE(LookRotationSafe(kZero, kY));
}

} // namespace
} // namespace Vorna
