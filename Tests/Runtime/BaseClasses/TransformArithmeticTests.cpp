/*
 * Builds the expected matrices with plain scalar arithmetic and requires Transform's own
 * calculations to match them bit for bit. The three helpers walk from a transform up through its
 * parents, reading back the stored local values, so both sides start from the same input. One test
 * feeds them random chains and changes a parent between walks; the other goes through tables of
 * zeros, infinities and NaN under a single parent.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/MathMatchers.h"
#include "Tests/Support/ScalarArithmetic.h"

#include <limits>
#include <random>

namespace Vorna {
namespace {

using TransformArithmeticTest = EngineFixture;

// The choice follows the transform's own type, not a comparison with one, so a scale that the type
// does not count stays out of the expected bits as well.
Matrix4x4f ScalarLocalMatrix(const Transform& transform)
{
    if (IsScaled(transform.GetTransformType()))
        return Scalar::MakeTRS(transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale());
    return Scalar::MakeTR(transform.GetLocalPosition(), transform.GetLocalRotation());
}

Matrix4x4f ScalarLocalToWorld(const Transform& transform)
{
    Matrix4x4f matrix = ScalarLocalMatrix(transform);
    // Each ancestor is multiplied in on the left, nearest first: root * (middle * leaf). Float
    // products round, so grouping them as (root * middle) * leaf could give other bits.
    for (const Transform* ancestor = transform.GetParent(); ancestor; ancestor = ancestor->GetParent())
        matrix = Scalar::Multiply(ScalarLocalMatrix(*ancestor), matrix);
    return matrix;
}

// The transform's own scale takes no part, and an ancestor's scale moves the position but leaves
// the rotation alone. With an unturned parent of scale 2 at (0, 5, 0), a child at (1, 0, 0) lands
// at (2, 5, 0).
Matrix4x4f ScalarLocalToWorldNoScale(const Transform& transform)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    for (const Transform* ancestor = transform.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        position = Scalar::Rotate(ancestor->GetLocalRotation(), Scale(position, ancestor->GetLocalScale())) +
                   ancestor->GetLocalPosition();
        rotation = Scalar::Multiply(ancestor->GetLocalRotation(), rotation);
    }
    return Scalar::MakeTR(position, rotation);
}

TEST_F(TransformArithmeticTest, MatricesOfDeepChainsGiveTheBitsOfTheScalarWalks)
{
    // Negative, zero, uniform and mirroring scales, and rotations of any length, stored as given.
    const Vector3f scales[] = {{1, 1, 1},  {2, 2, 2},     {-1, -1, -1},  {0, 0, 0},
                               {1, -1, 1}, {0.5f, 3, -2}, {1e-20f, 1, 1}};
    // The fixed seed repeats the same chains on each run of a build, so a failing chain number can
    // be looked up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-3, 3);
    const auto vector = [&] { return Vector3f(coordinate(random), coordinate(random), coordinate(random)); };

    // The combined call must return the same type and the same two matrices as the separate calls.
    // On entry to it, matrix still holds the unscaled result, so a matrix left unwritten would
    // show up wherever the two differ.
    const auto expectScalarMatrices = [](const Transform& transform) {
        Matrix4x4f matrix;
        const TransformType type = transform.CalculateTransformMatrix(matrix);
        EXPECT_THAT(matrix, IsBitForBit(ScalarLocalToWorld(transform)));
        EXPECT_EQ(transform.CalculateTransformMatrixNoScale(matrix), type);
        EXPECT_THAT(matrix, IsBitForBit(ScalarLocalToWorldNoScale(transform)));

        Matrix4x4f unscaled;
        EXPECT_EQ(transform.CalculateTransformMatrices(matrix, unscaled), type);
        EXPECT_THAT(matrix, IsBitForBit(ScalarLocalToWorld(transform)));
        EXPECT_THAT(unscaled, IsBitForBit(ScalarLocalToWorldNoScale(transform)));
    };

    for (int chain = 0; chain < 200; ++chain) {
        Transform* parent = nullptr;
        for (int depth = 0; depth < 8; ++depth) {
            Transform& transform = *MakeGameObject<Transform>("t").QueryComponent<Transform>();
            transform.SetParent(parent, false);
            transform.SetLocalPositionNoNotify(vector() * 10);
            const Quaternionf rotation(coordinate(random), coordinate(random), coordinate(random), coordinate(random));
            // The fourth transform gets a rotation of length zero, so the four below it are walked
            // through a degenerate ancestor. The other rotations are not normalized: their
            // components lie between -3 and 3.
            transform.SetLocalRotationNoNotify(depth == 3 ? Quaternionf(0, 0, 0, 0) : rotation);
            transform.SetLocalScaleNoNotify(scales[random() % std::size(scales)]);
            // Checking while the chain grows covers lengths from one to eight, with the ancestors'
            // matrices asked for before the child's.
            expectScalarMatrices(transform);
            parent = &transform;
        }
        // A parent that turns between the walks of two children.
        Transform& sibling = *MakeGameObject<Transform>("s").QueryComponent<Transform>();
        sibling.SetParent(parent->GetParent(), false);
        // The factor has length one (0.36 + 0.64), so it turns the stored rotation by about 74
        // degrees around y without changing its length, apart from rounding.
        const Quaternionf turned = Scalar::Multiply(parent->GetParent()->GetLocalRotation(), {0, 0.6f, 0, 0.8f});
        parent->GetParent()->SetLocalRotationNoNotify(turned);
        expectScalarMatrices(sibling);
        // This transform was last walked under the old rotation, so a result kept from then would
        // fail here.
        expectScalarMatrices(*parent);
        // Stops at the first bad chain instead of repeating its failures for the rest.
        ASSERT_FALSE(HasFailure()) << chain;
    }
}

// Runs 100 parent poses against 20 child poses, 2000 cases in all. Comparing bits matters here:
// ordinary equality takes -0 for 0 and finds NaN unequal to itself.
TEST_F(TransformArithmeticTest, MatricesUnderOneParentKeepTheBitsOfZerosAndNonFiniteValues)
{
    // Half turns make signed zeros in the sums; a scale of one and other scales take the two ways to the position. The
    // deep chains' test tells the two ways apart where their products round.
    const float kInfinity = std::numeric_limits<float>::infinity(), kNaN = std::numeric_limits<float>::quiet_NaN();
    const Vector3f positions[] = {{0, 0, 0}, {-0.0f, 5, -5}, {kInfinity, -kInfinity, 1}, {kNaN, 0, -0.0f}};
    // The infinite component meets zeros in the products, and infinity times zero is NaN, so a
    // term that is skipped or added changes the result.
    const Quaternionf rotations[] = {
        Quaternionf::kIdentity, {0, 0, 1, 0}, {-1, 0, 0, 0}, {0.6f, 0, 0, -0.8f}, {kInfinity, 0, 0, 1}};
    const Vector3f scales[] = {{1, 1, 1}, {2, 2, 2}, {-1, 1, 1}, {0, 0, 0}, {0.3f, 3, 0.3f}};

    Transform& parent = *MakeGameObject<Transform>("p").QueryComponent<Transform>();
    Transform& child = *MakeGameObject<Transform>("c").QueryComponent<Transform>();
    child.SetParent(&parent, false);
    // The loop variables must stay references into the tables, because the trace below subtracts
    // addresses to get each case's index.
    for (const Vector3f& parentPosition : positions) {
        for (const Quaternionf& parentRotation : rotations) {
            for (const Vector3f& parentScale : scales) {
                parent.SetLocalPositionNoNotify(parentPosition);
                parent.SetLocalRotationNoNotify(parentRotation);
                parent.SetLocalScaleNoNotify(parentScale);
                for (const Vector3f& position : positions) {
                    for (const Quaternionf& rotation : rotations) {
                        child.SetLocalPositionNoNotify(position);
                        child.SetLocalRotationNoNotify(rotation);
                        // The cases by their places in the tables.
                        SCOPED_TRACE(testing::Message()
                                     << "parent " << &parentPosition - positions << ' ' << &parentRotation - rotations
                                     << ' ' << &parentScale - scales << ", child " << &position - positions << ' '
                                     << &rotation - rotations);
                        Matrix4x4f matrix, unscaled;
                        child.CalculateTransformMatrices(matrix, unscaled);
                        EXPECT_THAT(matrix, IsBitForBit(ScalarLocalToWorld(child)));
                        EXPECT_THAT(unscaled, IsBitForBit(ScalarLocalToWorldNoScale(child)));
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace Vorna
