/*
 * Moves upright capsules through a Bullet world by sweeping them, not by simulating them. A move
 * tries going up by the step offset, sideways with sliding, then down again, and repeats the
 * attempt without the step if the landing is refused. Contacts met on the way are gathered and
 * reported only after the new position is stored. That position runs ahead of the kinematic actor,
 * which follows when the manager updates its controllers. The manager owns the controllers and
 * maps actors back to them, so that one controller can recognise another in its path.
 */
#include "Platform/PhysicsKit/CapsuleController.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// How far a sweep stops short of what it hit, so that the next one does not start inside it.
constexpr float kBackoff = 0.001f;
/// How far below its feet a move that goes down looks for ground to stand on.
constexpr float kGroundProbe = 0.01f;
/// A hit whose normal does not face the motion by more than this is grazed, not met.
constexpr float kFacingLimit = -0.0001f;
/// A normal pointing down by more than this belongs to a ceiling.
constexpr float kCeilingLimit = -0.1f;
// Each pass slides along one more surface. Motion left after the last pass is dropped, which also
// bounds the work in a narrow corner.
constexpr int kSlideIterations = 4;
/// How far past a contact the surface is probed, and how alike two normals of one surface are.
constexpr float kEdgeProbe = 0.01f;
// This is a cosine: normals more than about 8 degrees apart count as different surfaces.
constexpr float kSameSurface = 0.99f;
// Serves both as the shortest motion worth sweeping and as the guard before dividing by a length.
constexpr float kSmallestMotion = 0.00001f;

/// The nearest hit of a sweep against one shape that faces the motion. The normal is the capsule's own, from the point
/// of contact to its axis, which Bullet's is not where an edge or a corner is met.
class FacingHitCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    FacingHitCallback(const Vector3f& from, const Vector3f& motion, float halfHeight, const btTransform& shapeTransform)
        : m_From(from), m_Motion(motion), m_HalfHeight(halfHeight), m_ShapeTransform(shapeTransform)
    {
    }

    // Rejected hits return the closest fraction unchanged, so a grazed surface cannot hide one
    // farther on that really blocks the way.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        if (result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        const Vector3f point =
            FromBullet(normalInWorldSpace ? result.m_hitPointLocal : m_ShapeTransform * result.m_hitPointLocal);
        const Vector3f center = m_From + m_Motion * result.m_hitFraction;
        // The nearest point of the capsule's axis at the moment of contact. With the centre at (0,
        // 1, 0), a half height of 0.5 and a contact at (0.3, 0.1, 0), y clamps to 0.5. The
        // difference is (-0.3, 0.4, 0), and the normal (-0.6, 0.8, 0).
        const Vector3f onAxis(center.x, std::clamp(point.y, center.y - m_HalfHeight, center.y + m_HalfHeight),
                              center.z);
        Vector3f normal = onAxis - point;
        const float length = Magnitude(normal);
        // When the contact lies on the axis itself there is no direction to take from it, so
        // Bullet's normal is used, turned into world space if needed.
        if (length > kSmallestMotion)
            normal = normal / length;
        else
            normal = Normalize(FromBullet(normalInWorldSpace ? result.m_hitNormalLocal
                                                             : m_ShapeTransform.getBasis() * result.m_hitNormalLocal));
        // The limit is scaled by the motion's length, so the test depends on the angle alone.
        // Without it, a capsule resting against a wall could neither leave it nor move along it.
        if (Dot(normal, m_Motion) >= kFacingLimit * Magnitude(m_Motion))
            return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_Normal = normal;
        m_Point = point;
        m_Found = true;
        return m_closestHitFraction;
    }

    bool m_Found = false;
    Vector3f m_Normal = Vector3f::kZero;
    Vector3f m_Point = Vector3f::kZero;

private:
    Vector3f m_From;
    Vector3f m_Motion;
    float m_HalfHeight;
    btTransform m_ShapeTransform;
};

// Gathers the objects whose broadphase bounds meet the swept box. It writes into the caller's
// list, which must outlive it, and returns true to keep the search going.
class CollectObjects final : public btBroadphaseAabbCallback {
public:
    explicit CollectObjects(std::vector<const btCollisionObject*>& objects) : m_Objects(objects) {}

    bool process(const btBroadphaseProxy* proxy) override
    {
        m_Objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<const btCollisionObject*>& m_Objects;
};

PhysicsExtendedPosition Offset(const PhysicsExtendedPosition& position, const Vector3f& by)
{
    return {position.x + by.x, position.y + by.y, position.z + by.z};
}

} // namespace

std::unique_ptr<PhysicsControllerManager> PhysicsControllerManager::Create()
{
    return std::make_unique<BulletControllerManager>();
}

// The controller

CapsuleController::CapsuleController(BulletControllerManager& manager, BulletActor& actor, BulletShape& shape,
                                     const PhysicsCapsuleControllerDescription& description)
    : m_Manager(manager),
      m_Actor(actor),
      m_Shape(shape),
      m_UserData(description.userData),
      m_Report(description.hitReport),
      m_Interaction(description.interactionMode),
      m_Position(description.position),
      m_SlopeLimit(description.slopeLimit),
      m_SkinWidth(description.skinWidth),
      m_StepOffset(description.stepOffset),
      m_Radius(description.radius),
      m_Height(description.height)
{
    // The sweep shape is built from the radius, skin and height, so those members must be set by
    // now.
    RebuildSweepShape();
}

// The controller owns its actor and hands it back to the scene here, so the scene must outlive the
// controller.
CapsuleController::~CapsuleController()
{
    m_Actor.GetOwnerScene().ReleaseActor(m_Actor);
}

// The skin widens the radius only, which lengthens the capsule by the skin at each end too. Radius
// 0.4, skin 0.1 and height 1 sweep a capsule 1 wide and 2 tall. The actor's own shape has no skin,
// so a gap stays between it and what it meets.
void CapsuleController::RebuildSweepShape()
{
    m_SweepShape = std::make_unique<btCapsuleShape>(m_Radius + m_SkinWidth, m_Height);
}

// Places the controller without sweeping, so nothing on the way stops it or is reported. Unlike
// Move, it updates the actor at once.
void CapsuleController::SetPosition(const PhysicsExtendedPosition& position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        m_Actor.GetOwnerScene().GetGuard().Refuse("a controller's position must be finite");
        return;
    }
    m_Position = position;
    m_Actor.SetGlobalPosition(position.ToFloat());
}

// Brings the actor to the position that earlier moves arrived at. Until this runs, sweeps by other
// controllers still meet the actor at its former place.
void CapsuleController::FollowPosition()
{
    m_Actor.MoveGlobalPosition(m_Position.ToFloat());
}

// The state is kept twice: other controllers check the member in MayHit, while the actor's flag
// carries it to the scene. The actor's other flags are left as they were.
void CapsuleController::SetCollision(bool enabled)
{
    m_Collision = enabled;
    const ActorFlags flags = m_Actor.GetActorFlags();
    m_Actor.SetActorFlags(enabled ? flags & ~ActorFlags::DisableCollision : flags | ActorFlags::DisableCollision);
}

void CapsuleController::SetStepOffset(float offset)
{
    if (!m_Actor.GetOwnerScene().GetGuard().NotNegative(offset, "a step offset"))
        return;
    m_StepOffset = offset;
}

// The shape in the scene and the sweep shape must change together, or moves would be tested with a
// size other controllers do not meet. The centre stays put, so going from 0.4 to 0.5 lowers the
// feet by 0.1.
void CapsuleController::SetRadius(float radius)
{
    if (!m_Actor.GetOwnerScene().GetGuard().NotNegative(radius, "a radius"))
        return;
    m_Radius = radius;
    m_Shape.SetRadius(radius);
    RebuildSweepShape();
}

// The capsule grows from its centre: raising the height from 1 to 2 lowers the feet by 0.5. A
// caller that wants the feet to stay must move the position as well.
void CapsuleController::SetHeight(float height)
{
    if (!m_Actor.GetOwnerScene().GetGuard().NotNegative(height, "a height"))
        return;
    m_Height = height;
    m_Shape.SetHeight(height);
    RebuildSweepShape();
}

// The slope limit is the cosine of the steepest angle, since the normal has unit length. With a
// limit of 0.707, a surface at 45 degrees is about the limit and one at 60 degrees, whose normal
// has y = 0.5, is refused. The first test keeps walls and ceilings out even when the limit is zero
// or less.
bool CapsuleController::IsWalkable(const Vector3f& normal) const
{
    return normal.y > kSmallestMotion && normal.y >= m_SlopeLimit;
}

// Decides whether a shape blocks this controller. For another controller, its own interaction mode
// comes first: Exclude lets this one through, Include blocks whatever the groups say, and any
// other mode falls through to the ordinary tests.
bool CapsuleController::MayHit(const BulletActor& actor, const BulletShape& shape) const
{
    if (actor.IsKinematic()) {
        if (const CapsuleController* other = m_Manager.FindByActor(actor)) {
            if (!other->m_Collision || other->m_Interaction == ControllerInteraction::Exclude)
                return false;
            if (other->m_Interaction == ControllerInteraction::Include)
                return true;
        }
    }
    if ((actor.GetActorFlags() & ActorFlags::DisableCollision) != ActorFlags::None)
        return false;
    // The mask has one bit per group: a shape in group 3 blocks only if the mask contains 8. The
    // scene's own filter must agree as well.
    return (m_GroupMask >> shape.GetGroup() & 1) != 0 && actor.GetOwnerScene().ShapesMayTouch(m_Shape, shape);
}

// Finds the nearest blocking shape along the motion. The broadphase narrows the candidates, then
// each child shape is swept by itself, so that the hit names its shape and the normal can be
// computed from that child's transform. The hit is written only when the result is true, and a
// motion too short to have a direction finds nothing.
bool CapsuleController::Sweep(const Vector3f& from, const Vector3f& motion, CapsuleSweepHit& hit)
{
    const float length = Magnitude(motion);
    btDiscreteDynamicsWorld* world = m_Actor.GetOwnerScene().GetWorld();
    if (length < kSmallestMotion || !world)
        return false;
    const Vector3f to = from + motion;
    const float reach = m_Radius + m_SkinWidth;
    // Half the size of the upright capsule with its skin. Added around both ends of the motion, it
    // covers all the sweep passes through.
    const Vector3f half(reach, reach + m_Height * 0.5f, reach);
    m_Candidates.clear();
    CollectObjects collect(m_Candidates);
    world->getBroadphase()->aabbTest(ToBullet(Min(from, to) - half), ToBullet(Max(from, to) + half), collect);

    const btTransform fromTransform(btQuaternion::getIdentity(), ToBullet(from));
    const btTransform toTransform(btQuaternion::getIdentity(), ToBullet(to));
    bool found = false;
    // The controller's own body lies inside the sweep and would block each move, so it is passed
    // over.
    for (const btCollisionObject* object : m_Candidates) {
        // Triggers live in objects of their own, which block nothing.
        if (object->getUserIndex() != 0 || object == &m_Actor.GetBody())
            continue;
        const auto* actor = static_cast<const BulletActor*>(object->getUserPointer());
        if (!actor)
            continue;
        const btCompoundShape& compound = actor->GetCompound();
        for (int child = 0; child < compound.getNumChildShapes(); ++child) {
            const btCollisionShape* childShape = compound.getChildShape(child);
            auto* shape = static_cast<BulletShape*>(childShape->getUserPointer());
            if (!shape || !MayHit(*actor, *shape))
                continue;
            const btTransform childTransform = object->getWorldTransform() * compound.getChildTransform(child);
            const btCollisionObjectWrapper wrapper(nullptr, childShape, object, childTransform, -1, child);
            FacingHitCallback callback(from, motion, m_Height * 0.5f, childTransform);
            btCollisionWorld::objectQuerySingleInternal(m_SweepShape.get(), fromTransform, toTransform, &wrapper,
                                                        callback, 0);
            // Each child starts with a fresh callback, so the fractions are compared here as
            // distances. On equal distances the first shape found stays.
            const float distance = callback.m_closestHitFraction * length;
            if (!callback.m_Found || (found && distance >= hit.distance))
                continue;
            hit = {shape, distance, callback.m_Point, callback.m_Normal};
            found = true;
        }
    }
    return found;
}

Vector3f CapsuleController::SurfaceBeyond(const CapsuleSweepHit& hit) const
{
    // A sphere touching an edge looks like one touching a slope. The surface just beyond the contact tells them apart:
    // a slope goes on the same way, a step turns flat.
    const Vector3f across(-hit.normal.x, 0, -hit.normal.z);
    const float acrossLength = Magnitude(across);
    // A vertical normal gives no direction to probe in, and the surface is already known to be
    // level.
    if (acrossLength <= kSmallestMotion)
        return hit.normal;
    const float reach = m_Radius + m_SkinWidth;
    // The probe starts just past the contact, on the obstacle's side, and looks down from one
    // reach above it. For a normal of (-0.6, 0.8, 0) it lies 0.01 farther along +X.
    const Vector3f origin = hit.point + across / acrossLength * kEdgeProbe + Vector3f(0, reach, 0);
    PhysicsRaycastHit below;
    // A distance of zero means that the ray began inside the shape, as under a wall taller than
    // the probe; the contact's own normal is then the best answer.
    if (!hit.shape->Raycast(origin, {0, -1, 0}, 2 * reach, below) || below.distance <= 0)
        return hit.normal;
    return below.normal;
}

bool CapsuleController::IsEdgeBelow(const CapsuleSweepHit& hit, const Vector3f& position) const
{
    // Only the bottom cap can ride up over something.
    if (hit.point.y >= position.y - m_Height * 0.5f)
        return false;
    // On a step, a contact normal of (-0.6, 0.8, 0) meets a flat top (0, 1, 0), and the product
    // 0.8 marks an edge. On a real slope both normals agree and the product is close to 1.
    return Dot(SurfaceBeyond(hit), hit.normal) < kSameSurface;
}

// Serial numbers are stored instead of pointers, because a receiver may release an actor or shape
// before its turn to be reported comes.
void CapsuleController::Record(const CapsuleSweepHit& hit)
{
    m_Hits.push_back({hit.shape->GetOwner().GetSerial(), hit.shape->GetSerial(), hit.point, hit.normal});
}

// Advances the position to each obstacle and turns the remaining motion along its surface, until
// nothing blocks or too little is left. The position is changed in place, and the flags tell what
// kinds of surface were met, with walkable slopes adding none.
ControllerCollision CapsuleController::Slide(Vector3f& position, const Vector3f& motion)
{
    ControllerCollision flags = ControllerCollision::None;
    Vector3f remaining = motion;
    for (int iteration = 0; iteration < kSlideIterations; ++iteration) {
        const float length = Magnitude(remaining);
        if (length <= std::max(m_MinDistance, kSmallestMotion))
            break;
        CapsuleSweepHit hit;
        if (!Sweep(position, remaining, hit)) {
            position += remaining;
            break;
        }
        Record(hit);
        const Vector3f direction = remaining / length;
        // A hit closer than the backoff must not push the capsule backwards, hence the floor at
        // zero. The distance held back stays in the rest and is turned along the surface with it.
        const float moved = std::max(0.0f, hit.distance - kBackoff);
        position += direction * moved;
        const Vector3f rest = direction * (length - moved);

        Vector3f plane = hit.normal;
        if (hit.normal.y <= kCeilingLimit) {
            flags |= ControllerCollision::Above;
        } else if (!IsWalkable(hit.normal) || IsEdgeBelow(hit, position)) {
            // Too steep to walk up, or an edge that only a step may climb: it stops the character as a wall would.
            flags |= ControllerCollision::Sides;
            const Vector3f across(hit.normal.x, 0, hit.normal.z);
            const float acrossLength = Magnitude(across);
            // Flattening the normal keeps level motion from climbing. For a rest of (1, 0, 0) and
            // a normal of (-0.6, 0.8, 0), the true plane would leave (0.64, 0.48, 0), while the
            // flattened (-1, 0, 0) leaves nothing. Falling motion keeps the true plane, so it can
            // still slide down a steep slope.
            if (acrossLength > kSmallestMotion && rest.y >= 0)
                plane = across / acrossLength;
        }
        // Removes the part of the motion that goes into the plane; what remains runs along it.
        remaining = rest - plane * Dot(rest, plane);
    }
    return flags;
}

// One try at a move: up, sideways, then down. It changes neither the stored position nor the
// actor, so Move can throw the outcome away and try again. A displacement of (0.1, -0.05, 0) with
// a step of 0.3 goes up 0.3, across 0.1 and down by as much as 0.35.
CapsuleController::Outcome CapsuleController::Attempt(const Vector3f& start, const Vector3f& displacement,
                                                      float stepOffset)
{
    Outcome outcome{start};
    Vector3f& position = outcome.end;
    const Vector3f side(displacement.x, 0, displacement.z);
    const float rise = std::max(displacement.y, 0.0f);
    const float fall = std::max(-displacement.y, 0.0f);
    // Without sideways motion there is nothing to step onto, so the capsule is not raised.
    const float step = SqrMagnitude(side) > kSmallestMotion * kSmallestMotion ? stepOffset : 0;

    float stepUsed = 0;
    if (const float up = rise + step; up > 0) {
        CapsuleSweepHit hit;
        float moved = up;
        if (Sweep(position, {0, up, 0}, hit)) {
            Record(hit);
            moved = std::max(0.0f, hit.distance - kBackoff);
            // Only a cut in the requested rise counts as hitting a ceiling. With a rise of 0.2 and
            // a step of 0.3, stopping at 0.4 sets no flag and leaves 0.2 of the step to be undone.
            if (moved < rise)
                outcome.flags |= ControllerCollision::Above;
        }
        position.y += moved;
        stepUsed = std::max(0.0f, moved - rise);
    }

    outcome.flags |= Slide(position, side);

    if (const float down = fall + stepUsed; down > 0) {
        CapsuleSweepHit hit;
        // The sweep looks a little farther than the move goes, so that ground just under the feet
        // still counts as standing. If down is 0.3 and the ground is met at 0.305, the capsule
        // sinks 0.3 and is still marked as on the ground.
        if (!Sweep(position, {0, -(down + kGroundProbe), 0}, hit)) {
            position.y -= down;
            return outcome;
        }
        Record(hit);
        const float moved = std::min(down, std::max(0.0f, hit.distance - kBackoff));
        position.y -= moved;
        // A step lands on ground it may stand on, no higher above the feet than the step offset.
        const float feet = start.y - (m_Height * 0.5f + m_Radius + m_SkinWidth);
        const bool walkable = IsWalkable(SurfaceBeyond(hit));
        // With a step of 0.3, ground 0.25 above the old feet is accepted and ground 0.32 above
        // them is refused. The backoff allows for the small gap that sweeps leave.
        if (step > 0 && (!walkable || hit.point.y - feet > step + kBackoff)) {
            outcome.stepRefused = true;
        } else if (walkable) {
            outcome.flags |= ControllerCollision::Below;
        } else if (down > moved) {
            // On ground too steep to stand on, the rest of the fall slides down along it.
            const Vector3f rest(0, moved - down, 0);
            // The unused fall is projected onto the slope. A rest of (0, -1, 0) on a normal of
            // (0.8, 0.6, 0) becomes (0.48, -0.64, 0), which leads down and away from the slope.
            outcome.flags |= Slide(position, rest - hit.normal * Dot(rest, hit.normal));
        }
    }
    return outcome;
}

// Moves by the displacement as far as obstacles allow and returns which sides were touched. The
// mask and the minimum distance are stored for the sweeps below. A displacement that is not finite
// changes nothing.
ControllerCollision CapsuleController::Move(const Vector3f& displacement, uint32_t groupMask, float minDistance,
                                            float elapsedTime)
{
    if (!m_Actor.GetOwnerScene().GetGuard().Finite(displacement, "a controller's displacement"))
        return ControllerCollision::None;
    m_GroupMask = groupMask;
    m_MinDistance = minDistance;
    m_Hits.clear();
    const Vector3f start = m_Position.ToFloat();
    Outcome outcome = Attempt(start, displacement, m_StepOffset);
    if (outcome.stepRefused) {
        // A step must not carry the character up a slope that it may not walk, nor higher than the step offset.
        m_Hits.clear();
        // One retry is enough: with a step offset of zero an attempt cannot be refused again. The
        // hits of the first try are dropped, since that motion never took place.
        outcome = Attempt(start, displacement, 0);
    }
    // Only the difference is added, so precision lost in converting the position to float does not
    // build up. A fully blocked move leaves the position exactly as it was.
    m_Position = Offset(m_Position, outcome.end - start);
    ReportHits(displacement, elapsedTime);
    return outcome.flags;
}

// Runs after the position is stored, so receivers see where the move ended. The controller itself
// must survive the calls, as the loop goes on using its members.
void CapsuleController::ReportHits(const Vector3f& displacement, float elapsedTime)
{
    if (m_Hits.empty() || !m_Report)
        return;
    // A receiver may move this controller again, which gathers hits of its own.
    std::vector<PendingHit> hits;
    // Taking the hits into a local list leaves the member free for a nested move.
    hits.swap(m_Hits);
    const float length = Magnitude(displacement);
    const Vector3f direction = length > 0 ? displacement / length : Vector3f::kZero;
    BulletScene& scene = m_Actor.GetOwnerScene();
    for (const PendingHit& pending : hits) {
        // What an earlier receiver released is not reported.
        BulletActor* actor = scene.FindActor(pending.actorSerial);
        if (!actor)
            continue;
        if (actor->IsKinematic()) {
            // Another controller is reported as such, with neither a shape hit nor a push.
            if (CapsuleController* other = m_Manager.FindByActor(*actor)) {
                m_Report->OnControllerHit(*this, *other);
                continue;
            }
        }
        const std::span<PhysicsShape* const> shapes = actor->GetShapes();
        const auto found = std::ranges::find_if(shapes, [&](PhysicsShape* shape) {
            return static_cast<BulletShape*>(shape)->GetSerial() == pending.shapeSerial;
        });
        // The actor may still exist while the shape that was hit has been released, so the shape
        // is looked up by its serial too.
        if (found == shapes.end())
            continue;
        const ControllerShapeHit hit{this,           *found,    PhysicsExtendedPosition::FromFloat(pending.point),
                                     pending.normal, direction, length};
        // The speed is the length of the requested displacement over the elapsed time, so 0.1 in
        // 0.02 gives 5. A time of zero would divide by zero and therefore pushes nothing.
        if (m_Report->OnShapeHit(hit) == ControllerAction::Push && elapsedTime > 0)
            Push(pending.actorSerial, pending.point, direction, length / elapsedTime);
    }
    // Gives the list's memory back for the next move, unless a nested move has left hits in the
    // member.
    if (m_Hits.empty()) {
        hits.clear();
        m_Hits.swap(hits);
    }
}

// The actor is looked up again because the receiver that asked for the push may have released it.
// Bodies that are not simulated are left alone.
void CapsuleController::Push(uint64_t actorSerial, const Vector3f& point, const Vector3f& direction, float speed)
{
    BulletActor* actor = m_Actor.GetOwnerScene().FindActor(actorSerial);
    if (!actor || !actor->IsSimulatedBody())
        return;
    // The body gives way at the controller's speed, and no faster than it already goes.
    const float closing = speed - Dot(actor->GetPointVelocity(point), direction);
    if (closing <= 0)
        return;
    // The impulse is the missing speed times the mass. At a controller speed of 5, a body of mass
    // 10 whose contact point already moves at 3 gets an impulse of 20.
    actor->AddForceAtPosition(direction * (closing * actor->GetMass()), point, ForceMode::Impulse, true);
}

// The manager

BulletControllerManager::~BulletControllerManager() = default;

// Checks the description, then creates a kinematic actor with one capsule and a controller that
// takes it over. It returns null on any refusal. The scene must be a BulletScene, since the cast
// does not check.
PhysicsController* BulletControllerManager::CreateController(PhysicsScene& scene,
                                                             const PhysicsCapsuleControllerDescription& description)
{
    auto& bulletScene = static_cast<BulletScene&>(scene);
    const Guard& guard = bulletScene.GetGuard();
    const PhysicsExtendedPosition& p = description.position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        guard.Refuse("a controller's position must be finite");
        return nullptr;
    }
    // The sweep shape and the step logic assume that Y is up, so any other direction is refused,
    // even one that is merely not of unit length.
    if (description.upDirection.x != 0 || description.upDirection.y != 1 || description.upDirection.z != 0) {
        guard.Refuse("a controller stands along +Y");
        return nullptr;
    }
    if (!guard.NotNegative(description.radius, "a radius") || !guard.NotNegative(description.height, "a height") ||
        !guard.NotNegative(description.skinWidth, "a skin width") ||
        !guard.NotNegative(description.stepOffset, "a step offset") ||
        !guard.Finite(description.slopeLimit, "a slope limit"))
        return nullptr;

    PhysicsBodyDescription body;
    // The controller alone decides where the body goes, so the simulation must neither move it nor
    // let it fall.
    body.flags = BodyFlags::Kinematic | BodyFlags::DisableGravity;
    PhysicsActor* actor = scene.CreateActor({.body = &body, .globalPose = {p.ToFloat()}});
    if (!actor)
        return nullptr;
    PhysicsShape* shape = actor->CreateShape({.kind = ShapeKind::Capsule,
                                              .radius = description.radius,
                                              .height = description.height,
                                              .group = description.group});
    if (!shape) {
        // No controller exists yet to own the actor, so it has to be released here.
        scene.ReleaseActor(*actor);
        return nullptr;
    }
    auto& bulletActor = static_cast<BulletActor&>(*actor);
    auto controller =
        std::make_unique<CapsuleController>(*this, bulletActor, static_cast<BulletShape&>(*shape), description);
    CapsuleController* created = controller.get();
    // The list holds owning pointers, so controllers keep their addresses when it grows, and the
    // raw pointers in the map stay valid.
    m_Controllers.push_back(std::move(controller));
    m_ByActor.emplace(&bulletActor, created);
    return created;
}

// A controller that this manager does not own is ignored.
void BulletControllerManager::ReleaseController(PhysicsController& controller)
{
    const auto found =
        std::ranges::find_if(m_Controllers, [&](const auto& owned) { return owned.get() == &controller; });
    if (found == m_Controllers.end())
        return;
    // The map entry goes first: its key is read from the controller, and erasing that from the
    // list destroys it and releases the actor.
    m_ByActor.erase(&(*found)->GetBulletActor());
    m_Controllers.erase(found);
}

// Needed after controllers have moved, as Move leaves their actors behind.
void BulletControllerManager::UpdateControllers()
{
    for (const std::unique_ptr<CapsuleController>& controller : m_Controllers)
        controller->FollowPosition();
}

// Returns null for an actor that belongs to none of this manager's controllers. Callers take that
// as an ordinary kinematic body.
CapsuleController* BulletControllerManager::FindByActor(const BulletActor& actor) const
{
    const auto found = m_ByActor.find(&actor);
    return found != m_ByActor.end() ? found->second : nullptr;
}

} // namespace Vorna
