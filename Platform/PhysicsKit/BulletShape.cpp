/*
 * Keeps one collision shape of an actor in step with the Bullet objects that stand for it. The
 * constructor copies the description and builds a Bullet shape, and Attach then places it: an
 * ordinary shape becomes a child of the actor's compound, a trigger gets a collision object of its
 * own, and a wheel is handed to the scene. Setters that change the size detach, rebuild and attach
 * again, because the compound holds a bare pointer to the Bullet shape. Mass, bounds and ray
 * queries work from the stored geometry and the local pose, with primitives and meshes taking
 * separate paths.
 */
#include "Platform/PhysicsKit/KitMeshData.h"

#include <algorithm>
#include <cmath>

namespace Vorna {

// The shape takes shared ownership of its meshes, so their data lives as long as the Bullet shape
// built over it. The local rotation is normalized here because later code inverts it by
// conjugation. The group is kept to five bits, so 33 becomes 1, which keeps it a valid shift count
// for a 32-bit group mask.
BulletShape::BulletShape(BulletActor& actor, const PhysicsShapeDescription& description, uint64_t serial)
    : m_Actor(actor),
      m_Serial(serial),
      m_UserData(description.userData),
      m_Geometry{description.kind, description.halfExtents, description.radius, description.height},
      m_CapsuleFlags(description.capsuleFlags),
      m_ConvexMesh(description.convexMesh ? description.convexMesh->shared_from_this() : nullptr),
      m_TriangleMesh(description.triangleMesh ? description.triangleMesh->shared_from_this() : nullptr),
      m_HeightField(description.heightField ? description.heightField->shared_from_this() : nullptr),
      m_MeshFlags(description.meshFlags),
      m_HeightFieldScale(description.heightFieldScale),
      m_HeightFieldMaterialHighBits(description.heightFieldMaterialHighBits),
      m_HeightFieldHoleMaterial(description.heightFieldHoleMaterial),
      m_LocalPose{description.localPose.position, Normalize(description.localPose.rotation)},
      m_Flags(description.flags),
      m_Group(static_cast<uint16_t>(description.group & 31)),
      m_MaterialIndex(description.materialIndex)
{
    // The height field keeps a bare pointer to this shape among its users, and the destructor must
    // take it out again.
    if (m_HeightField)
        m_HeightField->GetData().users.push_back(this);
    // The wheel comes before the rebuild, because its radius replaces the description's and sizes
    // the sphere made below.
    if (description.kind == ShapeKind::Wheel && description.wheel) {
        m_Wheel = std::make_unique<WheelAction>(*this, *description.wheel);
        m_Geometry.radius = description.wheel->radius;
    }
    RebuildBulletShape();
}

// Detaching comes first, while the Bullet shape still exists: the compound, the trigger object and
// the scene's lists would otherwise keep pointers to freed memory.
BulletShape::~BulletShape()
{
    Detach();
    if (m_HeightField)
        std::erase(m_HeightField->GetData().users, this);
}

PhysicsActor& BulletShape::GetActor() const
{
    return m_Actor;
}

// Replaces the Bullet shape with one made from the current geometry and frees the old one. The
// shape must be detached by then, since a compound or trigger object that still held the old
// pointer would be left dangling. The caller attaches it again.
void BulletShape::RebuildBulletShape()
{
    switch (m_Geometry.kind) {
    case ShapeKind::Box: m_BulletShape = std::make_unique<btBoxShape>(ToBullet(m_Geometry.halfExtents)); break;
    case ShapeKind::Sphere: m_BulletShape = std::make_unique<btSphereShape>(m_Geometry.radius); break;
    case ShapeKind::Capsule:
        // Bullet takes the height as the distance between the centres of the two caps, along Y. A
        // radius of 0.5 and a height of 1 give a capsule 2 tall.
        m_BulletShape = std::make_unique<btCapsuleShape>(m_Geometry.radius, m_Geometry.height);
        break;
    case ShapeKind::ConvexMesh: {
        const PhysicsConvexMesh::Data& mesh = m_ConvexMesh->GetData();
        auto hull = std::make_unique<btConvexHullShape>(&mesh.shrunkVertices[0].x,
                                                        static_cast<int>(mesh.shrunkVertices.size()), sizeof(Vector3f));
        // Bullet adds the margin outside the hull's points, so the hull is built from the shrunk
        // vertices and the margin makes up the difference.
        hull->setMargin(mesh.margin);
        m_BulletShape = std::move(hull);
        break;
    }
    case ShapeKind::TriangleMesh:
        m_BulletShape = std::make_unique<KitTriangleMeshShape>(m_TriangleMesh->GetData());
        break;
    case ShapeKind::HeightField:
        m_BulletShape = std::make_unique<KitHeightFieldShape>(m_HeightField->GetData(), m_HeightFieldScale,
                                                              m_HeightFieldHoleMaterial);
        break;
    // A wheel touches nothing: its sphere only gives it bounds.
    case ShapeKind::Wheel: m_BulletShape = std::make_unique<btSphereShape>(m_Geometry.radius); break;
    }
    // Sweeps find their way from a compound's child back to this object through the user pointer,
    // so each newly built shape needs it set.
    m_BulletShape->setUserPointer(this);
}

// The offset between this shape's own frame and the frame of its Bullet shape. It is the identity
// except for height fields, whose Bullet shape has an origin that must be subtracted. Trigger
// placement and mesh bounds both apply it, so the two agree on where the field lies.
btTransform BulletShape::GetBulletOffset() const
{
    if (m_Geometry.kind != ShapeKind::HeightField)
        return btTransform::getIdentity();
    return btTransform(btQuaternion::getIdentity(),
                       -static_cast<const KitHeightFieldShape&>(*m_BulletShape).GetOrigin());
}

// Only the two mesh shapes store their index in the compound; for other kinds the call does
// nothing. The casts rely on the kind never disagreeing with the type that RebuildBulletShape
// made.
void BulletShape::SetChildIndex(int childIndex)
{
    if (m_Geometry.kind == ShapeKind::TriangleMesh)
        static_cast<KitTriangleMeshShape&>(*m_BulletShape).childIndex = childIndex;
    else if (m_Geometry.kind == ShapeKind::HeightField)
        static_cast<KitHeightFieldShape&>(*m_BulletShape).childIndex = childIndex;
}

// A height field has a material per triangle, while other shapes, and a negative triangle index,
// fall back to the shape's single material.
uint16_t BulletShape::GetMaterialIndexOfTriangle(int triangle) const
{
    if (m_Geometry.kind != ShapeKind::HeightField || triangle < 0)
        return m_MaterialIndex;
    const uint32_t low = static_cast<const KitHeightFieldShape&>(*m_BulletShape).MaterialOfTriangle(triangle);
    // The low part fills the seven bits below the shared high bits: high bits of 2 and a low part
    // of 5 give 2 * 128 + 5 = 261.
    return static_cast<uint16_t>(m_HeightFieldMaterialHighBits << 7 | low);
}

// First half of a height field reload. It notes whether the shape was attached, takes it out of
// the scene, then drops the Bullet shape that was built over the old data. HeightFieldChanged uses
// the note to restore the state.
void BulletShape::HeightFieldReleasing()
{
    m_WasAttachedBeforeReload = m_Attached;
    Detach();
    m_BulletShape.reset();
}

// Second half of a reload, or the whole of an edit in place. A resize must be preceded by
// HeightFieldReleasing, because the rebuild frees the old Bullet shape and that must already be
// out of the compound.
void BulletShape::HeightFieldChanged(bool resized)
{
    if (resized || !m_BulletShape) {
        RebuildBulletShape();
        if (m_WasAttachedBeforeReload)
            Attach();
        m_WasAttachedBeforeReload = false;
        return;
    }
    // With the size unchanged the Bullet shape stays, along with every pointer to it, and only its
    // acceleration data is built anew from the heights.
    static_cast<KitHeightFieldShape&>(*m_BulletShape).RebuildAccelerator();
    // Bodies asleep on the old heights would hang in the air or sink into the new ones; they are woken while their
    // contacts still tell which they are.
    m_Actor.GetOwnerScene().WakeTouching(m_Actor.GetBody());
    // A trigger is not part of the actor's compound, so its own bounds are refreshed. An attached
    // solid shape changes the compound's bounds instead, which the actor must hear of.
    if (m_TriggerObject)
        UpdateTriggerPose();
    else if (m_Attached)
        m_Actor.ShapeGeometryChanged();
}

// Returns volume and principal inertia together with the pose they apply in, relative to the
// actor. Primitives use the local pose directly. Triangle meshes, height fields and other shapes
// without a volume formula here return an empty mass.
PlacedMass BulletShape::ComputeMass() const
{
    if (IsPrimitive())
        return {ComputePrimitiveMass(m_Geometry), m_LocalPose};
    if (m_Geometry.kind != ShapeKind::ConvexMesh)
        return {{}, m_LocalPose};
    const PhysicsConvexMesh::Data& mesh = m_ConvexMesh->GetData();
    const std::array<float, 9>& i = mesh.inertia;
    btMatrix3x3 tensor(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]);
    btMatrix3x3 axes;
    // Bullet diagonalizes the tensor in place: afterwards its diagonal holds the principal
    // moments, and axes holds the rotation from the principal frame to the mesh frame. The return
    // value below depends on both.
    tensor.diagonalize(axes, 1e-7f, 32);
    btQuaternion rotation;
    axes.getRotation(rotation);
    const PhysicsPose principal{mesh.centerOfMass, Normalize(FromBullet(rotation))};
    // The principal frame is given in mesh space, so it is carried through the local pose. With no
    // rotation, a shape at x = 2 whose centre of mass is at x = 0.5 yields a mass at x = 2.5.
    return {{mesh.volume, {tensor[0][0], tensor[1][1], tensor[2][2]}}, Multiply(m_LocalPose, principal)};
}

// Puts the shape into the scene by one of three routes: wheel, trigger or child of the actor's
// compound. Attaching twice does nothing, so the compound never gets the same child twice through
// here. Detach must undo the same route.
void BulletShape::Attach()
{
    if (m_Attached)
        return;
    m_Actor.MarkChanged();
    m_Attached = true;
    if (m_Wheel) {
        m_Actor.GetOwnerScene().AddWheel(*m_Wheel);
        return;
    }
    if (IsTrigger()) {
        // The one-child compound exists to carry the height field offset, since a collision object
        // has a transform but no place for a separate shape offset.
        m_TriggerCompound = std::make_unique<btCompoundShape>(false, 1);
        m_TriggerCompound->addChildShape(GetBulletOffset(), m_BulletShape.get());
        m_TriggerObject = std::make_unique<btCollisionObject>();
        m_TriggerObject->setCollisionShape(m_TriggerCompound.get());
        m_TriggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           btCollisionObject::CF_STATIC_OBJECT);
        m_TriggerObject->setUserPointer(nullptr);
        // A nonzero user index marks the object as a trigger. Controller sweeps skip such objects
        // before they read the user pointer, which is null here.
        m_TriggerObject->setUserIndex(1);
        // The pose is set before the object enters the world, because Bullet computes the first
        // broadphase bounds from the transform it has at that time.
        UpdateTriggerPose();
        // A trigger pairs with nothing in the step; the trigger pass asks for its overlaps itself.
        if (btDiscreteDynamicsWorld* world = m_Actor.GetOwnerScene().GetWorld(); world && m_Actor.IsInWorld())
            world->addCollisionObject(m_TriggerObject.get(), btBroadphaseProxy::SensorTrigger, 0);
        m_Actor.GetOwnerScene().AddTrigger(*this);
        return;
    }
    m_Actor.GetCompound().addChildShape(m_Actor.GetChildTransform(*this), m_BulletShape.get());
    m_Actor.ShapeGeometryChanged();
}

// Takes the shape out by the route it went in. The existence of the trigger object decides, not
// the current flags, so the result follows what Attach really made.
void BulletShape::Detach()
{
    if (!m_Attached)
        return;
    m_Actor.MarkChanged();
    m_Attached = false;
    if (m_Wheel) {
        m_Actor.GetOwnerScene().RemoveWheel(*m_Wheel);
        return;
    }
    if (m_TriggerObject) {
        // The broadphase handle tells whether the object was ever added: Attach skips that step
        // when the actor is not in a world.
        if (btDiscreteDynamicsWorld* world = m_Actor.GetOwnerScene().GetWorld();
            world && m_TriggerObject->getBroadphaseHandle())
            world->removeCollisionObject(m_TriggerObject.get());
        m_Actor.GetOwnerScene().RemoveTrigger(*this);
        // The object points at the compound, so it goes first.
        m_TriggerObject.reset();
        m_TriggerCompound.reset();
        return;
    }
    m_Actor.GetCompound().removeChildShape(m_BulletShape.get());
    m_Actor.ShapeGeometryChanged();
}

// Moves the trigger's object to the shape's global pose. Without a trigger object the call is
// harmless, and outside a world only the transform is stored, as there are no broadphase bounds to
// update.
void BulletShape::UpdateTriggerPose()
{
    if (!m_TriggerObject)
        return;
    m_Actor.MarkChanged();
    m_TriggerObject->setWorldTransform(ToBullet(GetGlobalPose()));
    if (btDiscreteDynamicsWorld* world = m_Actor.GetOwnerScene().GetWorld();
        world && m_TriggerObject->getBroadphaseHandle())
        world->updateSingleAabb(m_TriggerObject.get());
}

PhysicsBounds BulletShape::GetWorldBounds() const
{
    const PhysicsPose pose = GetGlobalPose();
    if (!IsPrimitive()) {
        btVector3 min, max;
        // The offset goes on the right, so that it acts in the shape's own frame before the global
        // pose is applied.
        m_BulletShape->getAabb(ToBullet(pose) * GetBulletOffset(), min, max);
        return {FromBullet(min), FromBullet(max)};
    }
    Vector3f extent;
    switch (m_Geometry.kind) {
    case ShapeKind::Box: {
        const Vector3f x = RotateVectorByQuat(pose.rotation, {m_Geometry.halfExtents.x, 0, 0});
        const Vector3f y = RotateVectorByQuat(pose.rotation, {0, m_Geometry.halfExtents.y, 0});
        const Vector3f z = RotateVectorByQuat(pose.rotation, {0, 0, m_Geometry.halfExtents.z});
        // Summing the absolute rotated half axes gives the tightest box along the world axes. Half
        // extents (1, 2, 3) turned a quarter about Z become (0, 1, 0), (-2, 0, 0) and (0, 0, 3),
        // so the extent is (2, 1, 3).
        extent = Abs(x) + Abs(y) + Abs(z);
        break;
    }
    case ShapeKind::Sphere: extent = {m_Geometry.radius, m_Geometry.radius, m_Geometry.radius}; break;
    case ShapeKind::Capsule: {
        // Only the segment between the cap centres turns; the radius is the same in each
        // direction. Upright, with height 2 and radius 0.5, the extent is (0.5, 1.5, 0.5).
        const Vector3f axis = Abs(RotateVectorByQuat(pose.rotation, {0, m_Geometry.height * 0.5f, 0}));
        extent = axis + Vector3f(m_Geometry.radius, m_Geometry.radius, m_Geometry.radius);
        break;
    }
    case ShapeKind::Wheel: {
        // The suspension travel is added on all axes, which covers the wheel whichever way the
        // actor is turned.
        const float reach = m_Wheel->GetRadius() + m_Wheel->GetSuspensionTravel();
        extent = {reach, reach, reach};
        break;
    }
    default: break;
    }
    return {pose.position - extent, pose.position + extent};
}

void BulletShape::SetGroup(uint16_t group)
{
    m_Group = static_cast<uint16_t>(group & 31);
    m_Actor.MarkChanged();
}

void BulletShape::SetFlags(ShapeFlags flags)
{
    const bool wasTrigger = IsTrigger();
    const bool attached = m_Attached;
    m_Actor.MarkChanged();
    // Triggers and solid shapes live in different Bullet objects, so a change of that flag needs a
    // full move from one to the other. The new flags are stored between the two calls, because
    // Attach chooses its route by them.
    if (wasTrigger != ((flags & ShapeFlags::Trigger) != ShapeFlags::None) && attached) {
        Detach();
        m_Flags = flags;
        Attach();
        return;
    }
    m_Flags = flags;
}

// A pose that is not finite is refused and the old one stays. A trigger moves its own object, an
// attached shape updates its child transform, and a detached one just keeps the pose until Attach
// reads it.
void BulletShape::SetLocalPose(const PhysicsPose& pose)
{
    if (!m_Actor.GetOwnerScene().GetGuard().Finite(pose, "a shape's local pose"))
        return;
    m_LocalPose = {pose.position, Normalize(pose.rotation)};
    if (m_TriggerObject) {
        UpdateTriggerPose();
        return;
    }
    if (!m_Attached)
        return;
    btCompoundShape& compound = m_Actor.GetCompound();
    for (int child = 0; child < compound.getNumChildShapes(); ++child) {
        // Children are found by pointer, not by a remembered index. An attached wheel has no child
        // here, so for it the loop ends without a match.
        if (compound.getChildShape(child) == m_BulletShape.get()) {
            compound.updateChildTransform(child, m_Actor.GetChildTransform(*this), true);
            break;
        }
    }
    m_Actor.ShapeGeometryChanged();
}

PhysicsPose BulletShape::GetGlobalPose() const
{
    return Multiply(m_Actor.GetGlobalPose(), m_LocalPose);
}

// For a dynamic actor the body stays and the shape moves within it; otherwise the whole actor
// moves so that the shape lands on the pose. Without rotation, with the actor at x = 10 and the
// shape at local x = 1, asking for x = 15 gives a local x of 5 in the first case and an actor at x
// = 14 in the second.
void BulletShape::SetGlobalPose(const PhysicsPose& pose)
{
    if (!m_Actor.GetOwnerScene().GetGuard().Finite(pose, "a shape's pose"))
        return;
    if (m_Actor.IsDynamic()) {
        SetLocalPose(Multiply(Inverse(m_Actor.GetGlobalPose()), pose));
        return;
    }
    m_Actor.SetGlobalPose(Multiply(pose, Inverse(m_LocalPose)));
}

// Ignores other kinds and refuses bad sizes before anything is touched. Checking the smallest
// component is enough to rule out a negative one.
void BulletShape::SetHalfExtents(const Vector3f& halfExtents)
{
    const Guard& guard = m_Actor.GetOwnerScene().GetGuard();
    if (m_Geometry.kind != ShapeKind::Box || !guard.Finite(halfExtents, "half extents") ||
        !guard.NotNegative(std::min({halfExtents.x, halfExtents.y, halfExtents.z}), "half extents"))
        return;
    const bool attached = m_Attached;
    // The compound finds the child by its old pointer, so detaching must come before the rebuild
    // that frees it. The attached state is saved above because Detach clears it.
    Detach();
    m_Geometry.halfExtents = halfExtents;
    RebuildBulletShape();
    if (attached)
        Attach();
}

void BulletShape::SetRadius(float radius)
{
    const Guard& guard = m_Actor.GetOwnerScene().GetGuard();
    if ((m_Geometry.kind != ShapeKind::Sphere && m_Geometry.kind != ShapeKind::Capsule) ||
        !guard.NotNegative(radius, "a radius"))
        return;
    if (m_Wheel) {
        m_Wheel->SetRadius(radius);
        m_Geometry.radius = m_Wheel->GetRadius();
        return;
    }
    const bool attached = m_Attached;
    Detach();
    m_Geometry.radius = radius;
    RebuildBulletShape();
    if (attached)
        Attach();
}

// The height is the distance between cap centres, so zero is accepted and leaves a sphere. The new
// shape is attached only if the old one was.
void BulletShape::SetHeight(float height)
{
    const Guard& guard = m_Actor.GetOwnerScene().GetGuard();
    if (m_Geometry.kind != ShapeKind::Capsule || !guard.NotNegative(height, "a height"))
        return;
    const bool attached = m_Attached;
    Detach();
    m_Geometry.height = height;
    RebuildBulletShape();
    if (attached)
        Attach();
}

// The ray is turned into the shape's own frame, tested there, and the normal turned back. Rotation
// keeps lengths, so the distance needs no conversion. The hit point is taken along the world ray,
// which makes distance a multiple of the given direction.
bool BulletShape::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                          PhysicsRaycastHit& hit) const
{
    const PhysicsPose pose = GetGlobalPose();
    const Quaternionf toLocal = Conjugate(pose.rotation);
    const Vector3f localOrigin = RotateVectorByQuat(toLocal, origin - pose.position);
    const Vector3f localDirection = RotateVectorByQuat(toLocal, direction);
    if (!IsPrimitive()) {
        if (!RaycastMesh(localOrigin, localDirection, maxDistance, hit))
            return false;
        hit.shape = const_cast<BulletShape*>(this);
        hit.point = origin + direction * hit.distance;
        hit.normal = RotateVectorByQuat(pose.rotation, hit.normal);
        return true;
    }
    LocalRayHit local;
    if (!RaycastPrimitive(m_Geometry, localOrigin, localDirection, maxDistance, local))
        return false;
    hit.shape = const_cast<BulletShape*>(this);
    hit.distance = local.distance;
    hit.point = origin + direction * local.distance;
    hit.normal = RotateVectorByQuat(pose.rotation, local.normal);
    // A primitive has no triangles, so these fields are cleared to leave nothing over from an
    // earlier query in the same structure.
    hit.faceIndex = 0;
    hit.u = hit.v = 0;
    return true;
}

// Both ends go into the shape's frame, and the squared distance holds in either frame. Only the
// mesh path uses reach; primitives compute the distance regardless.
float BulletShape::SqrDistanceToSegment(const Vector3f& start, const Vector3f& end, float reach) const
{
    const PhysicsPose pose = GetGlobalPose();
    const Quaternionf toLocal = Conjugate(pose.rotation);
    const Vector3f localStart = RotateVectorByQuat(toLocal, start - pose.position);
    const Vector3f localEnd = RotateVectorByQuat(toLocal, end - pose.position);
    if (!IsPrimitive())
        return SqrDistanceFromSegmentToMesh(localStart, localEnd, reach);
    return SqrDistanceFromSegmentToPrimitive(m_Geometry, localStart, localEnd);
}

bool BulletShape::OverlapsSphere(const Vector3f& center, float radius) const
{
    // A sphere is treated as a segment of no length, with its radius as the reach. Squares are
    // compared to spare a root, and a sphere that just touches counts as overlapping.
    return SqrDistanceToSegment(center, center, radius) <= radius * radius;
}

} // namespace Vorna
