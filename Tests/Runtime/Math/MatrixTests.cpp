/*
 * Pins down the conventions of the 4x4 and 3x3 matrices: the order of scale, rotation and
 * translation, the range of clip space, and what each inverse does with its output when it fails.
 * Many cases share MakePose, whose scale is uneven and partly negative, so that steps in the wrong
 * order show in the result.
 */
#include "Runtime/Math/Matrix4x4.h"
#include "Tests/Support/MathMatchers.h"

namespace Vorna {
namespace {

constexpr Vector3f kPosition(1, -2, 3), kScale(2, -3, 0.5f);
const Quaternionf kRotation = EulerToQuaternion({0.3f, 1.1f, -0.7f});

Matrix4x4f MakePose()
{
    return Matrix4x4f().SetTRS(kPosition, kRotation, kScale);
}

TEST(Matrix4x4, ScalesThenRotatesThenTranslates)
{
    std::vector<Vector3f> points(7, {4, 5, 6});
    // Input and output are the same vector, so each point must be read in full before it is
    // overwritten.
    TransformPointsAffine(MakePose(), points, points);
    EXPECT_THAT(points,
                testing::Each(IsNear(RotateVectorByQuat(kRotation, Scale(Vector3f(4, 5, 6), kScale)) + kPosition)));

    EXPECT_THAT(Matrix4x4f().SetTranslate(kPosition) * QuaternionToMatrix4x4(kRotation) * Matrix4x4f().SetScale(kScale),
                IsNear(MakePose()));
    // Undoing the translation and rotation from the left leaves just the scale, because the scale
    // is applied first.
    EXPECT_THAT(Matrix4x4f().SetTRInverse(kPosition, kRotation) * MakePose(), IsNear(Matrix4x4f().Scale(kScale)));
}

TEST(Matrix4x4, ProjectionsMapTheViewVolumeToTheClipCube)
{
    // The 90 degrees are vertical and the aspect is 2, so at depth 1 the view reaches 1 up and 2
    // across. A point at depth 0 has no projection and gives no value.
    const Matrix4x4f perspective = Matrix4x4f().SetPerspective(90, 2, 1, 10);
    EXPECT_THAT(perspective.PerspectiveMultiplyPoint3({-2, -1, -1}).value(), IsNear(-Vector3f::kOne));
    EXPECT_THAT(perspective.PerspectiveMultiplyPoint3({20, 10, -10}).value(), IsNear(Vector3f::kOne));
    EXPECT_FALSE(perspective.PerspectiveMultiplyPoint3({1, 1, 0}));

    // The view looks down negative z, so the near distance 2 is the plane z = -2 and maps to -1.
    const Matrix4x4f ortho = Matrix4x4f().SetOrtho(1, 3, 4, 8, 2, 10);
    EXPECT_THAT(ortho.MultiplyPoint3({1, 4, -2}), IsNear(-Vector3f::kOne));
    EXPECT_THAT(ortho.MultiplyPoint3({3, 8, -10}), IsNear(Vector3f::kOne));
}

TEST(Matrix4x4, InvertsInPlaceWithPivoting)
{
    // Every diagonal element is 0, so elimination without swapping rows would divide by zero at
    // its first step.
    const Matrix4x4f zeroDiagonal = Matrix4x4f().SetColumns({0, 0, 0, 2}, {0, 0, 3, 1}, {1, 4, 0, 0}, {5, 0, 1, 0});
    for (const Matrix4x4f& m : {zeroDiagonal, Matrix4x4f().SetPerspective(60, 1.5f, 1, 20) * MakePose()}) {
        Matrix4x4f inverse = m;
        ASSERT_TRUE(InvertMatrix4x4(inverse, inverse));
        EXPECT_THAT(m * inverse, IsNear(Matrix4x4f::kIdentity));
    }

    // On a singular matrix the general inverse fails and leaves its output as it was.
    Matrix4x4f untouched = MakePose();
    EXPECT_FALSE(InvertMatrix4x4(MakePose().Scale({1, 0, 1}), untouched));
    EXPECT_EQ(untouched, MakePose());
}

TEST(Matrix4x4, AffineInverseWritesEveryElement)
{
    // The output starts as a perspective matrix, so a last row left unwritten would spoil the
    // product.
    Matrix4x4f inverse = Matrix4x4f().SetPerspective(60, 1, 1, 2);
    ASSERT_TRUE(InvertAffineMatrix(MakePose(), inverse));
    EXPECT_THAT(inverse * MakePose(), IsNear(Matrix4x4f::kIdentity));

    // A scale of 1e-5 on each axis has a determinant of about 1e-15, which counts as singular.
    // Unlike the general inverse, this one clears its output on failure.
    EXPECT_FALSE(InvertAffineMatrix(Matrix4x4f().SetScale(Vector3f::kOne * 1e-5f), inverse));
    EXPECT_THAT(inverse.elements, testing::Each(0));
}

TEST(Matrix4x4, IsIdentityWithinEpsilon)
{
    EXPECT_TRUE(Matrix4x4f().SetTranslate({0, 0, 0.000009f}).IsIdentity());
    EXPECT_FALSE(Matrix4x4f().SetTranslate({0, 0, 0.00002f}).IsIdentity());
}

TEST(Matrix3x3, InverseTransposeKeepsNormalsPerpendicular)
{
    Matrix3x3f normalMatrix = Matrix3x3f::FromMatrix4x4(MakePose());
    ASSERT_TRUE(normalMatrix.InvertTranspose());
    // (1, 1, -2) lies in the surface whose normal is (1, 1, 1), since their dot product is 0, and
    // must still do so after the uneven scale.
    EXPECT_NEAR(Dot(normalMatrix.MultiplyVector3({1, 1, 1}), MakePose().MultiplyVector3({1, 1, -2})), 0, 1e-5f);
    EXPECT_FALSE(Matrix3x3f().SetScale({1, 0, 1}).Invert());
}

} // namespace
} // namespace Vorna
