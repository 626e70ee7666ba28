/*
 * Drives one Bullet rigid body whose compound shape holds the actor's shapes, for static,
 * kinematic and simulated actors alike. Bullet places a body by its centre of mass while callers
 * speak of the actor's own pose, so m_MassPose is multiplied in on the way to Bullet and its
 * inverse on the way back. Setters keep their values in members, and ApplyMassToBody, ApplyGravity
 * and PrepareStep carry them over to the body. Around a simulation step, PrepareStep must run
 * before it and FinishStep after it. Collision filtering is fixed when the body enters the world,
 * so changes that affect it take the actor out and put it back.
 */
#include "Platform/PhysicsKit/BulletObjects.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

// Ties the wake counter to Bullet's deactivation time, which counts up while a body is slow: the
// time is this value minus the counter.
constexpr float kRestBeforeSleep = 0.4f;
// Bullet solves points that are still apart, which eats into a bounce; ours wait until the shapes touch.
constexpr float kContactProcessingThreshold = 0.005f;

// True when at least one of the wanted bits is set, not only when all of them are; a combined mask
// therefore matches on a single bit.
bool Has(BodyFlags flags, BodyFlags wanted)
{
    return (flags & wanted) != BodyFlags::None;
}

} // namespace

// Builds the body outside the world; AddToWorld puts it in. A description without a body makes a
// static actor.
BulletActor::BulletActor(BulletScene& scene, const PhysicsActorDescription& description, uint64_t serial)
    : m_Scene(scene),
      m_Serial(serial),
      m_UserData(description.userData),
      m_Dynamic(description.body != nullptr),
      m_Compound(std::make_unique<btCompoundShape>(true, 0)),
      m_ContactGroup(description.contactGroup),
      m_ChangedInPass(scene.GetTriggerPassCount())
{
    // The body starts with no mass and no motion state; ApplyMassToBody sets the real mass once
    // the members are filled.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Compound.get(), btVector3(0, 0, 0));
    info.m_friction = 0;
    info.m_restitution = 0;
    m_Body = std::make_unique<btRigidBody>(info);
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(0);
    // Bullet's own damping stays at zero because PrepareStep applies the actor's damping itself;
    // setting both would slow the body twice.
    m_Body->setDamping(0, 0);
    m_Body->setContactProcessingThreshold(kContactProcessingThreshold);
    // Friction and bounce come from the material table, through the solver.
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);

    if (const PhysicsBodyDescription* body = description.body) {
        m_Mass = body->mass;
        m_Inertia = body->massSpaceInertia;
        m_MassPose = {body->massLocalPose.position, Normalize(body->massLocalPose.rotation)};
        m_LinearDamping = body->linearDamping;
        m_AngularDamping = body->angularDamping;
        m_MaxAngularVelocity = body->maxAngularVelocity;
        m_SleepLinearVelocity = body->sleepLinearVelocity;
        m_SleepAngularVelocity = body->sleepAngularVelocity;
        m_SolverIterationCount = std::max(body->solverIterationCount, 1u);
        m_BodyFlags = body->flags;
    } else {
        m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    // Mass, mass pose and flags must be in the members by now: this call reads the mass and flags,
    // and the transform below is built from the mass pose.
    ApplyMassToBody();
    SetBodyTransform(ToBullet(Multiply(description.globalPose, m_MassPose)), true);
    if (const PhysicsBodyDescription* body = description.body) {
        if (!IsKinematic()) {
            m_Body->setLinearVelocity(ToBullet(body->linearVelocity));
            m_Body->setAngularVelocity(ToBullet(body->angularVelocity));
        }
        // A kinematic body takes neither the described velocities nor the sleeping state, and
        // WakeUp returns at once for it.
        if (body->sleeping && !IsKinematic())
            m_Body->setActivationState(ISLAND_SLEEPING);
        else
            WakeUp(body->wakeCounter);
    }
}

// Leaves the world first, while Bullet can still reach a live body. The shapes then go explicitly,
// while the compound and body they were attached to still exist.
BulletActor::~BulletActor()
{
    RemoveFromWorld();
    m_ShapeList.clear();
    m_Shapes.clear();
}

PhysicsScene& BulletActor::GetScene() const
{
    return m_Scene;
}

// Does nothing without a world or when already in it, so a second call cannot add the body twice.
void BulletActor::AddToWorld()
{
    btDiscreteDynamicsWorld* world = m_Scene.GetWorld();
    if (!world || m_InWorld)
        return;
    m_InWorld = true;
    MarkChanged();
    const bool moving = IsSimulatedBody();
    // Static and kinematic bodies share the static group and mask that group out, so they never
    // pair with each other, only with moving bodies.
    int group = moving ? btBroadphaseProxy::DefaultFilter : btBroadphaseProxy::StaticFilter;
    int mask = moving ? btBroadphaseProxy::AllFilter : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    // An empty mask fails Bullet's two-way filter test against every other object, yet the body
    // stays in the world and goes on moving.
    if ((m_ActorFlags & ActorFlags::DisableCollision) != ActorFlags::None)
        mask = 0;
    world->addRigidBody(m_Body.get(), group, mask);
    // Bullet puts a body with no mass to sleep as it is added, so a kinematic one has its state
    // forced afterwards.
    if (IsKinematic())
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
    // Must follow addRigidBody, which may hand the body the world's gravity.
    if (Has(m_BodyFlags, BodyFlags::DisableGravity) || !moving)
        m_Body->setGravity(btVector3(0, 0, 0));
    for (const std::unique_ptr<BulletShape>& shape : m_Shapes) {
        // Triggers are collision objects of their own, not children of the compound. They are
        // posed before they are added, so that they enter the broadphase at the right place, and
        // their mask of 0 lets no pair form by the filter test.
        if (btCollisionObject* trigger = shape->GetTriggerObject()) {
            shape->UpdateTriggerPose();
            world->addCollisionObject(trigger, btBroadphaseProxy::SensorTrigger, 0);
        }
    }
}

void BulletActor::RemoveFromWorld()
{
    btDiscreteDynamicsWorld* world = m_Scene.GetWorld();
    if (!world || !m_InWorld)
        return;
    m_InWorld = false;
    MarkChanged();
    // A trigger without a broadphase handle is not in the world, so there is nothing to remove for
    // it.
    for (const std::unique_ptr<BulletShape>& shape : m_Shapes)
        if (btCollisionObject* trigger = shape->GetTriggerObject(); trigger && trigger->getBroadphaseHandle())
            world->removeCollisionObject(trigger);
    world->removeRigidBody(m_Body.get());
}

// Checks the description for its kind and returns null after a refusal, before anything is built
// or stored. The actor owns the shape; the returned pointer is for use until ReleaseShape or the
// actor's end.
PhysicsShape* BulletActor::CreateShape(const PhysicsShapeDescription& description)
{
    const Guard& guard = m_Scene.GetGuard();
    if (!guard.Finite(description.localPose, "a shape's local pose"))
        return nullptr;
    switch (description.kind) {
    case ShapeKind::Box:
        // Testing the smallest extent covers all three: (1, 2, -0.5) fails on -0.5, while a zero
        // extent passes.
        if (!guard.Finite(description.halfExtents, "half extents") ||
            !guard.NotNegative(
                std::min({description.halfExtents.x, description.halfExtents.y, description.halfExtents.z}),
                "half extents"))
            return nullptr;
        break;
    case ShapeKind::Capsule:
        if (!guard.NotNegative(description.height, "a capsule's height"))
            return nullptr;
        // A capsule also needs its radius checked, which the sphere case does.
        [[fallthrough]];
    case ShapeKind::Sphere:
        if (!guard.NotNegative(description.radius, "a radius"))
            return nullptr;
        break;
    case ShapeKind::ConvexMesh:
        if (!description.convexMesh) {
            guard.Refuse("a convex shape needs its mesh");
            return nullptr;
        }
        break;
    case ShapeKind::TriangleMesh:
        if (!description.triangleMesh) {
            guard.Refuse("a triangle-mesh shape needs its mesh");
            return nullptr;
        }
        break;
    case ShapeKind::HeightField:
        if (!description.heightField) {
            guard.Refuse("a height-field shape needs its field");
            return nullptr;
        }
        // Unlike a box's extents, a scale of zero is refused here on every axis.
        if (!guard.Finite(description.heightFieldScale, "a height field's scale") ||
            !guard.Positive(std::min({description.heightFieldScale.x, description.heightFieldScale.y,
                                      description.heightFieldScale.z}),
                            "a height field's scale"))
            return nullptr;
        break;
    case ShapeKind::Wheel:
        if (!description.wheel) {
            guard.Refuse("a wheel needs its description");
            return nullptr;
        }
        if (!WheelAction::IsValid(*description.wheel, guard))
            return nullptr;
        break;
    default: guard.Refuse("unknown shape kind"); return nullptr;
    }
    auto shape = std::make_unique<BulletShape>(*this, description, m_Scene.NextSerial());
    // The raw pointer stays valid as m_Shapes grows, since the vector moves only the owning
    // pointers and not the shapes.
    BulletShape* created = shape.get();
    m_Shapes.push_back(std::move(shape));
    m_ShapeList.push_back(created);
    created->Attach();
    return created;
}

// Ignores a shape that this actor does not own.
void BulletActor::ReleaseShape(PhysicsShape& shape)
{
    const auto found = std::ranges::find_if(m_Shapes, [&](const auto& owned) { return owned.get() == &shape; });
    if (found == m_Shapes.end())
        return;
    // The scene forgets the shape and its neighbours are woken while it still exists. The erase
    // from m_Shapes comes last because it destroys the object that the shape parameter refers to.
    m_Scene.ForgetShape(**found);
    m_Scene.WakeTouching(*m_Body);
    std::erase(m_ShapeList, &shape);
    m_Shapes.erase(found);
}

// Maps a compound child index back to its shape through the child's user pointer. The result is
// null for an index out of range, and callers also allow for a child with no pointer set.
BulletShape* BulletActor::FindShapeOfChild(int childIndex) const
{
    if (childIndex < 0 || childIndex >= m_Compound->getNumChildShapes())
        return nullptr;
    return static_cast<BulletShape*>(m_Compound->getChildShape(childIndex)->getUserPointer());
}

// Turns a shape's pose in the actor into one relative to the centre of mass, where the compound
// has its origin. With the mass pose at y = 1 and the shape at y = 3, the child sits at y = 2,
// before the shape's own Bullet offset.
btTransform BulletActor::GetChildTransform(const BulletShape& shape) const
{
    return ToBullet(Multiply(Inverse(m_MassPose), shape.GetLocalPose())) * shape.GetBulletOffset();
}

// Stamps the actor with the scene's current pass count rather than a flag, so nothing has to be
// cleared between passes.
void BulletActor::MarkChanged()
{
    m_ChangedInPass = m_Scene.GetTriggerPassCount();
}

// Brings indices, bounds and cached pairs back in line after the compound's children changed.
void BulletActor::ShapeGeometryChanged()
{
    MarkChanged();
    // Bullet fills the gap of a removed child with the last one, so stored indices can be stale
    // and are all written again.
    for (int child = 0; child < m_Compound->getNumChildShapes(); ++child)
        if (BulletShape* shape = FindShapeOfChild(child))
            shape->SetChildIndex(child);
    m_Compound->recalculateLocalAabb();
    btDiscreteDynamicsWorld* world = m_Scene.GetWorld();
    if (!world || !m_InWorld)
        return;
    world->updateSingleAabb(m_Body.get());
    // Cached child pairs refer to the old children.
    world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(m_Body->getBroadphaseHandle(),
                                                                           world->getDispatcher());
    // A sleeping body could otherwise hang where a shape used to hold it up.
    if (m_Dynamic && !IsKinematic())
        WakeUp(kRestBeforeSleep);
}

void BulletActor::SetContactGroup(uint16_t group)
{
    if (group > 2) {
        m_Scene.GetGuard().Refuse("a contact group is 0, 1 or 2");
        return;
    }
    m_ContactGroup = group;
}

// The collision mask is only handed over in AddToWorld, so an actor in the world is taken out and
// added again for new flags to count.
void BulletActor::SetActorFlags(ActorFlags flags)
{
    const bool inWorld = m_InWorld;
    RemoveFromWorld();
    m_ActorFlags = flags;
    if (inWorld)
        AddToWorld();
}

// Undoes the mass pose: with the body at y = 5 and the centre of mass at y = 1 in the actor, the
// actor is at y = 4.
PhysicsPose BulletActor::GetGlobalPose() const
{
    return Multiply(FromBullet(m_Body->getWorldTransform()), Inverse(m_MassPose));
}

// Takes the pose of the centre of mass, not of the actor.
void BulletActor::SetBodyTransform(const btTransform& transform, bool teleport)
{
    m_Body->setCenterOfMassTransform(transform);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation transform
    // and its current one. Moving both closes the gap, so a teleport does not push what it
    // touches.
    if (teleport)
        m_Body->setInterpolationWorldTransform(transform);
    m_Body->updateInertiaTensor();
    PoseChanged(teleport);
}

// Refreshes bounds and triggers after a move. A teleport in the world also wakes the simulated
// body itself or, for a static or kinematic one, whatever touches it, since that may have lost its
// support.
void BulletActor::PoseChanged(bool teleport)
{
    MarkChanged();
    btDiscreteDynamicsWorld* world = m_Scene.GetWorld();
    if (world && m_InWorld)
        world->updateSingleAabb(m_Body.get());
    UpdateTriggerPoses();
    if (!teleport || !m_InWorld)
        return;
    if (m_Dynamic && !IsKinematic())
        WakeUp(kRestBeforeSleep);
    else
        m_Scene.WakeTouching(*m_Body);
}

// Teleports the actor. A pending move target is dropped, or the next PrepareStep would carry a
// kinematic body off to it again.
void BulletActor::SetGlobalPose(const PhysicsPose& pose)
{
    if (!m_Scene.GetGuard().Finite(pose, "an actor's pose"))
        return;
    m_MoveTarget.reset();
    SetBodyTransform(ToBullet(Multiply({pose.position, Normalize(pose.rotation)}, m_MassPose)), true);
}

void BulletActor::SetGlobalPosition(const Vector3f& position)
{
    SetGlobalPose({position, GetGlobalPose().rotation});
}

void BulletActor::SetGlobalRotation(const Quaternionf& rotation)
{
    SetGlobalPose({GetGlobalPose().position, rotation});
}

// For a kinematic body the target is only stored until PrepareStep, and a later call before then
// replaces it. A simulated body is teleported at once, and a static actor ignores the call.
void BulletActor::MoveGlobalPose(const PhysicsPose& pose)
{
    if (!m_Dynamic || !m_Scene.GetGuard().Finite(pose, "a move target"))
        return;
    if (!IsKinematic()) {
        SetGlobalPose(pose);
        return;
    }
    m_MoveTarget = PhysicsPose{pose.position, Normalize(pose.rotation)};
}

void BulletActor::MoveGlobalPosition(const Vector3f& position)
{
    // Starts from the pending target if there is one, so a position and a rotation given before
    // the same step combine instead of the second undoing the first.
    const PhysicsPose current = m_MoveTarget ? *m_MoveTarget : GetGlobalPose();
    MoveGlobalPose({position, current.rotation});
}

void BulletActor::MoveGlobalRotation(const Quaternionf& rotation)
{
    const PhysicsPose current = m_MoveTarget ? *m_MoveTarget : GetGlobalPose();
    MoveGlobalPose({current.position, rotation});
}

Vector3f BulletActor::GetLinearVelocity() const
{
    return m_Dynamic ? FromBullet(m_Body->getLinearVelocity()) : Vector3f::kZero;
}

// Does not wake the body: a sleeping one keeps the new velocity but stays asleep until something
// wakes it.
void BulletActor::SetLinearVelocity(const Vector3f& velocity)
{
    if (!m_Dynamic || !m_Scene.GetGuard().Finite(velocity, "a velocity"))
        return;
    m_Body->setLinearVelocity(ToBullet(velocity));
}

Vector3f BulletActor::GetAngularVelocity() const
{
    return m_Dynamic ? FromBullet(m_Body->getAngularVelocity()) : Vector3f::kZero;
}

void BulletActor::SetAngularVelocity(const Vector3f& velocity)
{
    if (!m_Dynamic || !m_Scene.GetGuard().Finite(velocity, "an angular velocity"))
        return;
    m_Body->setAngularVelocity(ToBullet(velocity));
}

Vector3f BulletActor::GetPointVelocity(const Vector3f& worldPoint) const
{
    if (!m_Dynamic)
        return Vector3f::kZero;
    // Bullet wants the offset from the centre of mass in world axes and returns linear velocity
    // plus spin cross offset. A spin of 2 about z at offset (3, 0, 0) adds (0, 6, 0).
    return FromBullet(m_Body->getVelocityInLocalPoint(ToBullet(worldPoint) - m_Body->getCenterOfMassPosition()));
}

// Only accelerations are scaled, into the force or torque that causes them; values of other modes
// pass through unchanged.
Vector3f BulletActor::ScaleByMode(const Vector3f& value, ForceMode mode, bool linear) const
{
    if (mode != ForceMode::Acceleration)
        return value;
    if (linear)
        return value * m_Mass;
    // Torque = I * alpha, with the inertia turned into world space.
    const Quaternionf rotation = FromBullet(m_Body->getWorldTransform().getRotation());
    // The inertia is diagonal only in the mass frame, so the value is turned into that frame,
    // scaled per axis and turned back. Unrotated, with inertia (1, 2, 3), an acceleration of (0,
    // 0, 4) needs a torque of (0, 0, 12).
    const Vector3f local = RotateVectorByQuat(Conjugate(rotation), value);
    return RotateVectorByQuat(rotation, Scale(local, m_Inertia));
}

void BulletActor::AddForce(const Vector3f& force, ForceMode mode, bool wake)
{
    if (!IsSimulatedBody() || !m_Scene.GetGuard().Finite(force, "a force"))
        return;
    const btVector3 value = ToBullet(ScaleByMode(force, mode, true));
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: m_Body->applyCentralForce(value); break;
    case ForceMode::Impulse: m_Body->applyCentralImpulse(value); break;
    // Changes the velocity directly, so mass plays no part; the linear factor still blocks locked
    // axes.
    case ForceMode::VelocityChange:
        m_Body->setLinearVelocity(m_Body->getLinearVelocity() + value * m_Body->getLinearFactor());
        break;
    default: m_Scene.GetGuard().Refuse("unknown force mode"); return;
    }
    if (wake)
        WakeUp(kRestBeforeSleep);
}

// Local means the actor's axes, not those of the mass frame, which may be turned against them.
void BulletActor::AddLocalForce(const Vector3f& force, ForceMode mode, bool wake)
{
    AddForce(RotateVectorByQuat(GetGlobalPose().rotation, force), mode, wake);
}

void BulletActor::AddTorque(const Vector3f& torque, ForceMode mode, bool wake)
{
    if (!IsSimulatedBody() || !m_Scene.GetGuard().Finite(torque, "a torque"))
        return;
    const btVector3 value = ToBullet(ScaleByMode(torque, mode, false));
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: m_Body->applyTorque(value); break;
    case ForceMode::Impulse: m_Body->applyTorqueImpulse(value); break;
    case ForceMode::VelocityChange:
        m_Body->setAngularVelocity(m_Body->getAngularVelocity() + value * m_Body->getAngularFactor());
        break;
    default: m_Scene.GetGuard().Refuse("unknown force mode"); return;
    }
    if (wake)
        WakeUp(kRestBeforeSleep);
}

void BulletActor::AddLocalTorque(const Vector3f& torque, ForceMode mode, bool wake)
{
    AddTorque(RotateVectorByQuat(GetGlobalPose().rotation, torque), mode, wake);
}

void BulletActor::AddForceAtPosition(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wake)
{
    if (!IsSimulatedBody() || !m_Scene.GetGuard().Finite(force, "a force") ||
        !m_Scene.GetGuard().Finite(position, "a position"))
        return;
    const btVector3 offset = ToBullet(position) - m_Body->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force: m_Body->applyForce(ToBullet(force), offset); break;
    case ForceMode::Acceleration: m_Body->applyForce(ToBullet(force * m_Mass), offset); break;
    case ForceMode::Impulse: m_Body->applyImpulse(ToBullet(force), offset); break;
    // Multiplying by the mass makes the impulse change the centre's velocity by the given amount:
    // with mass 2, a change of 3 becomes an impulse of 6. Off the centre it also spins the body.
    case ForceMode::VelocityChange: m_Body->applyImpulse(ToBullet(force * m_Mass), offset); break;
    default: m_Scene.GetGuard().Refuse("unknown force mode"); return;
    }
    if (wake)
        WakeUp(kRestBeforeSleep);
}

// Pushes mass, inertia, kinematic state, rotation locks and gravity to Bullet. It must run again
// after a change to m_Mass, m_Inertia or m_BodyFlags.
void BulletActor::ApplyMassToBody()
{
    int flags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!m_Dynamic) {
        m_Body->setMassProps(0, btVector3(0, 0, 0));
        return;
    }
    if (IsKinematic()) {
        // Bullet moves a kinematic body by its pose alone, and takes it for immovable in contacts when it has no mass.
        m_Body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        m_Body->setMassProps(0, btVector3(0, 0, 0));
        m_Body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        m_Body->setCollisionFlags(flags);
        // A real mass also makes Bullet clear the static flag that a mass of zero had set, which
        // matters when a kinematic body becomes simulated.
        m_Body->setMassProps(m_Mass, ToBullet(m_Inertia));
        // A body that was kinematic would otherwise never fall asleep. The state has to be forced,
        // as setActivationState leaves DISABLE_DEACTIVATION in place.
        if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
            m_Body->forceActivationState(ACTIVE_TAG);
    }
    const bool frozen = Has(m_BodyFlags, BodyFlags::FrozenRotation);
    m_Body->setAngularFactor(btVector3(Has(m_BodyFlags, BodyFlags::FrozenRotationX) ? 0.0f : 1.0f,
                                       Has(m_BodyFlags, BodyFlags::FrozenRotationY) ? 0.0f : 1.0f,
                                       Has(m_BodyFlags, BodyFlags::FrozenRotationZ) ? 0.0f : 1.0f));
    if (frozen)
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
    // Must come after setMassProps, because Bullet turns the gravity acceleration into a force
    // with the mass it has at that moment.
    ApplyGravity();
    // setMassProps sets only the local inertia; the one in world axes is rebuilt here.
    m_Body->updateInertiaTensor();
}

void BulletActor::ApplyGravity()
{
    if (!m_Dynamic)
        return;
    if (Has(m_BodyFlags, BodyFlags::DisableGravity) || IsKinematic()) {
        // Without this flag, Bullet would give the body the world's gravity again when it is added
        // or the world's gravity changes.
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    } else {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(ToBullet(m_Scene.GetGravity()));
    }
}

// The inertia tensor stays as it was; UpdateMassFromShapes is the call that derives both together.
void BulletActor::SetMass(float mass)
{
    if (!m_Dynamic || !m_Scene.GetGuard().Positive(mass, "a mass"))
        return;
    m_Mass = mass;
    ApplyMassToBody();
}

// Returns false with mass, inertia and mass pose untouched when the input or the combined result
// is unusable.
bool BulletActor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!m_Dynamic)
        return false;
    const Guard& guard = m_Scene.GetGuard();
    // A density above zero decides which value is checked; otherwise the total mass has to be
    // positive.
    if (density > 0 ? !guard.Positive(density, "a density") : !guard.Positive(totalMass, "a total mass"))
        return false;
    std::vector<PlacedMass> parts;
    for (const std::unique_ptr<BulletShape>& shape : m_Shapes)
        if (!shape->IsTrigger() && !shape->GetWheelAction())
            parts.push_back(shape->ComputeMass());
    const std::optional<CombinedMass> combined = CombineMasses(parts, density, totalMass);
    // Written as a negated comparison so that an inertia that is not a number fails too. An actor
    // with no solid shapes adds no parts.
    if (!combined || !(combined->inertia.x > 0 && combined->inertia.y > 0 && combined->inertia.z > 0) ||
        !std::isfinite(combined->mass))
        return false;
    m_Mass = combined->mass;
    m_Inertia = combined->inertia;
    SetCenterOfMassLocalPose(combined->centerOfMass);
    ApplyMassToBody();
    return true;
}

void BulletActor::SetMassSpaceInertiaTensor(const Vector3f& inertia)
{
    const Guard& guard = m_Scene.GetGuard();
    if (!m_Dynamic || !guard.Finite(inertia, "an inertia tensor") ||
        !guard.Positive(std::min({inertia.x, inertia.y, inertia.z}), "an inertia tensor"))
        return;
    m_Inertia = inertia;
    ApplyMassToBody();
}

// Moves the centre of mass inside the actor while the actor and its shapes stay put in the world.
// With the actor at y = 4 and the centre going from 1 to 2, the body goes from 5 to 6 and a shape
// at local y = 3 becomes child y = 1 instead of 2: still 7 in the world.
void BulletActor::SetCenterOfMassLocalPose(const PhysicsPose& pose)
{
    if (!m_Dynamic || !m_Scene.GetGuard().Finite(pose, "a centre of mass"))
        return;
    // Has to be read before m_MassPose changes, as GetGlobalPose works the actor's pose out from
    // it.
    const PhysicsPose actorPose = GetGlobalPose();
    const btVector3 linear = m_Body->getLinearVelocity();
    const btVector3 angular = m_Body->getAngularVelocity();
    m_MassPose = {pose.position, Normalize(pose.rotation)};
    for (int child = 0; child < m_Compound->getNumChildShapes(); ++child)
        if (const BulletShape* shape = FindShapeOfChild(child))
            m_Compound->updateChildTransform(child, GetChildTransform(*shape), false);
    m_Compound->recalculateLocalAabb();
    const btTransform bodyTransform = ToBullet(Multiply(actorPose, m_MassPose));
    m_Body->setCenterOfMassTransform(bodyTransform);
    m_Body->setInterpolationWorldTransform(bodyTransform);
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
    m_Body->updateInertiaTensor();
    ShapeGeometryChanged();
}

Vector3f BulletActor::GetCenterOfMassGlobalPosition() const
{
    return FromBullet(m_Body->getCenterOfMassPosition());
}

// Only stored here; PrepareStep applies it on the next step.
void BulletActor::SetLinearDamping(float damping)
{
    if (m_Scene.GetGuard().NotNegative(damping, "a damping"))
        m_LinearDamping = damping;
}

void BulletActor::SetAngularDamping(float damping)
{
    if (m_Scene.GetGuard().NotNegative(damping, "a damping"))
        m_AngularDamping = damping;
}

float BulletActor::GetMaxAngularVelocity() const
{
    // A negative own value means that the kit's parameter applies, so setting a negative one goes
    // back to that default.
    return m_MaxAngularVelocity >= 0 ? m_MaxAngularVelocity
                                     : m_Scene.GetKit().GetParameter(PhysicsParameter::MaxAngularVelocity);
}

void BulletActor::SetMaxAngularVelocity(float velocity)
{
    if (m_Scene.GetGuard().Finite(velocity, "a maximum angular velocity"))
        m_MaxAngularVelocity = velocity;
}

float BulletActor::GetSleepLinearVelocity() const
{
    // The kit keeps this default as a square, hence the root: a parameter of 0.04 gives a sleep
    // velocity of 0.2.
    return m_SleepLinearVelocity >= 0
               ? m_SleepLinearVelocity
               : std::sqrt(m_Scene.GetKit().GetParameter(PhysicsParameter::SleepLinearVelocitySquared));
}

void BulletActor::SetSleepLinearVelocity(float velocity)
{
    if (m_Scene.GetGuard().Finite(velocity, "a sleep velocity"))
        m_SleepLinearVelocity = velocity;
}

float BulletActor::GetSleepAngularVelocity() const
{
    return m_SleepAngularVelocity >= 0
               ? m_SleepAngularVelocity
               : std::sqrt(m_Scene.GetKit().GetParameter(PhysicsParameter::SleepAngularVelocitySquared));
}

void BulletActor::SetSleepAngularVelocity(float velocity)
{
    if (m_Scene.GetGuard().Finite(velocity, "a sleep angular velocity"))
        m_SleepAngularVelocity = velocity;
}

void BulletActor::SetSolverIterationCount(uint32_t count)
{
    if (count == 0) {
        m_Scene.GetGuard().Refuse("a solver iteration count is at least 1");
        return;
    }
    m_SolverIterationCount = std::min(count, 255u);
}

// Changing the kinematic flag takes the actor out of the world and back, since AddToWorld picks
// group and mask by it. The other flags are applied in place.
void BulletActor::SetBodyFlags(BodyFlags flags)
{
    if (!m_Dynamic)
        return;
    const bool kinematicChanged = Has(flags, BodyFlags::Kinematic) != Has(m_BodyFlags, BodyFlags::Kinematic);
    // Noted before RemoveFromWorld clears m_InWorld, so that an actor that was outside the world
    // stays outside.
    const bool inWorld = m_InWorld;
    MarkChanged();
    if (kinematicChanged)
        RemoveFromWorld();
    m_BodyFlags = flags;
    if (kinematicChanged) {
        // A target or velocity from the old mode must not carry over into the new one.
        m_MoveTarget.reset();
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    }
    ApplyMassToBody();
    if (kinematicChanged && inWorld)
        AddToWorld();
    // A sleeping body whose gravity has just been switched on would otherwise stay hanging in the
    // air.
    if (!IsKinematic() && (kinematicChanged || !Has(flags, BodyFlags::DisableGravity)))
        WakeUp(kRestBeforeSleep);
}

// A larger counter keeps the body awake longer: 0.4 sets the deactivation time to 0, 1.0 sets it
// to -0.6, and 0 or less sets it to 0.4.
void BulletActor::WakeUp(float wakeCounter)
{
    if (!m_Dynamic || IsKinematic())
        return;
    m_Body->forceActivationState(ACTIVE_TAG);
    m_Body->setDeactivationTime(kRestBeforeSleep - std::max(wakeCounter, 0.0f));
}

void BulletActor::PutToSleep()
{
    if (!m_Dynamic || IsKinematic())
        return;
    // Cleared so that the body does not resume its old motion when it is woken.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

// Kinematic bodies never count as sleeping, although PrepareStep parks idle ones in the same
// Bullet state.
bool BulletActor::IsSleeping() const
{
    return IsSimulatedBody() && m_Body->getActivationState() == ISLAND_SLEEPING;
}

std::optional<PhysicsBodyDescription> BulletActor::SaveBody() const
{
    if (!m_Dynamic)
        return std::nullopt;
    PhysicsBodyDescription body;
    body.mass = m_Mass;
    body.massSpaceInertia = m_Inertia;
    body.massLocalPose = m_MassPose;
    body.linearVelocity = GetLinearVelocity();
    body.angularVelocity = GetAngularVelocity();
    body.linearDamping = m_LinearDamping;
    body.angularDamping = m_AngularDamping;
    // The stored values are saved, not the resolved ones, so a negative one still means the kit's
    // default after a reload.
    body.maxAngularVelocity = m_MaxAngularVelocity;
    body.sleepLinearVelocity = m_SleepLinearVelocity;
    body.sleepAngularVelocity = m_SleepAngularVelocity;
    body.solverIterationCount = m_SolverIterationCount;
    body.flags = m_BodyFlags;
    body.sleeping = IsSleeping();
    // Reverses WakeUp: a deactivation time of -0.6 gives a counter of 1.0, and times beyond 0.4
    // give 0.
    body.wakeCounter = std::max(kRestBeforeSleep - m_Body->getDeactivationTime(), 0.0f);
    return body;
}

// Must run before each Bullet step. It hands a kinematic body its move and gives an awake
// simulated body its thresholds, damping and spin limit.
void BulletActor::PrepareStep(float timeStep)
{
    if (!m_Dynamic)
        return;
    if (!IsSleeping())
        MarkChanged();
    if (IsKinematic()) {
        if (m_MoveTarget) {
            // Bullet gives the body the velocity of the move from its last pose to this one.
            m_Body->forceActivationState(DISABLE_DEACTIVATION);
            // Sets only the world transform and leaves the interpolation transform at the last
            // pose; that gap is what the velocity comes from. The target is used once, so without
            // a new one the body rests on the next step.
            m_Body->setWorldTransform(ToBullet(Multiply(*m_MoveTarget, m_MassPose)));
            m_MoveTarget.reset();
        } else if (m_Body->getActivationState() != ISLAND_SLEEPING) {
            // Bullet wakes whatever touches an active kinematic body, so one that stands still rests until it moves.
            m_Body->setLinearVelocity(btVector3(0, 0, 0));
            m_Body->setAngularVelocity(btVector3(0, 0, 0));
            m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
            // Forced, because setActivationState would not replace the DISABLE_DEACTIVATION left
            // by a move.
            m_Body->forceActivationState(ISLAND_SLEEPING);
        }
        return;
    }
    if (IsSleeping())
        return;
    // Set on every step, so that a changed default in the kit reaches bodies that have no
    // threshold of their own.
    m_Body->setSleepingThresholds(GetSleepLinearVelocity(), GetSleepAngularVelocity());
    // A damping that grows with the drag and never turns the motion round, where Bullet's would stop it at 1.
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() / (1 + timeStep * m_LinearDamping));
    m_Body->setAngularVelocity(m_Body->getAngularVelocity() / (1 + timeStep * m_AngularDamping));
    // Bullet turns the body by the velocity it is given: a script's spin must not outrun the limit for a step.
    LimitAngularVelocity();
}

// Must run after the Bullet step: contacts may have spun the body past its limit, and the
// triggers, being separate objects, have to follow it to its new pose.
void BulletActor::FinishStep()
{
    if (!m_Dynamic || IsSleeping())
        return;
    MarkChanged();
    if (!IsKinematic())
        LimitAngularVelocity();
    UpdateTriggerPoses();
}

void BulletActor::LimitAngularVelocity()
{
    const float limit = GetMaxAngularVelocity();
    const btVector3 angular = m_Body->getAngularVelocity();
    // A negative limit, own or from the kit, means none. Otherwise the spin is scaled down with
    // its axis kept: a limit of 7 turns 14 into 7. The length cannot be zero in the division, as
    // its square exceeds the limit's.
    if (limit >= 0 && angular.length2() > limit * limit)
        m_Body->setAngularVelocity(angular * (limit / angular.length()));
}

void BulletActor::UpdateTriggerPoses()
{
    for (const std::unique_ptr<BulletShape>& shape : m_Shapes)
        shape->UpdateTriggerPose();
}

} // namespace Vorna
