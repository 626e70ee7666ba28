/*
 * Tests a Transform's poses, messages, hierarchy links, path lookup, destruction and loading.
 * MakeTransform gives each object a Follower, which stores the change masks that it receives and
 * can run one reaction in the middle of a broadcast or a deactivation. Tests that compare masks
 * empty them first, since building the hierarchy may have left some. ReadLinks goes through the
 * stored form to create links that SetParent would refuse, such as a circle.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {
namespace {

using testing::ElementsAre;
using TransformTest = EngineFixture;

// Records change masks, and runs a test's reaction on ForceRecreateCollider or on deactivation,
// whichever comes first.
class Follower : public Component {
    VORNA_TEST_CLASS(Follower, Component, 210)

public:
    static void InitializeClass()
    {
        RegisterMessageCallback<&Follower::OnTransformChanged>(MessageID::OnTransformChanged);
        RegisterMessageCallback<&Follower::React>(MessageID::ForceRecreateCollider);
    }

    void DeactivateComponent(ActivationMode) override { React(); }
    void OnTransformChanged(int32_t mask) { m_Masks.push_back(mask); }
    // Hands over the masks and leaves the list empty, so the next call returns just what came
    // after this one.
    std::vector<int32_t> TakeMasks() { return std::exchange(m_Masks, {}); }

    void React()
    {
        // The reaction is taken out before it runs. One that destroys this component's own
        // hierarchy comes back here through DeactivateComponent, finds nothing and does not
        // recurse. The local copy also keeps the callable alive if the component goes away during
        // the call.
        if (const auto once = std::exchange(reaction, nullptr))
            once();
    }

    // The tests' lambdas capture locals by reference, so those must live until the reaction has
    // run.
    std::function<void()> reaction;

private:
    std::vector<int32_t> m_Masks;
};
VORNA_REGISTER_CLASS(Follower);

// Tests name just the fields that matter to them; a scale left out is one, not zero.
struct Pose {
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale = Vector3f::kOne;
};

const Quaternionf kQuarterTurnAboutY = AxisAngleToQuaternion(Vector3f::kYAxis, kHalfPi); // Takes z to x.
const Quaternionf kTilted = EulerToQuaternion({0.3f, 1.1f, -0.7f});

MATCHER_P(IsNear, expected, "")
{
    // Compares the distance between the vectors, not each component. A NaN makes the comparison
    // false, so it fails the match.
    return Magnitude(arg - expected) < 0.0005f;
}

Transform& MakeTransform(std::string_view name, Transform* parent = nullptr, const Pose& pose = {})
{
    Transform& transform = *MakeGameObject<Transform, Follower>(name).QueryComponent<Transform>();
    // The parent comes first, so that the pose set next is relative to it.
    transform.SetParent(parent, false);
    transform.SetLocalTRS(pose.position, pose.rotation, pose.scale);
    return transform;
}

Follower& FollowerOf(Transform& transform)
{
    return *transform.QueryComponent<Follower>();
}

// Names are joined without a separator, so the result is clear when each is one letter: "gf" means
// g, then f.
std::string NamesOfChildren(const Transform& parent)
{
    std::string names;
    for (size_t i = 0; i < parent.GetChildCount(); ++i)
        names += parent.GetChild(i)->GetName();
    return names;
}

/// Reads stored links into a transform, whether or not they make sense.
void ReadLinks(Transform& transform, const std::vector<int32_t>& children, int32_t father)
{
    std::vector<uint8_t> bytes;
    WriteObjectToBytes(transform, bytes);
    // These twelve words (48 bytes) are kept as the transform wrote them, so the read changes
    // nothing but the links. The count must match the stored layout: a field added before the
    // links would shift everything after it.
    constexpr size_t kWordsBeforeLinks = 2 + 4 + 3 + 3;
    std::vector<int32_t> words(kWordsBeforeLinks);
    std::memcpy(words.data(), bytes.data(), kWordsBeforeLinks * sizeof(int32_t));
    // A count comes first, then two words for each child and two for the father. Children 7 and 9
    // with father 5 give 2, 7, 0, 9, 0, 5, 0.
    words.push_back(static_cast<int32_t>(children.size()));
    for (const int32_t child : children)
        words.insert(words.end(), {child, 0});
    words.insert(words.end(), {father, 0});
    ReadObjectFromBytes(transform, {reinterpret_cast<const uint8_t*>(words.data()), words.size() * sizeof(int32_t)});
}

TEST_F(TransformTest, ClassifiesItsScale)
{
    // Being off by 0.00005 still counts as a scale of one, while 0.0002 does not. Negative, zero
    // and NaN scales share type 12, even when all three components are equal. The raw numbers are
    // compared, so renumbering the enum fails here.
    const std::pair<Vector3f, int> cases[] = {{{2, 2, 2}, 2},     {{1, 1, 1.00005f}, 1}, {{1, 1, 1.0002f}, 4},
                                              {{-1, -1, -1}, 12}, {{1, -1, 1}, 12},      {{0, 0, 0}, 12},
                                              {{1, NAN, 1}, 12}};
    for (const auto& [scale, type] : cases)
        EXPECT_EQ(ToUnderlying(MakeTransform("t", nullptr, {.scale = scale}).GetTransformType()), type) << scale.z;

    Matrix4x4f matrix;
    Transform& mirror = MakeTransform("mirror", nullptr, {.scale = {-1, 1, 1}});
    // The type returned with a matrix describes the whole chain: an unscaled child (1) under a
    // mirror (12) gives 13, also from the variant without scale. A second mirror, along y, cancels
    // the handedness of the first and gives 4.
    EXPECT_EQ(ToUnderlying(MakeTransform("t", &mirror).CalculateTransformMatrix(matrix)), 13);
    EXPECT_EQ(ToUnderlying(MakeTransform("t", &mirror).CalculateTransformMatrixNoScale(matrix)), 13);
    EXPECT_EQ(ToUnderlying(MakeTransform("t", &mirror, {.scale = {1, -1, 1}}).CalculateTransformMatrix(matrix)), 4);
}

TEST_F(TransformTest, ScalesThenRotatesThenMovesUpTheChain)
{
    Transform& parent = MakeTransform("parent", nullptr, {{10, 0, 0}, kQuarterTurnAboutY, {1, 2, 3}});
    Transform& child = MakeTransform("child", &parent, {{0, 1, 1}, kQuarterTurnAboutY});
    // The child's (0, 1, 1) is scaled to (0, 2, 3), turned to (3, 2, 0) and moved by 10 along x.
    EXPECT_THAT(child.GetPosition(), IsNear(Vector3f(13, 2, 0)));
    EXPECT_THAT(child.TransformPoint(Vector3f::kXAxis), IsNear(Vector3f(10, 2, 0)));
    EXPECT_THAT(child.TransformDirection(Vector3f::kZAxis), IsNear(-Vector3f::kZAxis));
    // The child's x axis lies along its parent's z axis, so it picks up the 3 and its z axis the
    // 1.
    EXPECT_THAT(child.GetWorldScaleLossy(), IsNear(Vector3f(3, 2, 1)));
}

// Uneven scales above tilted rotations produce a skew that no single position, rotation and scale
// can express. The matrices, their inverses and the point-by-point conversions must still agree.
TEST_F(TransformTest, MatricesAgreeWithTheWalksUnderSkew)
{
    Transform& root = MakeTransform("root", nullptr, {{1, 2, 3}, kTilted, {2, -3, 0.5f}});
    Transform& middle = MakeTransform("middle", &root, {{0, 1, 0}, kQuarterTurnAboutY});
    Transform& leaf = MakeTransform("leaf", &middle, {{4, 0, -1}, kTilted, {1, 2, 1}});
    const Vector3f local(0.5f, -2, 3);
    const Vector3f world = leaf.TransformPoint(local);

    EXPECT_THAT(leaf.GetLocalToWorldMatrix().MultiplyPoint3(local), IsNear(world));
    EXPECT_THAT(leaf.GetWorldToLocalMatrix().MultiplyPoint3(world), IsNear(local));
    EXPECT_THAT(leaf.InverseTransformPoint(world), IsNear(local));
    Matrix4x4f unscaled, scale;
    leaf.CalculateTransformMatrixNoScale(unscaled);
    leaf.GetWorldScaleMatrix(scale);
    // The scale matrix has to carry all that the unscaled matrix lacks, skew included, for the
    // product to rebuild the full transform.
    EXPECT_THAT((unscaled * scale).MultiplyPoint3(local), IsNear(world));
    EXPECT_THAT(unscaled.MultiplyVector3(local), IsNear(leaf.TransformDirection(local)));
}

TEST_F(TransformTest, TurnsAboutWorldAndParentAxes)
{
    Transform& parent = MakeTransform("parent", nullptr, {.rotation = kQuarterTurnAboutY});
    Transform& child = MakeTransform("child", &parent);
    // The axis has length 5, so this also needs the turn not to depend on the axis's length. The
    // child's z axis points along world x and turns to y.
    child.RotateAround({0, 0, 5}, kHalfPi);
    EXPECT_THAT(child.TransformDirection(Vector3f::kZAxis), IsNear(Vector3f::kYAxis));
    // The axis belongs to the parent's space. About the child's own z axis this turn would leave
    // the direction at y.
    child.RotateAroundLocal({0, 0, 5}, kHalfPi);
    EXPECT_THAT(child.TransformDirection(Vector3f::kZAxis), IsNear(Vector3f::kZAxis));
    // Euler angles are in degrees here, while the turns above take radians. The 200 must come back
    // as 200, not -160.
    child.SetLocalEulerAngles({10, 200, 30});
    EXPECT_THAT(child.GetLocalEulerAngles(), IsNear(Vector3f(10, 200, 30)));
}

TEST_F(TransformTest, KeepsItsWorldPoseWhenReparented)
{
    // Each case avoids skew, because the parent's scale is uniform or its axes line up with the
    // child's. With a skew, no local scale could keep the corner in place.
    const std::pair<Pose, Quaternionf> cases[] = {{{{1, 2, 3}, kTilted, {2, 2, 2}}, kQuarterTurnAboutY},
                                                  {{{1, 2, 3}, kQuarterTurnAboutY, {1, 2, 4}}, {}},
                                                  {{{1, 2, 3}, {}, {-1, 1, 1}}, kQuarterTurnAboutY}};
    for (const auto& [parentPose, rotation] : cases) {
        Transform& child = MakeTransform("child", nullptr, {{5, 6, 7}, rotation, {1, 3, 5}});
        const Vector3f corner = child.TransformPoint(Vector3f::kOne);
        // The child goes under the parent and then back to the top level, and must keep its place
        // both times.
        for (Transform* parent : {&MakeTransform("parent", nullptr, parentPose), static_cast<Transform*>(nullptr)}) {
            FollowerOf(child).TakeMasks();
            ASSERT_TRUE(child.SetParent(parent));
            EXPECT_THAT(FollowerOf(child).TakeMasks(), ElementsAre(2, 1, 11));
            EXPECT_THAT(child.GetPosition(), IsNear(Vector3f(5, 6, 7)));
            // A corner shows errors in rotation and scale that the position alone would hide.
            EXPECT_THAT(child.TransformPoint(Vector3f::kOne), IsNear(corner));
        }
    }
}

TEST_F(TransformTest, AnnouncesChangesToDescendantsAsMovesToo)
{
    Transform& parent = MakeTransform("parent");
    Transform& child = MakeTransform("child", &parent);
    FollowerOf(parent).TakeMasks();
    FollowerOf(child).TakeMasks();

    parent.SetRotation(kTilted);
    parent.SetPosition(Vector3f::kOne);
    parent.SetPositionAndRotation({}, {});
    parent.SetLocalScale({2, 2, 2});
    // Neither this call nor the turn about a zero axis adds a mask, and the refused SetParent
    // calls below add none either. The four masks come from the four calls above.
    parent.SetPositionAndRotationNoNotify(Vector3f::kOne, kTilted);
    parent.RotateAround(Vector3f::kZero, 1);
    EXPECT_FALSE(parent.SetParent(&child));
    EXPECT_FALSE(parent.SetParent(&parent));
    EXPECT_THAT(FollowerOf(parent).TakeMasks(), ElementsAre(2, 1, 3, 11));
    // Turning the parent also moves what hangs below it, so the child gets 3 where the parent got
    // 2.
    EXPECT_THAT(FollowerOf(child).TakeMasks(), ElementsAre(3, 1, 3, 11));
}

TEST_F(TransformTest, KeepsSiblingsInOrderAsTheyComeAndGo)
{
    Transform& parent = MakeTransform("parent", nullptr, {{1, 0, 0}});
    std::map<char, Transform*> children;
    for (const char name : std::string_view("abcdefgh"))
        children[name] = &MakeTransform({&name, 1}, &parent);
    for (const char name : std::string_view("bahdce"))
        children[name]->SetParent(nullptr);
    // Leaves f, g, a. Setting f's present parent again moves it to the end, and destroying a then
    // leaves g, f.
    children['a']->SetParent(&parent);
    children['f']->SetParent(&parent);
    DestroyObject(children['a']->GetGameObjectPtr());
    EXPECT_EQ(NamesOfChildren(parent), "gf");

    parent.DetachChildren();
    EXPECT_EQ(parent.GetChildCount(), 0u);
    // Detaching keeps the world position, so the parent's offset turns up in the local one.
    EXPECT_THAT(children['g']->GetLocalPosition(), IsNear(Vector3f(1, 0, 0)));
}

TEST_F(TransformTest, FindsTransformsByPath)
{
    Transform& root = MakeTransform("root");
    Transform& first = MakeTransform("a", &root);
    Transform& second = MakeTransform("a", &root);
    Transform& leaf = MakeTransform("b", &second);
    // The name begins with two dots but is not a step up: just a whole part of ".." is.
    Transform& asleep = MakeTransform("..z", &root);
    asleep.GetGameObject().Deactivate();

    // Names match the first sibling, without a second try: "../a/b" stops at the first a, which
    // has no b. Inactive objects are found here, and a step above the root finds nothing.
    const std::pair<const char*, Transform*> relative[] = {
        {"b", &leaf},        {"..", &root},    {"../a", &first}, {"../a/b", nullptr},
        {"../..z", &asleep}, {"/root", &root}, {"", nullptr},    {"../../root", nullptr}};
    for (const auto& [path, expected] : relative)
        EXPECT_EQ(FindRelativeTransformWithPath(second, path), expected) << path;

    // Without a leading slash the path may start at any level, and "a/b" gets past the first a to
    // the second. With one it must start at a root. Inactive objects are not found.
    const std::pair<const char*, Transform*> absolute[] = {{"a/b", &leaf},      {"/a/b", nullptr},
                                                           {"/root/a", &first}, {"root/..z", nullptr},
                                                           {"roota", nullptr},  {"/", nullptr}};
    for (const auto& [path, expected] : absolute)
        EXPECT_EQ(FindTransformByPath(path), expected) << path;
}

TEST_F(TransformTest, TakesItsDescendantsWithIt)
{
    const size_t objectCount = GetLoadedObjectCount();
    Transform& root = MakeTransform("root", nullptr, {{1, 0, 0}});
    Transform& leaf = MakeTransform("leaf", &MakeTransform("middle", &root));
    Transform& bare = MakeObject<Transform>();
    bare.SetParent(&root);
    Vector3f lastPosition;
    // Runs while the leaf is being deactivated. The links up to the root must still hold then, or
    // the root's offset would be missing from the position.
    FollowerOf(leaf).reaction = [&] { lastPosition = leaf.GetPosition(); };

    DestroyObject(root.GetGameObjectPtr());
    EXPECT_EQ(lastPosition, Vector3f(1, 0, 0));
    EXPECT_EQ(bare.GetParent(), nullptr);
    // The one object left is the bare transform, which has no game object to be destroyed with; it
    // is detached instead.
    EXPECT_EQ(GetLoadedObjectCount(), objectCount + 1);
}

// The child destroys the root either during its own destruction or in the middle of a broadcast
// with a sibling still to come. Each round must end with no object left over and none destroyed
// twice.
TEST_F(TransformTest, SurvivesAChildThatDestroysItsParent)
{
    const size_t objectCount = GetLoadedObjectCount();
    for (const bool duringBroadcast : {false, true}) {
        Transform& root = MakeTransform("root");
        Transform& child = MakeTransform("child", &root);
        MakeTransform("sibling", &root);
        FollowerOf(child).reaction = [&] { DestroyObject(root.GetGameObjectPtr()); };
        if (duringBroadcast)
            root.BroadcastMessageAny(MessageID::ForceRecreateCollider);
        else
            DestroyObject(child.GetGameObjectPtr());
        EXPECT_EQ(GetLoadedObjectCount(), objectCount);
    }
}

TEST_F(TransformTest, OneFromAFileIsUnloadedAloneOrWithItsWholeHierarchy)
{
    const size_t objectCount = GetLoadedObjectCount();
    Transform& root = MakeTransform("root");
    Transform& child = MakeTransform("child", &root);
    Transform& leaf = MakeTransform("leaf", &child);
    for (const int32_t instanceID : CollectHierarchyObjects(root.GetGameObject()))
        FindObject(instanceID)->SetPersistent(true);
    // Created after the loop, so it is not marked persistent, yet it must go with the hierarchy
    // that it hangs in.
    MakeTransform("made at run time", &leaf);

    DeleteGameObjectHierarchy(child.GetGameObject());
    // The three left are the root's game object, Transform and Follower.
    EXPECT_EQ(GetLoadedObjectCount(), objectCount + 3);

    // Deleting the root's Transform by itself must spare the child. The PPtr can be asked about an
    // object that may be gone, where a reference could not.
    const PPtr<Transform> other(&MakeTransform("other", &root));
    DeleteObjectInternal(&root);
    EXPECT_TRUE(other.IsValid());
}

TEST_F(TransformTest, RepairsDamagedValuesAndLinks)
{
    Transform& parent = MakeTransform("parent");
    Transform& own = MakeTransform("a", &parent);
    Transform& unlisted = MakeTransform("b", &parent);
    Transform& foreign = MakeTransform("c");
    // The list holds a child of someone else, an ID that must belong to no object, and one child
    // twice, and it leaves out b.
    ReadLinks(parent, {foreign.GetInstanceID(), own.GetInstanceID(), 4242, own.GetInstanceID()}, 0);
    unlisted.SetRotationNoNormalize({0, 0, NAN, 0});
    unlisted.SetLocalPosition({1, kInfinity, NAN});

    LogCapture log;
    parent.CheckConsistency();
    unlisted.CheckConsistency();
    EXPECT_THAT(log.Take(), ElementsAre("CheckConsistency: Transform child has another parent",
                                        "CheckConsistency: Transform child can't be loaded"));
    // The repeated a is dropped and the missing b is added at the end, both without a log line.
    EXPECT_EQ(NamesOfChildren(parent), "ab");
    // Bad position components are replaced one by one, but a single NaN resets the whole rotation.
    EXPECT_EQ(unlisted.GetLocalPosition(), Vector3f(1, 0, 0));
    EXPECT_EQ(unlisted.GetLocalRotation(), Quaternionf::kIdentity);
}

TEST_F(TransformTest, CountsAPoseReadOnTheMainThreadAsAWriteWithoutAMessage)
{
    Transform& transform = MakeTransform("Read");
    std::vector<uint8_t> bytes;
    WriteObjectToBytes(transform, bytes);

    const uint32_t before = Transform::GetSilentWriteCount();
    // The option alone marks this as a loader's read; the call still runs on the test's thread.
    ReadObjectFromBytes(transform, bytes, TransferOptions::LoaderThread);
    EXPECT_EQ(Transform::GetSilentWriteCount(), before) << "the loader thread must leave the main thread's count alone";
    // The bytes hold the pose that the transform already has, so even an unchanged pose counts as
    // a write.
    ReadObjectFromBytes(transform, bytes);
    EXPECT_NE(Transform::GetSilentWriteCount(), before);
}

TEST_F(TransformTest, BreaksAStoredCircleAtItsFirstUse)
{
    Transform& a = MakeTransform("a");
    Transform& b = MakeTransform("b");
    // Each becomes both father and child of the other. SetParent refuses that, so it can only come
    // from stored data.
    ReadLinks(a, {b.GetInstanceID()}, b.GetInstanceID());
    ReadLinks(b, {a.GetInstanceID()}, a.GetInstanceID());

    LogCapture log;
    a.SetLocalPosition(Vector3f::kOne);
    // One link is cut, leaving one root (depth 0) and one child (depth 1). The sums leave open
    // which of them becomes the root.
    EXPECT_EQ(a.GetDepth() + b.GetDepth(), 1);
    EXPECT_EQ(a.GetChildCount() + b.GetChildCount(), 1u);
    EXPECT_TRUE(log.Contains("its own ancestor"));
}

} // namespace
} // namespace Vorna
