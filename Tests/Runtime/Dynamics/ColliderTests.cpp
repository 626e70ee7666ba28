/*
 * Checks how colliders, physic materials and the physics manager turn their settings into shapes
 * and materials of the physics scene, and how these follow later changes. Tests change a component
 * or its transform and read the result from the shape, the scene or a raycast, or step the
 * simulation and see where bodies end up. Stored data goes in through `ReadStored`, which does not
 * finish a load: tests that need the after-load work call `OnAfterLoad` themselves. Material 0 of
 * the scene is the default that several material tests compare with.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Tests/Runtime/Dynamics/PhysicsFixture.h"
#include "Tools/DataBuilder/Field.h"

#include <algorithm>
#include <limits>

namespace Vorna {
namespace {

using ColliderTests = PhysicsFixture;

// The scale is set before the collider is attached, so the first shape is already made with it.
template <class T> T& MakeCollider(const Vector3f& scale = Vector3f::kOne)
{
    GameObject& gameObject = MakeGameObject<Transform>();
    gameObject.QueryComponent<Transform>()->SetLocalScale(scale);
    return AttachComponent<T>(gameObject);
}

/// Reads `stored` into the object, as the loader reads data of another layout. What it lacks, the object keeps; a
/// reference to an object in memory stays one.
void ReadStored(Object& object, const Field& stored)
{
    std::vector<uint8_t> bytes;
    VectorCacher cacher(bytes);
    BlockCacheWriter writer(cacher);
    // A reference to an object in memory is held as an instance ID, which is written as the file
    // ID; any other target is written as 0.
    stored.Write(writer, {.resolve = [](const Field::Target& target) {
                     const int32_t* instanceID = std::get_if<int32_t>(&target);
                     return FileReference{.fileID = instanceID ? *instanceID : 0};
                 }});
    // The writer is ended before the reader is made, because the reader takes its size from
    // `bytes`.
    writer.End();
    const TypeTree tree = stored.BuildTypeTree();
    SafeBinaryRead reader(tree, cacher, {.size = std::ssize(bytes)});
    object.ReadSafe(reader);
}

TEST_F(ColliderTests, DimensionsFollowTheScaleAsEachKindAsks)
{
    // The largest scale by magnitude counts: 3 times the default radius of 0.5 is 1.5. With a
    // scale of zero the radius stops at the minimum instead of vanishing.
    auto& sphere = MakeCollider<SphereCollider>({1, -3, 2});
    EXPECT_FLOAT_EQ(sphere.GetShape()->GetRadius(), 1.5f);
    sphere.GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f::kZero);
    EXPECT_FLOAT_EQ(sphere.GetShape()->GetRadius(), kMinimumColliderSize);

    // The capsule takes its height from Y and its radius from X whatever its direction.
    auto& capsule = MakeCollider<CapsuleCollider>({2, 1, 1});
    // The radius is 0.5 * 2 = 1 and the height 4 * 1 - 2 * 1 = 2; scaled along its own direction,
    // X, the height would be 8 - 2 = 6. At a height of 1.5 the caps alone are taller, 1.5 - 2 is
    // negative, and the minimum takes its place.
    capsule.SetDirection(0);
    capsule.SetHeight(4);
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetRadius(), 1);
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetHeight(), 2);
    capsule.SetHeight(1.5f);
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetHeight(), kMinimumColliderSize);

    // Half the size times the magnitude of the scale: 1 * 2 / 2, 2 * 1 / 2 and 3 * 0 / 2. A box
    // may be flat, so no minimum applies as it does for the sphere.
    auto& box = MakeCollider<BoxCollider>({-2, 1, 0});
    box.SetSize({1, 2, 3});
    EXPECT_EQ(box.GetShape()->GetHalfExtents(), Vector3f(1, 1, 0));
}

TEST_F(ColliderTests, ACapsulesSegmentFollowsANewRadius)
{
    auto& capsule = MakeCollider<CapsuleCollider>();
    // With the default radius of 0.5 the segment is 4 - 1 = 3 at this point. The radius is changed
    // last, so the test fails if `SetRadius` leaves the height of the shape as it was.
    capsule.SetHeight(4);
    capsule.SetRadius(1);
    // The segment between the caps is the height less both caps.
    EXPECT_FLOAT_EQ(capsule.GetShape()->GetHeight(), 2);
}

TEST_F(ColliderTests, ABoxOfAnotherVersionStoredItsHalfSize)
{
    // Versions on both sides of 2 are read alike: the stored half size (0.5, 1, 2) doubles to (1,
    // 2, 4).
    for (const int32_t version : {0, 1, 3}) {
        auto& box = MakeCollider<BoxCollider>();
        Field stored = Field::FromObject(box);
        // The references stay as they are.
        stored.RemoveField("m_GameObject").RemoveField("m_Material");
        stored.SetVersion(version).RemoveField("m_Size").AddField({"m_Extents", Vector3f(0.5f, 1, 2)});
        ReadStored(box, stored);
        EXPECT_EQ(box.GetSize(), Vector3f(1, 2, 4)) << "version " << version;
    }
}

TEST_F(ColliderTests, AnInactiveChildGetsNoShapeWhenItsBodyWakes)
{
    GameObject& body = MakeBody("Body", {0, 0, 0});
    GameObject& child = MakeBox("Child", {3, 0, 0}, Vector3f::kOne, &body);
    // Switched off on its own first, the child has to stay inactive when the body alone is
    // switched on again.
    child.Deactivate();
    body.Deactivate();
    body.Activate();
    EXPECT_EQ(child.QueryComponent<BoxCollider>()->GetShape(), nullptr);
    EXPECT_FALSE(manager.CheckSphere({3, 0, 0}, 0.1f, ~0u));
}

TEST_F(ColliderTests, ARaycastColliderMovesWithItsLength)
{
    auto& ray = MakeCollider<RaycastCollider>();
    ray.SetCenter({0, 1, 0});
    ray.SetLength(4);
    // From the centre down four units: the middle lies two below it.
    EXPECT_NEAR(ray.GetShape()->GetGlobalPose().position.y, -1, 1e-5f);
    EXPECT_FLOAT_EQ(ray.GetShape()->GetHeight(), 4);
    EXPECT_FLOAT_EQ(ray.GetShape()->GetRadius(), kMinimumColliderSize);
}

TEST_F(ColliderTests, ARaycastColliderHoldsABodyUp)
{
    MakeBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& body = MakeGameObject<Transform>("Wheel");
    body.QueryComponent<Transform>()->SetPosition({0, 2, 0});
    // The ray ends one unit below the body's origin, so the body comes to rest at y = 1. Rotation
    // is frozen because a body on such a thin support could topple.
    AttachComponent<RaycastCollider>(body).SetLength(1);
    AttachComponent<Rigidbody>(body).SetFreezeRotation(true);
    Step(100);
    EXPECT_NEAR(PositionOf(body).y, 1, 0.05f);
}

TEST_F(ColliderTests, StaticCollidersTakeTheContactGroupOfTheirScripts)
{
    auto& box = MakeCollider<BoxCollider>();
    const PhysicsActor& actor = box.GetShape()->GetActor();
    // Stay outranks enter and exit: both together give group 2, enter and exit alone give 1, and
    // no callback gives 0.
    box.CallbackMaskChanged(CallbackMask::CollisionStay | CallbackMask::CollisionEnterOrExit);
    EXPECT_EQ(actor.GetContactGroup(), 2);
    box.CallbackMaskChanged(CallbackMask::CollisionEnterOrExit);
    EXPECT_EQ(actor.GetContactGroup(), 1);
    box.CallbackMaskChanged(CallbackMask::None);
    EXPECT_EQ(actor.GetContactGroup(), 0);
}

TEST_F(ColliderTests, TriggersAreSeenByRaysOnlyWhenTheSettingsSaySo)
{
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    for (const bool hitsTriggers : {true, false}) {
        Field settings = Field::FromObject(manager);
        // With the field left out, the manager keeps the default material it has.
        settings.RemoveField("m_DefaultMaterial").Set("m_RaycastsHitTriggers", hitsTriggers);
        ReadStored(manager, settings);
        auto& trigger = MakeCollider<BoxCollider>();
        trigger.SetIsTrigger(true);
        // The setting counts when the shape is made.
        trigger.Create();
        RaycastHit hit;
        EXPECT_EQ(manager.Raycast(down, kInfinity, hit, ~0u), hitsTriggers);
        // A miss has to leave the collider null.
        EXPECT_EQ(hit.collider, hitsTriggers ? &trigger : nullptr);
        // Left in place, the first trigger, made while rays could hit it, would still answer the
        // ray of the second pass.
        DestroyObject(&trigger.GetGameObject());
    }
}

TEST_F(ColliderTests, ATriggerLeavesTheMassPropertiesAndASolidColliderMovesThem)
{
    GameObject& body = MakeBody("Body", {0, 0, 0});
    Rigidbody& rigidbody = *body.QueryComponent<Rigidbody>();
    rigidbody.SetCenterOfMass({1, 0, 0});
    GameObject& child = MakeGameObject<Transform>("Child");
    child.QueryComponent<Transform>()->SetParent(body.QueryComponent<Transform>());
    child.QueryComponent<Transform>()->SetPosition({4, 0, 0});
    // Inactive while the collider is attached and marked as a trigger. Otherwise a solid shape
    // would be made first and would replace the centre of mass set above.
    child.Deactivate();
    auto& extra = AttachComponent<BoxCollider>(child);
    extra.SetIsTrigger(true);
    child.Activate();
    EXPECT_EQ(extra.GetAttachedRigidbody(), &rigidbody);
    EXPECT_NEAR(rigidbody.GetCenterOfMass().x, 1, 1e-5f);

    // Made solid, it replaces the scripted centre with that of the shapes, each of half the mass; the total stays.
    extra.SetIsTrigger(false);
    extra.Create();
    // Two boxes of equal size at x = 0 and x = 4 have their common centre at (0 + 4) / 2 = 2.
    EXPECT_NEAR(rigidbody.GetCenterOfMass().x, 2, 1e-5f);
    EXPECT_FLOAT_EQ(rigidbody.GetMass(), 1);
}

TEST_F(ColliderTests, RaycastAllHitsEachShapeOnceAndEachCallReplacesTheList)
{
    // A body of two boxes, and a box of its own.
    GameObject& body = MakeBody("Body", {0, 0, 0});
    GameObject& second = MakeBox("Second", {0, 2, 0}, Vector3f::kOne, &body);
    GameObject& apart = MakeBox("Apart", {0, 4, 0});
    const Ray down{{0, 10, 0}, {0, -1, 0}};
    std::vector<const Collider*> hit;
    for (const RaycastHit& h : manager.RaycastAll(down, kInfinity, ~0u))
        hit.push_back(h.collider);
    // Both lists are sorted by address, so the test does not depend on the order in which the hits
    // come.
    std::ranges::sort(hit);
    std::vector<const Collider*> expected{body.QueryComponent<BoxCollider>(), second.QueryComponent<BoxCollider>(),
                                          apart.QueryComponent<BoxCollider>()};
    std::ranges::sort(expected);
    EXPECT_EQ(hit, expected);

    // Seven units reach down to y = 3: the top of Apart at 4.5 lies within, that of Second at 2.5
    // does not. A size of 1 also shows that the three earlier hits are gone.
    const std::vector<RaycastHit>& again = manager.RaycastAll(down, 7, ~0u);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].collider, apart.QueryComponent<BoxCollider>());
}

TEST_F(ColliderTests, IgnoredPairsNeedLiveShapesAndEndWithThem)
{
    LogCapture log;
    GameObject& a = MakeBox("A", {0, 0, 0});
    GameObject& b = MakeBody("B", {0, 3, 0});
    auto& first = *a.QueryComponent<BoxCollider>();
    auto& second = *b.QueryComponent<BoxCollider>();
    // While the pair is ignored, B drops through A, which has no body and stays at the origin.
    manager.IgnoreCollision(first, second, true);
    Step(50);
    EXPECT_LT(PositionOf(b).y, 0);

    // Made anew, the shapes collide again.
    b.Deactivate();
    // Moved while inactive, so the new shape starts above A again. B then comes to rest at 0.5 +
    // 0.5 = 1.
    b.QueryComponent<Transform>()->SetPosition({0, 3, 0});
    b.Activate();
    Step(50);
    EXPECT_NEAR(PositionOf(b).y, 1, 0.05f);

    // Deactivating A takes its shape away, so there is no pair of shapes left to mark and the call
    // logs a failure instead.
    a.Deactivate();
    manager.IgnoreCollision(first, second, true);
    EXPECT_TRUE(log.Contains("Ignore collision failed. Both colliders need to be activated"));
}

TEST_F(ColliderTests, AMaterialWaitsForItsAfterLoadCallBeforeItJoinsTheScene)
{
    // As the loader thread would make it: no kit material until after-load, on the main thread.
    PhysicMaterial& material = *CreateObject<PhysicMaterial>(ObjectCreationMode::CreateUnregistered);
    const PhysicsMaterialDescription untouched = GetPhysicsScene()->GetMaterial(3);
    // Index 3 reads the same as material 0 before the material joins the scene, and the setter
    // below must leave it so.
    EXPECT_EQ(GetPhysicsScene()->GetMaterial(3), GetPhysicsScene()->GetMaterial(0));
    material.SetStaticFriction(0.7f);
    EXPECT_EQ(GetPhysicsScene()->GetMaterial(3), untouched);
    // The friction set earlier is kept in the object and reaches the scene with this call.
    material.OnAfterLoad(LoadMode::Default);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(material.GetMaterialIndex()).staticFriction, 0.7f);
    DeleteObjectInternal(&material);
}

TEST_F(ColliderTests, AColliderWhoseMaterialIsDeletedUsesTheDefault)
{
    PhysicMaterial& ice = MakeObject<PhysicMaterial>();
    auto& box = MakeCollider<BoxCollider>();
    box.SetMaterial(&ice);
    const uint16_t index = box.GetShape()->GetMaterialIndex();
    // Checked here so that the 0 read at the end proves that the shape has switched materials.
    EXPECT_NE(index, 0);
    DestroyObject(&ice);
    // The next material takes the freed index; the collider keeps to the default all the same.
    EXPECT_EQ(MakeObject<PhysicMaterial>().GetMaterialIndex(), index);
    EXPECT_EQ(box.GetShape()->GetMaterialIndex(), 0);
}

TEST_F(ColliderTests, AnisotropyNeedsAFrictionDirectionOfSomeLength)
{
    PhysicMaterial& material = MakeObject<PhysicMaterial>();
    // A direction this short does not count as one, so the anisotropic flag stays off.
    material.SetFrictionDirection2({0.05f, 0, 0});
    EXPECT_EQ(material.GetDescription().flags & MaterialFlags::Anisotropic, MaterialFlags::None);
    material.SetFrictionDirection2({0, 0, 2});
    // The scene gets the direction at unit length, while the getter gives back the vector as it
    // was set.
    EXPECT_EQ(material.GetDescription().anisotropyDirection, Vector3f(0, 0, 1));
    EXPECT_EQ(material.GetFrictionDirection2(), Vector3f(0, 0, 2));
    // The setter keeps the number as given.
    material.SetFrictionCombine(7);
    EXPECT_EQ(material.GetFrictionCombine(), 7);
}

TEST_F(ColliderTests, AMaterialKeepsNoValueThatTheSceneRefused)
{
    LogCapture log;
    PhysicMaterial& material = MakeObject<PhysicMaterial>();
    material.SetDynamicFriction(0.3f);
    // The material has to be left with 0.3, the last accepted value, and not with the rejected
    // NaN.
    material.SetDynamicFriction(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(log.Contains("a friction must be finite"));
    EXPECT_FLOAT_EQ(material.GetDynamicFriction(), 0.3f);
    // Nor does the refused value keep later changes out.
    material.SetStaticFriction(0.7f);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(material.GetMaterialIndex()).staticFriction, 0.7f);
}

TEST_F(ColliderTests, TheDefaultMaterialIsMirroredIntoMaterialZero)
{
    PhysicMaterial& material = MakeObject<PhysicMaterial>();
    auto& box = MakeCollider<BoxCollider>();
    // Null asks for a copy of the default material. Handing that copy back for the same collider
    // returns it unchanged, so repeated calls do not pile up copies of copies; another material
    // gives a new copy named after it.
    PhysicMaterial* copy = GetInstantiatedPhysicMaterial(nullptr, box);
    EXPECT_EQ(copy->GetName(), "Default (Instance)");
    EXPECT_FLOAT_EQ(copy->GetStaticFriction(), 0.4f);
    EXPECT_EQ(GetInstantiatedPhysicMaterial(copy, box), copy);
    material.SetName("Ice");
    EXPECT_EQ(GetInstantiatedPhysicMaterial(&material, box)->GetName(), "Ice (Instance)");
}

TEST_F(ColliderTests, TheDefaultMaterialFallsBackToTheBuiltInValuesWhenDestroyed)
{
    auto* ice = &MakeObject<PhysicMaterial>();
    const int32_t iceID = ice->GetInstanceID();
    ice->SetDynamicFriction(0.05f);
    // The reference is written by instance ID, as `ReadStored` resolves it, and `OnAfterLoad` then
    // makes the material the default.
    ReadStored(manager, Field::FromObject(manager).Set("m_DefaultMaterial", PPtr<PhysicMaterial>(ice)));
    manager.OnAfterLoad(LoadMode::Default);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(0).dynamicFriction, 0.05f);
    // Later changes to the default material have to reach material 0 as well, with no further call
    // on the manager.
    ice->SetDynamicFriction(0.1f);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(0).dynamicFriction, 0.1f);

    DestroyObject(ice);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(0).dynamicFriction, 0.6f);
    // Materials made afterwards, at whatever address, leave the built-in default alone.
    for (int i = 0; i < 4; ++i)
        MakeObject<PhysicMaterial>().SetDynamicFriction(0.9f);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(0).dynamicFriction, 0.6f);

    // The stored material loaded again, under its id, is the default once more.
    auto& reloaded = *static_cast<PhysicMaterial*>(CreateObjectFromClassID(PhysicMaterial::kClassID, iceID));
    ReadStored(reloaded, Field::FromObject(reloaded).Set("dynamicFriction", 0.2f));
    reloaded.OnAfterLoad(LoadMode::Default);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(0).dynamicFriction, 0.2f);
    DestroyObject(&reloaded);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(0).dynamicFriction, 0.6f);
}

TEST_F(ColliderTests, AnEmptySceneIsMadeAnewAndKeepsEveryMaterial)
{
    PhysicMaterial& material = MakeObject<PhysicMaterial>();
    material.SetBouncyness(0.75f);
    // A mark that only the old scene has.
    GetPhysicsScene()->SetGravity({1, 2, 3});
    GameObject& kept = MakeBody("Kept", {0, 0, 0});
    // Kept is still in the scene, so this call has to leave the scene alone and the mark survives.
    manager.RecreateSceneIfEmpty();
    EXPECT_EQ(GetPhysicsScene()->GetGravity(), Vector3f(1, 2, 3));

    DestroyObject(&kept);
    manager.RecreateSceneIfEmpty();
    // A new scene takes its gravity from the manager, so the mark, set on the old scene alone, is
    // gone.
    EXPECT_EQ(GetPhysicsScene()->GetGravity(), manager.GetGravity());
    // The material's index has to lead to its own values in the new scene too, not to those of the
    // default.
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(material.GetMaterialIndex()).restitution, 0.75f);
    // The layer rule and the built-in materials come back too.
    EXPECT_FALSE(GetPhysicsScene()->GetGroupCollision(3, 3));
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetMaterial(0).staticFriction, 0.6f);
}

TEST_F(ColliderTests, ABodyBelowABodyEndsEachStepAtItsOwnPose)
{
    GameObject& parent = MakeBody("Parent", {0, 0, 0});
    parent.QueryComponent<Rigidbody>()->SetUseGravity(false);
    parent.QueryComponent<Rigidbody>()->SetVelocity({1, 0, 0});
    GameObject& child = MakeBody("Child", {0, 5, 0}, Vector3f::kOne, &parent);
    // The parent drifts along X while the child falls by itself. If the parent's movement were
    // added to the child's transform after the child's pose had been written, the transform and
    // the rigidbody would part.
    Step(10);
    EXPECT_NEAR(PositionOf(child).x, child.QueryComponent<Rigidbody>()->GetPosition().x, 1e-5f);
    EXPECT_NEAR(PositionOf(child).y, child.QueryComponent<Rigidbody>()->GetPosition().y, 1e-5f);
}

TEST_F(ColliderTests, AnInfinitePoseIsRefusedAndTheShapeKeepsItsPlace)
{
    LogCapture log;
    GameObject& body = MakeBody("Body", {0, 0, 0});
    GameObject& child = MakeBox("Child", {1, 0, 0}, Vector3f::kOne, &body);
    child.QueryComponent<Transform>()->SetLocalPosition({std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_TRUE(log.Contains("Invalid parameter because it was infinity or nan."));
    // Read from the shape as its offset from the body: it is still the last finite value, 1.
    EXPECT_FLOAT_EQ(child.QueryComponent<BoxCollider>()->GetShape()->GetLocalPose().position.x, 1);
}

} // namespace
} // namespace Vorna
