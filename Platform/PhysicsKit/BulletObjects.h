#pragma once

// The kit's objects over Bullet. Only the kit's own files include this.

#include "Platform/PhysicsKit/PhysicsScene.h"
#include "Platform/PhysicsKit/ShapeGeometry.h"
#include "Platform/PhysicsKit/WheelAction.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <source_location>
#include <vector>

namespace Vorna {

class BulletActor;
class BulletKit;
class BulletScene;

inline btVector3 ToBullet(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBullet(const PhysicsPose& pose)
{
    return btTransform(ToBullet(pose.rotation), ToBullet(pose.position));
}
inline Vector3f FromBullet(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline Quaternionf FromBullet(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}
inline PhysicsPose FromBullet(const btTransform& transform)
{
    return {FromBullet(transform.getOrigin()), FromBullet(transform.getRotation())};
}

PhysicsPose Multiply(const PhysicsPose& a, const PhysicsPose& b);
PhysicsPose Inverse(const PhysicsPose& pose);

/// Refusals of invalid input, through the output of the kit.
class Guard {
public:
    explicit Guard(PhysicsOutput& output) : m_Output(output) {}

    bool Finite(float value, std::string_view what, std::source_location where = std::source_location::current()) const;
    bool Finite(const Vector3f& value, std::string_view what,
                std::source_location where = std::source_location::current()) const;
    bool Finite(const PhysicsPose& pose, std::string_view what,
                std::source_location where = std::source_location::current()) const;
    bool Positive(float value, std::string_view what,
                  std::source_location where = std::source_location::current()) const;
    bool NotNegative(float value, std::string_view what,
                     std::source_location where = std::source_location::current()) const;
    void Refuse(std::string_view text, std::source_location where = std::source_location::current()) const;

private:
    PhysicsOutput& m_Output;
};

class BulletShape final : public PhysicsShape {
public:
    BulletShape(BulletActor& actor, const PhysicsShapeDescription& description, uint64_t serial);
    ~BulletShape();

    void* GetUserData() const override { return m_UserData; }
    void SetUserData(void* userData) override { m_UserData = userData; }
    PhysicsActor& GetActor() const override;
    ShapeKind GetKind() const override { return m_Geometry.kind; }
    PhysicsBounds GetWorldBounds() const override;
    uint16_t GetGroup() const override { return m_Group; }
    void SetGroup(uint16_t group) override;
    ShapeFlags GetFlags() const override { return m_Flags; }
    void SetFlags(ShapeFlags flags) override;
    uint16_t GetMaterialIndex() const override { return m_MaterialIndex; }
    void SetMaterialIndex(uint16_t index) override { m_MaterialIndex = index; }
    PhysicsPose GetLocalPose() const override { return m_LocalPose; }
    void SetLocalPose(const PhysicsPose& pose) override;
    PhysicsPose GetGlobalPose() const override;
    void SetGlobalPose(const PhysicsPose& pose) override;
    void SetHalfExtents(const Vector3f& halfExtents) override;
    void SetRadius(float radius) override;
    void SetHeight(float height) override;
    Vector3f GetHalfExtents() const override { return m_Geometry.halfExtents; }
    float GetRadius() const override { return m_Geometry.radius; }
    float GetHeight() const override { return m_Geometry.height; }
    MeshShapeFlags GetMeshFlags() const override { return m_MeshFlags; }
    void SetMeshFlags(MeshShapeFlags flags) override { m_MeshFlags = flags; }
    const PhysicsTriangleMesh* GetTriangleMesh() const override { return m_TriangleMesh.get(); }
    const PhysicsConvexMesh* GetConvexMesh() const override { return m_ConvexMesh.get(); }
    const PhysicsHeightField* GetHeightField() const override { return m_HeightField.get(); }
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                 PhysicsRaycastHit& hit) const override;
    bool OverlapsSphere(const Vector3f& center, float radius) const override;
    PhysicsWheel* GetWheel() const override { return m_Wheel.get(); }

    /// Null unless the shape is a wheel.
    WheelAction* GetWheelAction() const { return m_Wheel.get(); }
    bool IsTrigger() const { return (m_Flags & ShapeFlags::Trigger) != ShapeFlags::None; }
    bool IsPrimitive() const { return m_Geometry.kind <= ShapeKind::Capsule; }
    /// A triangle mesh or a height field, which meets only convex shapes.
    bool IsConcave() const
    {
        return m_Geometry.kind == ShapeKind::TriangleMesh || m_Geometry.kind == ShapeKind::HeightField;
    }
    /// Where Bullet's shape lies in the kit's frame of the shape: a height field's frame is centred.
    btTransform GetBulletOffset() const;
    /// The mass of a density of 1, placed in the actor's space; none for the concave kinds.
    PlacedMass ComputeMass() const;
    /// The material of a contact on the triangle of that number.
    uint16_t GetMaterialIndexOfTriangle(int triangle) const;
    /// Where the actor keeps the shape in its geometry, for the contacts of a concave shape.
    void SetChildIndex(int childIndex);
    /// The height field's arrays are about to change size, and after that they have changed.
    void HeightFieldReleasing();
    void HeightFieldChanged(bool resized);
    bool IsSwept() const { return (m_CapsuleFlags & CapsuleFlags::SweptShape) != CapsuleFlags::None; }
    const PrimitiveGeometry& GetGeometry() const { return m_Geometry; }
    btCollisionShape& GetBulletShape() const { return *m_BulletShape; }
    uint64_t GetSerial() const { return m_Serial; }
    BulletActor& GetOwner() const { return m_Actor; }
    /// The object of its own that a trigger lives in; null for a solid shape.
    btCollisionObject* GetTriggerObject() const { return m_TriggerObject.get(); }
    void UpdateTriggerPose();
    /// Takes the shape out of the actor's geometry or its trigger object, and puts it back.
    void Detach();
    void Attach();
    /// Beyond `reach` a mesh may answer with any distance past it.
    float SqrDistanceToSegment(const Vector3f& start, const Vector3f& end, float reach = kInfinity) const;

private:
    void RebuildBulletShape();
    /// In the shape's frame, for the kinds that are no primitive: fills distance, normal, face and weights.
    bool RaycastMesh(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                     PhysicsRaycastHit& hit) const;
    float SqrDistanceFromSegmentToMesh(const Vector3f& start, const Vector3f& end, float reach) const;

    BulletActor& m_Actor;
    uint64_t m_Serial;
    void* m_UserData;
    PrimitiveGeometry m_Geometry;
    CapsuleFlags m_CapsuleFlags;
    std::shared_ptr<const PhysicsConvexMesh> m_ConvexMesh;
    std::shared_ptr<const PhysicsTriangleMesh> m_TriangleMesh;
    std::shared_ptr<const PhysicsHeightField> m_HeightField;
    MeshShapeFlags m_MeshFlags;
    Vector3f m_HeightFieldScale;
    uint16_t m_HeightFieldMaterialHighBits;
    uint16_t m_HeightFieldHoleMaterial;
    PhysicsPose m_LocalPose;
    ShapeFlags m_Flags;
    uint16_t m_Group;
    uint16_t m_MaterialIndex;
    std::unique_ptr<btCollisionShape> m_BulletShape;
    std::unique_ptr<btCompoundShape> m_TriggerCompound;
    std::unique_ptr<btCollisionObject> m_TriggerObject;
    std::unique_ptr<WheelAction> m_Wheel;
    bool m_Attached = false;
    bool m_WasAttachedBeforeReload = false;
};

class BulletActor final : public PhysicsActor {
public:
    BulletActor(BulletScene& scene, const PhysicsActorDescription& description, uint64_t serial);
    ~BulletActor();

    void* GetUserData() const override { return m_UserData; }
    void SetUserData(void* userData) override { m_UserData = userData; }
    PhysicsScene& GetScene() const override;
    bool IsDynamic() const override { return m_Dynamic; }
    PhysicsShape* CreateShape(const PhysicsShapeDescription& description) override;
    void ReleaseShape(PhysicsShape& shape) override;
    std::span<PhysicsShape* const> GetShapes() const override { return m_ShapeList; }
    uint16_t GetContactGroup() const override { return m_ContactGroup; }
    void SetContactGroup(uint16_t group) override;
    ActorFlags GetActorFlags() const override { return m_ActorFlags; }
    void SetActorFlags(ActorFlags flags) override;
    PhysicsPose GetGlobalPose() const override;
    void SetGlobalPose(const PhysicsPose& pose) override;
    void SetGlobalPosition(const Vector3f& position) override;
    void SetGlobalRotation(const Quaternionf& rotation) override;
    void MoveGlobalPose(const PhysicsPose& pose) override;
    void MoveGlobalPosition(const Vector3f& position) override;
    void MoveGlobalRotation(const Quaternionf& rotation) override;
    Vector3f GetLinearVelocity() const override;
    void SetLinearVelocity(const Vector3f& velocity) override;
    Vector3f GetAngularVelocity() const override;
    void SetAngularVelocity(const Vector3f& velocity) override;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const override;
    void AddForce(const Vector3f& force, ForceMode mode, bool wake) override;
    void AddLocalForce(const Vector3f& force, ForceMode mode, bool wake) override;
    void AddTorque(const Vector3f& torque, ForceMode mode, bool wake) override;
    void AddLocalTorque(const Vector3f& torque, ForceMode mode, bool wake) override;
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, ForceMode mode, bool wake) override;
    float GetMass() const override { return m_Dynamic ? m_Mass : 0; }
    void SetMass(float mass) override;
    bool UpdateMassFromShapes(float density, float totalMass) override;
    Vector3f GetMassSpaceInertiaTensor() const override { return m_Dynamic ? m_Inertia : Vector3f::kZero; }
    void SetMassSpaceInertiaTensor(const Vector3f& inertia) override;
    PhysicsPose GetCenterOfMassLocalPose() const override { return m_MassPose; }
    void SetCenterOfMassLocalPose(const PhysicsPose& pose) override;
    Vector3f GetCenterOfMassGlobalPosition() const override;
    float GetLinearDamping() const override { return m_LinearDamping; }
    void SetLinearDamping(float damping) override;
    float GetAngularDamping() const override { return m_AngularDamping; }
    void SetAngularDamping(float damping) override;
    float GetMaxAngularVelocity() const override;
    void SetMaxAngularVelocity(float velocity) override;
    float GetSleepLinearVelocity() const override;
    void SetSleepLinearVelocity(float velocity) override;
    float GetSleepAngularVelocity() const override;
    void SetSleepAngularVelocity(float velocity) override;
    uint32_t GetSolverIterationCount() const override { return m_SolverIterationCount; }
    void SetSolverIterationCount(uint32_t count) override;
    BodyFlags GetBodyFlags() const override { return m_BodyFlags; }
    void SetBodyFlags(BodyFlags flags) override;
    void WakeUp(float wakeCounter) override;
    void PutToSleep() override;
    bool IsSleeping() const override;
    std::optional<PhysicsBodyDescription> SaveBody() const override;

    BulletScene& GetOwnerScene() const { return m_Scene; }
    uint64_t GetSerial() const { return m_Serial; }
    btRigidBody& GetBody() const { return *m_Body; }
    btCompoundShape& GetCompound() const { return *m_Compound; }
    bool IsKinematic() const { return (m_BodyFlags & BodyFlags::Kinematic) != BodyFlags::None; }
    /// Moving, that is: a body that is neither kinematic nor asleep.
    bool IsSimulatedBody() const { return m_Dynamic && !IsKinematic(); }
    /// The child of the actor's geometry that holds the shape, placed relative to the centre of mass.
    btTransform GetChildTransform(const BulletShape& shape) const;
    BulletShape* FindShapeOfChild(int childIndex) const;
    /// The shape of a contact point's side: the child that Bullet names, or the concave child that wrote its own index
    /// into the point's first shape id.
    BulletShape* FindShapeOfContact(int firstId, int secondId) const
    {
        return FindShapeOfChild(firstId >= 0 ? firstId : secondId);
    }
    void ShapeGeometryChanged();
    /// Before a step: damping, the wake-up counter's limits and the move target.
    void PrepareStep(float timeStep);
    /// After a step: the speed limit, and the triggers follow the body.
    void FinishStep();
    void UpdateTriggerPoses();
    void AddToWorld();
    void RemoveFromWorld();
    /// The scene's gravity, unless the body is kinematic or has gravity switched off.
    void ApplyGravity();
    bool IsInWorld() const { return m_InWorld; }
    /// Something that the triggers see may have changed: the pose, the shapes, their groups, the world it is in.
    void MarkChanged();
    /// Static or asleep, and unchanged since the scene's trigger pass of that number: its overlaps stand as they were.
    bool IsRestingSince(uint64_t triggerPass) const
    {
        return m_ChangedInPass < triggerPass && (!m_Dynamic || IsSleeping());
    }

private:
    void ApplyMassToBody();
    void LimitAngularVelocity();
    void PlaceChildren(const PhysicsPose& actorPose);
    void SetBodyTransform(const btTransform& transform, bool teleport);
    Vector3f ScaleByMode(const Vector3f& value, ForceMode mode, bool linear) const;
    void PoseChanged(bool teleport);

    BulletScene& m_Scene;
    uint64_t m_Serial;
    void* m_UserData;
    bool m_Dynamic;
    std::unique_ptr<btCompoundShape> m_Compound;
    std::unique_ptr<btRigidBody> m_Body;
    std::vector<std::unique_ptr<BulletShape>> m_Shapes;
    std::vector<PhysicsShape*> m_ShapeList;
    PhysicsPose m_MassPose;
    float m_Mass = 1;
    Vector3f m_Inertia{1, 1, 1};
    float m_LinearDamping = 0;
    float m_AngularDamping = 0.05f;
    float m_MaxAngularVelocity = -1;
    float m_SleepLinearVelocity = -1;
    float m_SleepAngularVelocity = -1;
    uint32_t m_SolverIterationCount = 4;
    BodyFlags m_BodyFlags = BodyFlags::None;
    ActorFlags m_ActorFlags = ActorFlags::None;
    uint16_t m_ContactGroup;
    bool m_InWorld = false;
    std::optional<PhysicsPose> m_MoveTarget;
    uint64_t m_ChangedInPass = 0; ///< The number of trigger passes that the scene had made at the last change.
};

class MaterialContactSolver;
class BulletJoint;

class BulletScene final : public PhysicsScene {
public:
    BulletScene(BulletKit& kit, bool simulated);
    ~BulletScene() override;

    bool IsSimulated() const override { return m_World != nullptr; }
    Vector3f GetGravity() const override { return m_Gravity; }
    void SetGravity(const Vector3f& gravity) override;
    PhysicsActor* CreateActor(const PhysicsActorDescription& description) override;
    void ReleaseActor(PhysicsActor& actor) override;
    size_t GetActorCount() const override { return m_Actors.size(); }
    PhysicsJoint* CreateJoint(const RevoluteJointDescription& description) override;
    PhysicsJoint* CreateJoint(const DistanceJointDescription& description) override;
    PhysicsJoint* CreateJoint(const D6JointDescription& description) override;
    void ReleaseJoint(PhysicsJoint& joint) override;
    size_t GetJointCount() const override { return m_Joints.size(); }
    uint16_t CreateMaterial(const PhysicsMaterialDescription& description) override;
    void ReleaseMaterial(uint16_t index) override;
    PhysicsMaterialDescription GetMaterial(uint16_t index) const override;
    void SetMaterial(uint16_t index, const PhysicsMaterialDescription& description) override;
    void SetShapePairIgnored(PhysicsShape& shape0, PhysicsShape& shape1, bool ignored) override;
    void SetGroupCollision(uint16_t group0, uint16_t group1, bool collide) override;
    bool GetGroupCollision(uint16_t group0, uint16_t group1) const override;
    void SetContactGroupPairFlags(uint16_t group0, uint16_t group1, ContactEvents events) override;
    void SetReports(PhysicsReports* reports) override { m_Reports = reports; }
    void Simulate(float timeStep) override;
    bool RaycastClosest(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t groupMask,
                        PhysicsRaycastHit& hit) const override;
    bool RaycastAny(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                    uint32_t groupMask) const override;
    void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t groupMask,
                    std::vector<PhysicsRaycastHit>& hits) const override;
    void OverlapSphere(const Vector3f& center, float radius, uint32_t groupMask,
                       std::vector<PhysicsShape*>& shapes) const override;
    bool CheckSphere(const Vector3f& center, float radius, uint32_t groupMask) const override;
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t groupMask) const override;

    /// The nearest solid shape that `caster` may touch, along the ray.
    bool RaycastFrom(const BulletShape& caster, const Vector3f& origin, const Vector3f& direction, float maxDistance,
                     PhysicsRaycastHit& hit) const;

    BulletKit& GetKit() const { return m_Kit; }
    const Guard& GetGuard() const;
    btDiscreteDynamicsWorld* GetWorld() const { return m_World.get(); }
    uint64_t NextSerial() { return ++m_LastSerial; }
    /// Whether two solid shapes or a trigger and a solid shape may touch.
    bool ShapesMayTouch(const BulletShape& a, const BulletShape& b) const;
    const PhysicsMaterialDescription& GetMaterialOrDefault(uint16_t index) const;
    /// Wakes the bodies that touch the actor.
    void WakeTouching(const btCollisionObject& object);
    void ForgetShape(const BulletShape& shape);
    void ForgetActor(const BulletActor& actor);
    /// The attached triggers, which the trigger pass visits in the order of their actors, then of their shapes.
    void AddTrigger(BulletShape& trigger);
    void RemoveTrigger(BulletShape& trigger);
    /// The attached wheels, which drive their bodies before each step in the order they were attached.
    void AddWheel(WheelAction& wheel) { m_Wheels.push_back(&wheel); }
    void RemoveWheel(WheelAction& wheel) { std::erase(m_Wheels, &wheel); }
    /// How many trigger passes the scene has made.
    uint64_t GetTriggerPassCount() const { return m_TriggerPasses; }
    /// The live actor of that serial, or null: for code that must find out whether an actor outlived a callback.
    BulletActor* FindActor(uint64_t serial) const;

private:
    struct PairKey {
        uint64_t first, second;
        auto operator<=>(const PairKey&) const = default;
    };
    struct TouchingPair {
        BulletActor* actor0;
        BulletActor* actor1;
    };
    using TouchingEntry = std::pair<PairKey, TouchingPair>;
    using TriggerOverlap = std::pair<PairKey, std::pair<BulletShape*, BulletShape*>>;
    struct TriggerEvent {
        BulletShape* trigger;
        BulletShape* other;
        TriggerStatus status;
    };
    struct GatheredPoint {
        BulletActor* actor0;
        BulletActor* actor1;
        uint64_t shapeSerial0, shapeSerial1;
        size_t order; ///< Keeps the points of a shape pair in Bullet's order.
        PhysicsContactPoint point;
    };

    template <class Visit>
    void VisitShapesAlongRay(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t groupMask,
                             Visit&& visit) const;
    template <class Visit>
    void VisitShapesInBox(const Vector3f& min, const Vector3f& max, uint32_t groupMask, Visit&& visit) const;
    float ClipToSceneBounds(const Vector3f& origin, const Vector3f& direction, float maxDistance) const;
    void PrepareStep(float timeStep);
    void DriveWheels(float timeStep);
    void FinishStep();
    void ReportContacts();
    bool WasTouching(const PairKey& key) const;
    void ReportTriggers();
    template <class Description> PhysicsJoint* AddJoint(const Description& description);
    /// Breaks, then projection, after the solve.
    void FinishJoints(float timeStep);
    void ReportJointBreaks();
    static void AfterInternalTick(btDynamicsWorld* world, btScalar timeStep);

    BulletKit& m_Kit;
    Vector3f m_Gravity{0, -9.81f, 0};
    std::unique_ptr<btDefaultCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<MaterialContactSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::vector<std::unique_ptr<BulletActor>> m_Actors;
    std::vector<std::unique_ptr<BulletJoint>> m_Joints;
    std::vector<std::pair<BulletJoint*, float>> m_BrokenJoints; ///< With the impulse that broke each, this step.
    std::vector<std::optional<PhysicsMaterialDescription>> m_Materials;
    std::set<PairKey> m_IgnoredShapePairs;
    uint32_t m_GroupCollision[32];
    ContactEvents m_ContactGroupFlags[3][3]{};
    PhysicsReports* m_Reports = nullptr;
    uint64_t m_LastSerial = 0;
    /// The actor pairs that touched in the last step, by key. The buffers keep their storage from step to step.
    std::vector<TouchingEntry> m_Touching;
    std::vector<TouchingEntry> m_TouchingNow;
    std::vector<GatheredPoint> m_GatheredPoints;
    std::vector<PhysicsContactPair> m_ContactReports;
    /// Keyed by the serials of the trigger and the other shape, in key order.
    std::vector<TriggerOverlap> m_TriggerOverlaps;
    std::vector<TriggerOverlap> m_TriggerOverlapsNow;
    std::vector<TriggerEvent> m_TriggerEvents;
    std::vector<BulletShape*> m_Triggers;
    std::vector<WheelAction*> m_Wheels;
    std::vector<BulletShape*> m_TriggerBuffer;
    std::vector<btCollisionObject*> m_TriggerCandidates;
    uint64_t m_TriggerPasses = 0;
    uint64_t m_GroupsChangedInPass = 0; ///< The pass count when the group rules last changed.
    std::vector<PhysicsContactPoint> m_PointBuffer;
    bool m_InStep = false;
};

class BulletKit final : public PhysicsKit {
public:
    explicit BulletKit(PhysicsOutput& output);

    void SetParameter(PhysicsParameter parameter, float value) override;
    float GetParameter(PhysicsParameter parameter) const override;
    std::unique_ptr<PhysicsScene> CreateScene(bool simulated) override;
    PhysicsOutput& GetOutput() override { return m_Output; }
    const Guard& GetGuard() const { return m_Guard; }

private:
    PhysicsOutput& m_Output;
    Guard m_Guard;
    float m_Parameters[8]{};
};

} // namespace Vorna
