/*
 * Replaces the friction and restitution that Bullet gives each contact point with values combined
 * from the two shapes' materials. While a step is being set up, `convertContacts` first evens out
 * sphere normals on smooth meshes, then combines materials, then lets Bullet build its constraint
 * rows, and last rewrites some friction rows. After the step `MarkSlidingPoints` measures the slip
 * and leaves a mark on each point, which the next step's combining reads to choose static or
 * dynamic friction. The two halves share only those marks and the table of sliding pairs.
 */
#include "Platform/PhysicsKit/MaterialContactSolver.h"

#include "Platform/PhysicsKit/KitMeshData.h"

#include <algorithm>

namespace Vorna {
namespace {

// Below this tangential speed a contact holds on by static friction.
constexpr float kSlideSpeed = 0.01f;

bool Has(MaterialFlags flags, MaterialFlags wanted)
{
    return (flags & wanted) != MaterialFlags::None;
}

/// What the persistent user slot of a point that slid in the last step holds, and of one that held on.
char gSlidingMark;
// Only the addresses of the two marks count, not what they hold. A null slot is a third state: the
// point has not been through `MarkSlidingPoints` yet.
char gHoldingMark;

BulletActor* ActorOf(const btCollisionObject* object)
{
    // The cast relies on user index 0 standing for an object whose user pointer is a
    // `BulletActor`; an object with another index gives null, which callers must allow for.
    return object->getUserIndex() == 0 ? static_cast<BulletActor*>(object->getUserPointer()) : nullptr;
}

} // namespace

float CombineMaterialValues(int32_t mode0, int32_t mode1, float value0, float value1)
{
    // The larger mode number wins, so swapping the bodies changes nothing. Clamping keeps stray
    // numbers in range: modes 1 and 7 give 3, -2 and -1 give 0.
    const auto mode = static_cast<CombineMode>(std::clamp(std::max(mode0, mode1), 0, 3));
    switch (mode) {
    case CombineMode::Average: return (value0 + value1) * 0.5f;
    case CombineMode::Minimum: return std::min(value0, value1);
    case CombineMode::Multiply: return value0 * value1;
    case CombineMode::Maximum: return std::max(value0, value1);
    }
    return value0;
}

void MaterialContactSolver::MarkSlidingPoints(btDispatcher& dispatcher)
{
    // Rebuilt from nothing on each call, so a pair that stopped sliding or came apart doesn't
    // linger.
    m_SlidingPairs.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        const btRigidBody* body0 = btRigidBody::upcast(manifold.getBody0());
        const btRigidBody* body1 = btRigidBody::upcast(manifold.getBody1());
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            btManifoldPoint& point = manifold.getContactPoint(p);
            btVector3 relative(0, 0, 0);
            // Velocity at the contact includes spin, hence the offset from the centre of mass. An
            // object that is not a rigid body adds nothing and counts as still.
            if (body0)
                relative +=
                    body0->getVelocityInLocalPoint(point.getPositionWorldOnA() - body0->getCenterOfMassPosition());
            if (body1)
                relative -=
                    body1->getVelocityInLocalPoint(point.getPositionWorldOnB() - body1->getCenterOfMassPosition());
            // Takes out the part along the normal, leaving the slip. With a relative velocity of
            // (3, -1, 0) and a normal of (0, 1, 0), (3, 0, 0) remains; its squared length 9 is
            // above 0.0001, so the point slides.
            const btVector3 tangential = relative - point.m_normalWorldOnB * relative.dot(point.m_normalWorldOnB);
            const bool sliding = tangential.length2() > kSlideSpeed * kSlideSpeed;
            point.m_userPersistentData = sliding ? &gSlidingMark : &gHoldingMark;
            if (sliding)
                m_SlidingPairs.try_emplace(&manifold, manifold.getBody0(), manifold.getBody1());
        }
    }
}

namespace {

/// The sharpest turn between two triangles whose shared edge a smooth sphere rolls across as if it were flat.
constexpr float kSmoothEdgeAngle = 0.35f;

/// A sphere touching a triangle mesh that asks for smooth sphere collisions, at an edge or a corner between nearly
/// level triangles, is pushed along the triangle's own normal rather than off the edge, and so rolls on without a bump.
void SmoothSphereContact(const BulletShape* shape0, const BulletShape* shape1, btManifoldPoint& point)
{
    const auto isSmoothMesh = [](const BulletShape* shape) {
        return shape && shape->GetKind() == ShapeKind::TriangleMesh &&
               HasAny(shape->GetMeshFlags(), MeshShapeFlags::SmoothSphereCollisions);
    };
    const auto isSphere = [](const BulletShape* shape) { return shape && shape->GetKind() == ShapeKind::Sphere; };
    // A negative part id means that the contact names no triangle, so there would be no face to
    // take a normal from.
    const bool meshIsB = isSmoothMesh(shape1) && isSphere(shape0) && point.m_partId1 >= 0;
    const bool meshIsA = isSmoothMesh(shape0) && isSphere(shape1) && point.m_partId0 >= 0;
    if (!meshIsA && !meshIsB)
        return;
    const BulletShape& mesh = meshIsB ? *shape1 : *shape0;
    const int triangle = meshIsB ? point.m_index1 : point.m_index0;
    const PhysicsTriangleMesh::Data& data = mesh.GetTriangleMesh()->GetData();
    if (triangle < 0 || static_cast<size_t>(triangle) >= data.triangles.size() / 3)
        return;
    const float* angles = &data.edgeAngles[static_cast<size_t>(triangle) * 3];
    // All three edges must pass, whichever one the sphere is near: angles of 0.1, 0.2 and 0.4
    // leave the contact alone. An edge without a neighbour holds more than pi, so triangles on the
    // mesh's border are not smoothed.
    if (!(angles[0] < kSmoothEdgeAngle && angles[1] < kSmoothEdgeAngle && angles[2] < kSmoothEdgeAngle))
        return;
    const uint32_t* corners = &data.triangles[static_cast<size_t>(triangle) * 3];
    const Vector3f& a = data.vertices[corners[0]];
    const Vector3f local = NormalizeSafe(Cross(data.vertices[corners[1]] - a, data.vertices[corners[2]] - a));
    const btVector3 face = ToBullet(RotateVectorByQuat(mesh.GetGlobalPose().rotation, local));
    // Bullet's normal points from B to A; only a sphere on the face's front side is smoothed.
    const btVector3 wanted = meshIsB ? face : -face;
    if (wanted.dot(point.m_normalWorldOnB) > 0)
        point.m_normalWorldOnB = wanted;
}

} // namespace

// Must run after smoothing, as the anisotropy direction is laid into the plane of the point's
// final normal.
bool MaterialContactSolver::CombineMaterials(btPersistentManifold& manifold, btManifoldPoint& point)
{
    const BulletActor* actor0 = ActorOf(manifold.getBody0());
    const BulletActor* actor1 = ActorOf(manifold.getBody1());
    const BulletShape* shape0 = actor0 ? actor0->FindShapeOfContact(point.m_partId0, point.m_index0) : nullptr;
    const BulletShape* shape1 = actor1 ? actor1->FindShapeOfContact(point.m_partId1, point.m_index1) : nullptr;
    const PhysicsMaterialDescription& m0 = m_Scene.GetMaterialOrDefault(
        shape0 ? shape0->GetMaterialIndexOfTriangle(point.m_partId0 >= 0 ? point.m_index0 : -1) : 0);
    const PhysicsMaterialDescription& m1 = m_Scene.GetMaterialOrDefault(
        shape1 ? shape1->GetMaterialIndexOfTriangle(point.m_partId1 >= 0 ? point.m_index1 : -1) : 0);

    bool sliding = point.m_userPersistentData == &gSlidingMark;
    // Only an unmarked point takes its pair's state; one marked as holding keeps static friction
    // even while another point of the pair slides. Both objects are compared because the
    // manifold's address alone doesn't identify the pair.
    if (!point.m_userPersistentData) {
        const auto pair = m_SlidingPairs.find(&manifold);
        sliding = pair != m_SlidingPairs.end() && pair->second == std::pair(manifold.getBody0(), manifold.getBody1());
    }
    auto friction = [&](const PhysicsMaterialDescription& m) { return sliding ? m.dynamicFriction : m.staticFriction; };
    // A material without anisotropy offers its ordinary friction here, so an anisotropic one can
    // still be combined with it.
    auto friction2 = [&](const PhysicsMaterialDescription& m) {
        if (!Has(m.flags, MaterialFlags::Anisotropic))
            return friction(m);
        return sliding ? m.dynamicFriction2 : m.staticFriction2;
    };
    const bool frictionless =
        Has(m0.flags, MaterialFlags::DisableFriction) || Has(m1.flags, MaterialFlags::DisableFriction);
    point.m_combinedFriction =
        frictionless ? 0.0f : CombineMaterialValues(m0.frictionCombine, m1.frictionCombine, friction(m0), friction(m1));
    point.m_combinedRestitution =
        CombineMaterialValues(m0.restitutionCombine, m1.restitutionCombine, m0.restitution, m1.restitution);
    // Cleared first, so that the flag is set on return only if this call wrote both directions.
    point.m_contactPointFlags &= ~BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;

    // When both materials are anisotropic, the first one's direction is used. A missing shape has
    // no pose to turn a direction by, so it ends in the early return.
    const BulletShape* anisotropic = Has(m0.flags, MaterialFlags::Anisotropic)   ? shape0
                                     : Has(m1.flags, MaterialFlags::Anisotropic) ? shape1
                                                                                 : nullptr;
    if (!anisotropic || frictionless)
        return false;
    const PhysicsMaterialDescription& source = anisotropic == shape0 ? m0 : m1;
    const Vector3f direction = RotateVectorByQuat(anisotropic->GetGlobalPose().rotation, source.anisotropyDirection);
    const btVector3& normal = point.m_normalWorldOnB;
    btVector3 along = ToBullet(direction);
    // Projects the direction onto the contact plane: (1, 1, 0) against a normal of (0, 1, 0)
    // becomes (1, 0, 0). A direction along the normal leaves almost nothing to normalize, and the
    // point then keeps its single friction.
    along -= normal * along.dot(normal);
    if (along.length2() < 1e-8f)
        return false;
    along.normalize();
    point.m_lateralFrictionDir1 = along;
    point.m_lateralFrictionDir2 = along.cross(normal);
    point.m_contactPointFlags |= BT_CONTACT_FLAG_LATERAL_FRICTION_INITIALIZED;
    m_AnisotropicFriction[&point] =
        CombineMaterialValues(m0.frictionCombine, m1.frictionCombine, friction2(m0), friction2(m1));
    return true;
}

void MaterialContactSolver::convertContacts(btPersistentManifold** manifolds, int manifoldCount,
                                            const btContactSolverInfo& info)
{
    // The keys are addresses of contact points, which mean nothing once a later step reuses the
    // memory.
    m_AnisotropicFriction.clear();
    // A second friction row at every point keeps a resting stack jittering; only two coefficients need it.
    btContactSolverInfo anisotropicInfo = info;
    anisotropicInfo.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS;
    for (int i = 0; i < manifoldCount; ++i) {
        btPersistentManifold& manifold = *manifolds[i];
        bool anisotropic = false;
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            btManifoldPoint& point = manifold.getContactPoint(p);
            const BulletActor* actor0 = ActorOf(manifold.getBody0());
            const BulletActor* actor1 = ActorOf(manifold.getBody1());
            SmoothSphereContact(actor0 ? actor0->FindShapeOfContact(point.m_partId0, point.m_index0) : nullptr,
                                actor1 ? actor1->FindShapeOfContact(point.m_partId1, point.m_index1) : nullptr, point);
            // `|=` evaluates its right side every time, so each point gets its materials even
            // after an anisotropic one was found. One such point gives its whole manifold two
            // friction rows per contact.
            anisotropic |= CombineMaterials(manifold, point);
        }
        // Bullet copies the normal, friction and restitution into its rows here, so all the
        // manifold's points must be finished first.
        convertContact(&manifold, anisotropic ? anisotropicInfo : info);
    }
    if (m_AnisotropicFriction.empty())
        return;

    // The first friction row of a point whose directions were given runs along the anisotropy direction.
    for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
        const btSolverConstraint& contact = m_tmpSolverContactConstraintPool[i];
        const auto found =
            m_AnisotropicFriction.find(static_cast<const btManifoldPoint*>(contact.m_originalContactPoint));
        // With `m_frictionIndex` 4, row 4 takes the friction along the anisotropy direction, while
        // row 5, across it, keeps `m_combinedFriction`. Points not in the map keep what Bullet
        // wrote.
        if (found != m_AnisotropicFriction.end() &&
            contact.m_frictionIndex < m_tmpSolverContactFrictionConstraintPool.size())
            m_tmpSolverContactFrictionConstraintPool[contact.m_frictionIndex].m_friction = found->second;
    }
}

} // namespace Vorna
