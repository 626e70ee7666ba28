#pragma once

#include "Platform/PhysicsKit/PhysicsActor.h"
#include "Platform/PhysicsKit/PhysicsJoint.h"

#include <vector>

namespace Vorna {

/// Bits of what an actor pair reports about its contacts.
enum class ContactEvents : uint32_t { None = 0, StartTouch = 2, EndTouch = 4, Touch = 8 };
template <> inline constexpr bool kIsFlagEnum<ContactEvents> = true;

enum class TriggerStatus : int32_t { Enter = 1, Leave = 2, Stay = 4 };

/// One point where two shapes touch. The normal points from the second actor of the pair towards the first.
struct PhysicsContactPoint {
    PhysicsShape* shape0 = nullptr; ///< Of the pair's first actor.
    PhysicsShape* shape1 = nullptr;
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
};

/// What two actors did in a step. The points are grouped by shape pair, and a pair that stopped touching has none.
struct PhysicsContactPair {
    PhysicsActor* actor0 = nullptr;
    PhysicsActor* actor1 = nullptr;
    ContactEvents events = ContactEvents::None;
    std::span<const PhysicsContactPoint> points;
};

/// Told during `PhysicsScene::Simulate`, after the poses are final, in an order that repeats from run to run. A
/// receiver must not change the scene. A released shape or actor reports nothing more.
class PhysicsReports {
public:
    virtual ~PhysicsReports() = default;
    /// Every trigger shape, for each solid shape that it overlaps, sleeping and kinematic ones included.
    virtual void OnTrigger(PhysicsShape& trigger, PhysicsShape& other, TriggerStatus status) = 0;
    /// For actor pairs whose contact groups ask for it. Falling asleep ends no touch.
    virtual void OnContact(const PhysicsContactPair& pair) = 0;
    /// A joint broke under `impulse` (its force or torque over the step's length). True releases it at once, as
    /// after `PhysicsScene::ReleaseJoint`; false leaves it broken.
    virtual bool OnJointBreak(float impulse, PhysicsJoint& joint)
    {
        (void)impulse;
        (void)joint;
        return true;
    }
};

/// A world of actors. Queries take a mask of shape groups: a shape counts when the bit of its group is set.
class PhysicsScene {
public:
    virtual ~PhysicsScene() = default;

    virtual bool IsSimulated() const = 0;
    virtual Vector3f GetGravity() const = 0;
    virtual void SetGravity(const Vector3f& gravity) = 0;

    /// Null, after an error, for an invalid description.
    virtual PhysicsActor* CreateActor(const PhysicsActorDescription& description) = 0;
    /// Bodies that rest on the actor wake up.
    virtual void ReleaseActor(PhysicsActor& actor) = 0;
    virtual size_t GetActorCount() const = 0;

    /// Null, after an error, for a description that the kit refuses. Releasing one of its actors unbinds the joint.
    virtual PhysicsJoint* CreateJoint(const RevoluteJointDescription& description) = 0;
    virtual PhysicsJoint* CreateJoint(const DistanceJointDescription& description) = 0;
    virtual PhysicsJoint* CreateJoint(const D6JointDescription& description) = 0;
    virtual void ReleaseJoint(PhysicsJoint& joint) = 0;
    virtual size_t GetJointCount() const = 0;

    /// Material 0 exists from the start. The index stays valid until the material is released.
    virtual uint16_t CreateMaterial(const PhysicsMaterialDescription& description) = 0;
    virtual void ReleaseMaterial(uint16_t index) = 0;
    /// An unknown index reads as material 0 and cannot be written.
    virtual PhysicsMaterialDescription GetMaterial(uint16_t index) const = 0;
    virtual void SetMaterial(uint16_t index, const PhysicsMaterialDescription& description) = 0;

    /// Until either shape is released.
    virtual void SetShapePairIgnored(PhysicsShape& shape0, PhysicsShape& shape1, bool ignored) = 0;
    /// Whether shapes of the two groups touch; they all do at first.
    virtual void SetGroupCollision(uint16_t group0, uint16_t group1, bool collide) = 0;
    virtual bool GetGroupCollision(uint16_t group0, uint16_t group1) const = 0;
    /// What actor pairs of these contact groups (0 to 2) report.
    virtual void SetContactGroupPairFlags(uint16_t group0, uint16_t group1, ContactEvents events) = 0;

    /// Null stops the reports. The receiver outlives the scene or is taken out first.
    virtual void SetReports(PhysicsReports* reports) = 0;
    /// Advances the scene by exactly `timeStep` seconds and sends the reports.
    virtual void Simulate(float timeStep) = 0;

    /// `maxDistance` may be infinite. The direction has unit length.
    virtual bool RaycastClosest(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                uint32_t groupMask, PhysicsRaycastHit& hit) const = 0;
    virtual bool RaycastAny(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                            uint32_t groupMask) const = 0;
    /// One hit for each shape, in no particular order; `hits` is emptied first.
    virtual void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, uint32_t groupMask,
                            std::vector<PhysicsRaycastHit>& hits) const = 0;
    /// The shapes themselves, not their bounds, overlap the sphere; `shapes` is emptied first.
    virtual void OverlapSphere(const Vector3f& center, float radius, uint32_t groupMask,
                               std::vector<PhysicsShape*>& shapes) const = 0;
    virtual bool CheckSphere(const Vector3f& center, float radius, uint32_t groupMask) const = 0;
    virtual bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t groupMask) const = 0;
};

} // namespace Vorna
