/*
 * Composes a physics level in memory and writes it twice as fuzzer input, with the default file
 * options and without type trees. AddLevel fills the file with colliders, bodies and joints, and
 * AddMeshes adds mesh colliders to the same file. Both link objects by stored references, so
 * whatever is referred to is added before the object that refers to it. WriteLevels stops at the
 * first file that cannot be written, and RunSeedProgram reports that as the exit code.
 */
#include "Runtime/BaseClasses/ClassID.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Fuzz/SampleSeeds/SampleSeeds.h"
#include "Tests/Fuzz/SerializedFile/HeadlessEngine.h"
#include "Tools/DataBuilder/GameData.h"

namespace Vorna {
namespace {

namespace fs = std::filesystem;

/// A level with a body of each collider kind falling on a floor, a trigger, a constant force and a material.
void AddLevel(DataFile& file)
{
    const StoredReference ice = file.Add(ClassID::PhysicMaterial)
                                    .Set("m_Name", "Ice")
                                    .Set("dynamicFriction", 0.05f)
                                    .Set("frictionDirection2", Vector3f(0, 0, 2));
    const StoredGameObject floor = file.AddGameObject("Floor", {.position = {0, -0.5f, 0}});
    floor.object.Set("m_IsActive", true);
    floor.AddComponent(ClassID::BoxCollider).Set("m_Size", Vector3f(20, 1, 20)).Set("m_Material", ice);

    const StoredGameObject body = file.AddGameObject("Body", {.position = {0, 2, 0}});
    body.object.Set("m_IsActive", true);
    body.AddComponent(ClassID::Rigidbody).Set("m_Mass", 2.0f).Set("m_Interpolate", uint8_t{1});
    body.AddComponent(ClassID::BoxCollider);
    body.AddComponent(ClassID::ConstantForce).Set("m_Torque", Vector3f(0, 1, 0));
    // Arm has three colliders but no Rigidbody of its own; the one above it is Body's. Its
    // position is relative to Body, which puts it at (0, 2, 0) + (1, 0, 0) = (1, 2, 0).
    const StoredGameObject arm = body.AddChild("Arm", {.position = {1, 0, 0}});
    arm.object.Set("m_IsActive", true);
    arm.AddComponent(ClassID::SphereCollider).Set("m_Radius", 0.3f);
    arm.AddComponent(ClassID::CapsuleCollider).Set("m_Direction", 2);
    arm.AddComponent(ClassID::RaycastCollider).Set("m_Length", 1.0f);

    const StoredGameObject zone = file.AddGameObject("Zone", {.position = {0, 0.5f, 0}});
    zone.object.Set("m_IsActive", true);
    // Body starts inside this trigger: its centre is 2 - 0.5 = 1.5 above the centre of the sphere,
    // whose radius is 2.
    zone.AddComponent(ClassID::SphereCollider).Set("m_IsTrigger", true).Set("m_Radius", 2.0f);
    const StoredGameObject wheel = file.AddGameObject("Wheel", {.position = {3, 2, 0}});
    wheel.object.Set("m_IsActive", true);
    // Despite its name this object is a kinematic capsule; the WheelCollider of the level is on
    // Tyre, below Cart's Rigidbody.
    wheel.AddComponent(ClassID::Rigidbody).Set("m_IsKinematic", true);
    wheel.AddComponent(ClassID::CapsuleCollider);

    const StoredGameObject cart = file.AddGameObject("Cart", {.position = {-3, 1, 0}});
    cart.object.Set("m_IsActive", true);
    cart.AddComponent(ClassID::Rigidbody).Set("m_Mass", 10.0f);
    cart.AddComponent(ClassID::BoxCollider).Set("m_Size", Vector3f(1, 0.2f, 2));
    const StoredGameObject tyre = cart.AddChild("Tyre", {.position = {0, 0, 0.8f}});
    tyre.object.Set("m_IsActive", true);
    tyre.AddComponent(ClassID::WheelCollider)
        .Set("m_Radius", 0.3f)
        .Set("m_SuspensionDistance", 0.2f)
        .Set("m_Mass", 1.0f);

    const StoredGameObject walker = file.AddGameObject("Walker", {.position = {0, 1, 3}});
    walker.object.Set("m_IsActive", true);
    walker.AddComponent(ClassID::CharacterController).Set("m_StepOffset", 0.4f).Set("m_SlopeLimit", 50.0f);

    // A chain of one joint of each kind, hanging from the world, with limits, drives and break limits set.
    StoredReference previous;
    // The links hang 0.6 apart, at y = 4, 3.4, 2.8, 2.2 and 1.6. In the first pass `previous` is
    // still an empty reference, so the hinge is connected to no body.
    for (int32_t i = 0; const ClassID kind : {ClassID::HingeJoint, ClassID::FixedJoint, ClassID::SpringJoint,
                                              ClassID::CharacterJoint, ClassID::ConfigurableJoint}) {
        const StoredGameObject link =
            file.AddGameObject("Link", {.position = {-3, 4 - 0.6f * static_cast<float>(i++), 0}});
        link.object.Set("m_IsActive", true);
        // This reference is used again at the end of the pass, after more components have been
        // added, so stored objects must stay where they are while the file grows.
        const StoredObject& linkBody = link.AddComponent(ClassID::Rigidbody);
        link.AddComponent(ClassID::SphereCollider).Set("m_Radius", 0.2f);
        StoredObject& joint = link.AddComponent(kind)
                                  .Set("m_ConnectedBody", previous)
                                  .Set("m_BreakTorque", 40.0f)
                                  .Set("m_BreakForce", 400.0f);
        // An anchor 0.3 up is half of the 0.6 between links, so it lies midway between this link
        // and the one above. The fixed joint gets no anchor.
        if (kind != ClassID::FixedJoint)
            joint.Set("m_Anchor", Vector3f(0, 0.3f, 0));
        if (kind == ClassID::HingeJoint)
            joint.Set("m_UseLimits", true).Set("m_Limits.min", -30.0f).Set("m_Limits.max", 45.0f);
        if (kind == ClassID::CharacterJoint)
            joint.Set("m_Swing1Limit.limit", 100.0f).Set("m_Swing2Limit.limit", 30.0f);
        if (kind == ClassID::ConfigurableJoint)
            joint.Set("m_XMotion", 0)
                .Set("m_YMotion", 1)
                .Set("m_ZMotion", 0)
                .Set("m_LinearLimit.limit", 0.2f)
                .Set("m_AngularXMotion", 1)
                .Set("m_LowAngularXLimit.limit", -20.0f)
                .Set("m_RotationDriveMode", 1)
                .Set("m_SlerpDrive.mode", 1)
                .Set("m_SlerpDrive.positionSpring", 5.0f)
                .Set("m_SlerpDrive.maximumForce", 10.0f)
                .Set("m_ProjectionMode", 1)
                .Set("m_ProjectionDistance", 0.1f)
                .Set("m_ProjectionAngle", 5.0f);
        // Has to come after the joint is set up; any earlier and the joint would be connected to
        // the body of its own link.
        previous = linkBody;
    }
}

/// A ramp of mesh collision data under a body of a convex mesh collider: the mutations damage its triangles and counts.
void AddMeshes(DataFile& file)
{
    // Made through a live Mesh and then kept in its stored form. The twelve indices make four
    // triangles over five vertices, so an index must stay within 0 to 4.
    StoredObject& wedge = file.Add<Mesh>([](Mesh& mesh) {
        mesh.SetVertices(std::vector<Vector3f>{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {2, 1, 2}, {0, 1, 2}});
        mesh.SetTriangles(std::vector<uint32_t>{0, 2, 1, 1, 2, 3, 2, 4, 3, 0, 4, 2});
    });
    wedge.Set("m_MeshUsageFlags", 6);
    // Scaled by 3 in x and z, the 2 by 2 wedge spans x from -4 to 2 and z from 0 to 6. Rock uses
    // the same mesh unscaled and convex, and starts above that area at x from -3 to -1 and z from
    // 1 to 3.
    const StoredGameObject ramp = file.AddGameObject("Ramp", {.position = {-4, 0, 0}, .scale = {3, 1, 3}});
    ramp.object.Set("m_IsActive", true);
    ramp.AddComponent(ClassID::MeshCollider).Set("m_Mesh", wedge).Set("m_SmoothSphereCollisions", true);
    const StoredGameObject rock = file.AddGameObject("Rock", {.position = {-3, 3, 1}});
    rock.object.Set("m_IsActive", true);
    rock.AddComponent(ClassID::Rigidbody);
    rock.AddComponent(ClassID::MeshCollider).Set("m_Mesh", wedge).Set("m_Convex", true);
}

bool WriteLevels(const fs::path& corpus)
{
    // Started before the levels are composed and kept until they are written, since AddMeshes
    // works on a live Mesh.
    const HeadlessEngine engine;
    int formNumber = 0;
    for (const FileOptions& form : {FileOptions{}, FileOptions{.hasTypeTrees = false}}) {
        GameData game;
        DataFile& file = game.AddFile("Physics-" + std::to_string(formNumber++));
        AddLevel(file);
        AddMeshes(file);
        if (!game.Write(corpus.string(), form))
            return false;
    }
    return true;
}

} // namespace
} // namespace Vorna

int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    return RunSeedProgram(argumentCount, arguments, WriteLevels);
}
