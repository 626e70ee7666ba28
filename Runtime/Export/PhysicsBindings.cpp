/*
 * Exposes physics queries, global physics settings, rigid bodies and constant forces to scripts.
 * The three ray queries first call MakeRay, which normalises the direction or returns no ray;
 * without a ray they report no hit and do not ask the physics manager. Hits are converted with
 * ToScriptRaycastHit before a script sees them. Layer masks arrive signed and are cast to unsigned
 * for the manager. Most Rigidbody members bind straight to the component's own methods.
 */
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/PhysicsRecords.h"

// Physics, Rigidbody and ConstantForce.

namespace Vorna {
namespace {

/// The bindings answer for a direction too short to normalise themselves.
std::optional<Ray> MakeRay(const Vector3f& origin, const Vector3f& direction)
{
    const float length = Magnitude(direction);
    // Catches the zero vector and anything nearly as short, such as a length of 0.000005, before
    // the division below could produce infinities or meaningless directions.
    if (length <= 0.00001f)
        return std::nullopt;
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The ray is therefore the
    // same however long the script's vector was, and the length does not scale the distance passed
    // beside it.
    return Ray{origin, direction / length};
}

// Returns true only when something was hit, and only then is the hit record filled in.
bool Raycast(const Vector3f& origin, const Vector3f& direction, ScriptRaycastHit& hit, float distance,
             int32_t layerMask)
{
    // Cleared before anything can fail, so a script that reuses its record does not find the
    // previous collider after a miss. The other fields keep what they held.
    hit.collider = nullptr;
    const std::optional<Ray> ray = MakeRay(origin, direction);
    RaycastHit found;
    // The empty case is tested first, and the short circuit keeps *ray from being read without a
    // value. The cast keeps the mask's bits: -1 becomes 0xFFFFFFFF, with all 32 layer bits set.
    if (!ray || !GetPhysicsManager().Raycast(*ray, distance, found, static_cast<uint32_t>(layerMask)))
        return false;
    // Replaces the whole record, so on a hit nothing from the caller's earlier values remains.
    hit = ToScriptRaycastHit(found);
    return true;
}

// Answers the same question as Raycast but without a hit record, for scripts that need just yes or
// no. A direction that is too short gives false.
bool RaycastTest(const Vector3f& origin, const Vector3f& direction, float distance, int32_t layerMask)
{
    const std::optional<Ray> ray = MakeRay(origin, direction);
    return ray && GetPhysicsManager().RaycastTest(*ray, distance, static_cast<uint32_t>(layerMask));
}

// Collects every hit that the manager reports along the ray, converted for scripts.
std::vector<ScriptRaycastHit> RaycastAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                         int32_t layerMask)
{
    std::vector<ScriptRaycastHit> hits;
    const std::optional<Ray> ray = MakeRay(origin, direction);
    // The list is still empty here, so a script cannot tell a direction that is too short from a
    // ray that met nothing.
    if (!ray)
        return hits;
    // Hits are appended in the order the manager delivers them; no sorting by distance takes place
    // here.
    for (const RaycastHit& hit : GetPhysicsManager().RaycastAll(*ray, distance, static_cast<uint32_t>(layerMask)))
        hits.push_back(ToScriptRaycastHit(hit));
    return hits;
}

// Returns plain collider pointers, which carry no ownership. They need no conversion, unlike ray
// hits, and the manager's list is returned directly.
std::vector<Collider*> OverlapSphere(const Vector3f& position, float radius, int32_t layerMask)
{
    return GetPhysicsManager().OverlapSphere(position, radius, static_cast<uint32_t>(layerMask));
}

// The yes-or-no counterpart of OverlapSphere, taking the same position, radius and mask. Radius is
// passed on as given.
bool CheckSphere(const Vector3f& position, float radius, int32_t layerMask)
{
    return GetPhysicsManager().CheckSphere(position, radius, static_cast<uint32_t>(layerMask));
}

// Like CheckSphere, but the shape is described by two points and a radius.
bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, int32_t layerMask)
{
    return GetPhysicsManager().CheckCapsule(start, end, radius, static_cast<uint32_t>(layerMask));
}

// Both colliders come in as references, so this function has no null case of its own. The flag
// goes through unchanged, and the script declaration makes it true when left out.
void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore)
{
    GetPhysicsManager().IgnoreCollision(collider1, collider2, ignore);
}

// The component's method returns a structure of which scripts need only the point, so it is
// wrapped here instead of being bound directly like its neighbours.
Vector3f ClosestPointOnBounds(const Rigidbody& self, const Vector3f& position)
{
    return self.ClosestPointOnBounds(position).point;
}

void BindPhysics(ScriptApi& api)
{
    // The force and torque declarations of Rigidbody below name ForceMode.Force as their default,
    // so the enum and value names here must stay in step with those strings.
    api.Enum<ForceMode>("ForceMode")
        .Values({
            {"Force", ForceMode::Force},
            {"Impulse", ForceMode::Impulse},
            {"VelocityChange", ForceMode::VelocityChange},
            {"Acceleration", ForceMode::Acceleration},
        });
    api.Enum<RigidbodyInterpolation>("RigidbodyInterpolation")
        .Values({
            {"None", RigidbodyInterpolation::None},
            {"Interpolate", RigidbodyInterpolation::Interpolate},
            {"Extrapolate", RigidbodyInterpolation::Extrapolate},
        });

    using Settings = Through<&GetPhysicsManager>;
    // A static script class has no instance to act on, so Settings fetches the physics manager for
    // each property. The two single-ray entries are internal and take every argument, while
    // RaycastAll has defaults: leaving out the distance passes positive infinity.
    api.Class("static class Physics")
        .Members({
            Settings::Property<&PhysicsManager::GetGravity, &PhysicsManager::SetGravity>("gravity"),
            Settings::Property<&PhysicsManager::GetMinPenetrationForPenalty,
                               &PhysicsManager::SetMinPenetrationForPenalty>("minPenetrationForPenalty"),
            Settings::Property<&PhysicsManager::GetBounceThreshold, &PhysicsManager::SetBounceThreshold>(
                "bounceThreshold"),
            Settings::Property<&PhysicsManager::GetSleepVelocity, &PhysicsManager::SetSleepVelocity>("sleepVelocity"),
            Settings::Property<&PhysicsManager::GetSleepAngularVelocity, &PhysicsManager::SetSleepAngularVelocity>(
                "sleepAngularVelocity"),
            Settings::Property<&PhysicsManager::GetMaxAngularVelocity, &PhysicsManager::SetMaxAngularVelocity>(
                "maxAngularVelocity"),
            Settings::Property<&PhysicsManager::GetSolverIterationCount, &PhysicsManager::SetSolverIterationCount>(
                "solverIterationCount"),
            // Kept for old scripts: the kit has no such force.
            StaticProperty<[] { return 0.0f; }, [](float) {}>("penetrationPenaltyForce"),

            StaticMethod<&Raycast>("internal Internal_Raycast(origin, direction, out hitInfo, distance, layerMask)"),
            StaticMethod<&RaycastTest>("internal Internal_RaycastTest(origin, direction, distance, layerMask)"),
            StaticMethod<&RaycastAll>(
                "RaycastAll(origin, direction, distance = float.PositiveInfinity, layerMask = DefaultRaycastLayers)"),
            StaticMethod<&OverlapSphere>("OverlapSphere(position, radius, layerMask = DefaultRaycastLayers)"),
            StaticMethod<&CheckSphere>("CheckSphere(position, radius, layerMask = DefaultRaycastLayers)"),
            StaticMethod<&CheckCapsule>("CheckCapsule(start, end, radius, layerMask = DefaultRaycastLayers)"),
            StaticMethod<&IgnoreCollision>("IgnoreCollision(collider1, collider2, ignore = true)"),
        });

    // Solver iteration count, sleep velocity, sleep angular velocity and maximum angular velocity
    // appear both here and on Physics under the same script names. There they read and write the
    // manager; here they belong to a single body.
    api.Class("sealed class Rigidbody : Component")
        .Members({
            Property<&Rigidbody::GetVelocity, &Rigidbody::SetVelocity>("velocity"),
            Property<&Rigidbody::GetAngularVelocity, &Rigidbody::SetAngularVelocity>("angularVelocity"),
            Property<&Rigidbody::GetDrag, &Rigidbody::SetDrag>("drag"),
            Property<&Rigidbody::GetAngularDrag, &Rigidbody::SetAngularDrag>("angularDrag"),
            Property<&Rigidbody::GetMass, &Rigidbody::SetMass>("mass"),
            Method<&Rigidbody::SetDensity>("SetDensity(density)"),
            Property<&Rigidbody::GetUseGravity, &Rigidbody::SetUseGravity>("useGravity"),
            Property<&Rigidbody::GetIsKinematic, &Rigidbody::SetIsKinematic>("isKinematic"),
            Property<&Rigidbody::GetFreezeRotation, &Rigidbody::SetFreezeRotation>("freezeRotation"),
            Method<&Rigidbody::AddForce>("AddForce(force, mode = ForceMode.Force)"),
            Method<&Rigidbody::AddRelativeForce>("AddRelativeForce(force, mode = ForceMode.Force)"),
            Method<&Rigidbody::AddTorque>("AddTorque(torque, mode = ForceMode.Force)"),
            Method<&Rigidbody::AddRelativeTorque>("AddRelativeTorque(torque, mode = ForceMode.Force)"),
            Method<&Rigidbody::AddForceAtPosition>("AddForceAtPosition(force, position, mode = ForceMode.Force)"),
            Method<&Rigidbody::AddExplosionForce>("AddExplosionForce(explosionForce, explosionPosition, "
                                                  "explosionRadius, upwardsModifier = 0, mode = ForceMode.Force)"),
            Method<&ClosestPointOnBounds>("ClosestPointOnBounds(position)"),
            Method<&Rigidbody::GetRelativePointVelocity>("GetRelativePointVelocity(relativePoint)"),
            Method<&Rigidbody::GetPointVelocity>("GetPointVelocity(worldPoint)"),
            Property<&Rigidbody::GetCenterOfMass, &Rigidbody::SetCenterOfMass>("centerOfMass"),
            Property<&Rigidbody::GetWorldCenterOfMass>("worldCenterOfMass"),
            Property<&Rigidbody::GetInertiaTensorRotation, &Rigidbody::SetInertiaTensorRotation>(
                "inertiaTensorRotation"),
            Property<&Rigidbody::GetInertiaTensor, &Rigidbody::SetInertiaTensor>("inertiaTensor"),
            Property<&Rigidbody::GetDetectCollisions, &Rigidbody::SetDetectCollisions>("detectCollisions"),
            Property<&Rigidbody::GetUseConeFriction, &Rigidbody::SetUseConeFriction>("useConeFriction"),
            Property<&Rigidbody::GetPosition, &Rigidbody::SetPosition>("position"),
            Property<&Rigidbody::GetRotation, &Rigidbody::SetRotation>("rotation"),
            Method<&Rigidbody::MovePosition>("MovePosition(position)"),
            Method<&Rigidbody::MoveRotation>("MoveRotation(rotation)"),
            Property<&Rigidbody::GetInterpolation, &Rigidbody::SetInterpolation>("interpolation"),
            Method<&Rigidbody::Sleep>("Sleep()"),
            Method<&Rigidbody::IsSleeping>("IsSleeping()"),
            Method<&Rigidbody::WakeUp>("WakeUp()"),
            Property<&Rigidbody::GetSolverIterationCount, &Rigidbody::SetSolverIterationCount>("solverIterationCount"),
            Property<&Rigidbody::GetSleepVelocity, &Rigidbody::SetSleepVelocity>("sleepVelocity"),
            Property<&Rigidbody::GetSleepAngularVelocity, &Rigidbody::SetSleepAngularVelocity>("sleepAngularVelocity"),
            Property<&Rigidbody::GetMaxAngularVelocity, &Rigidbody::SetMaxAngularVelocity>("maxAngularVelocity"),
        });

    // The four vectors are bound as bare fields, so a script's write goes directly into the
    // component without passing through a setter of ConstantForce.
    api.Class("sealed class ConstantForce : Behaviour")
        .Members({
            DataMember<&ConstantForce::m_Force>("force"),
            DataMember<&ConstantForce::m_RelativeForce>("relativeForce"),
            DataMember<&ConstantForce::m_Torque>("torque"),
            DataMember<&ConstantForce::m_RelativeTorque>("relativeTorque"),
        });
}

// Constructed during static initialisation, this object hands BindPhysics to the binding system;
// nothing else in this file refers to that function.
const BindingGroup kGroup(BindPhysics);

} // namespace
} // namespace Vorna
