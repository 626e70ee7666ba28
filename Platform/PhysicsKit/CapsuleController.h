#pragma once

// The capsule controller over the kit's scene. Only the kit's own files include this.

#include "Platform/PhysicsKit/BulletObjects.h"
#include "Platform/PhysicsKit/PhysicsController.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Vorna {

class BulletControllerManager;

/// Where a sweep of the capsule first met a shape.
struct CapsuleSweepHit {
    BulletShape* shape = nullptr;
    float distance = 0;
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
};

class CapsuleController final : public PhysicsController {
public:
    CapsuleController(BulletControllerManager& manager, BulletActor& actor, BulletShape& shape,
                      const PhysicsCapsuleControllerDescription& description);
    ~CapsuleController();

    void* GetUserData() const override { return m_UserData; }
    void SetUserData(void* userData) override { m_UserData = userData; }
    PhysicsActor& GetActor() const override { return m_Actor; }
    PhysicsExtendedPosition GetPosition() const override { return m_Position; }
    void SetPosition(const PhysicsExtendedPosition& position) override;
    ControllerCollision Move(const Vector3f& displacement, uint32_t groupMask, float minDistance,
                             float elapsedTime) override;
    void SetCollision(bool enabled) override;
    bool GetCollision() const override { return m_Collision; }
    void SetStepOffset(float offset) override;
    float GetStepOffset() const override { return m_StepOffset; }
    void SetRadius(float radius) override;
    void SetHeight(float height) override;
    float GetRadius() const override { return m_Radius; }
    float GetHeight() const override { return m_Height; }

    BulletActor& GetBulletActor() const { return m_Actor; }
    ControllerInteraction GetInteraction() const { return m_Interaction; }
    /// The actor takes the controller's position, reached during the next step.
    void FollowPosition();

private:
    struct PendingHit {
        uint64_t actorSerial;
        uint64_t shapeSerial;
        Vector3f point;
        Vector3f normal;
    };
    struct Outcome {
        Vector3f end;
        ControllerCollision flags = ControllerCollision::None;
        bool stepRefused = false;
    };

    Outcome Attempt(const Vector3f& start, const Vector3f& displacement, float stepOffset);
    /// Moves `position` along `motion`, sliding along what it meets.
    ControllerCollision Slide(Vector3f& position, const Vector3f& motion);
    bool Sweep(const Vector3f& from, const Vector3f& motion, CapsuleSweepHit& hit);
    bool MayHit(const BulletActor& actor, const BulletShape& shape) const;
    bool IsWalkable(const Vector3f& normal) const;
    /// The normal of the surface just past the contact, away from the capsule: what the capsule would stand on.
    Vector3f SurfaceBeyond(const CapsuleSweepHit& hit) const;
    /// Whether the hit is the edge of something that the bottom cap would ride up over: only a step climbs it.
    bool IsEdgeBelow(const CapsuleSweepHit& hit, const Vector3f& position) const;
    void Record(const CapsuleSweepHit& hit);
    void ReportHits(const Vector3f& displacement, float elapsedTime);
    void Push(uint64_t actorSerial, const Vector3f& point, const Vector3f& direction, float speed);
    void RebuildSweepShape();

    BulletControllerManager& m_Manager;
    BulletActor& m_Actor;
    BulletShape& m_Shape;
    void* m_UserData;
    ControllerHitReport* m_Report;
    ControllerInteraction m_Interaction;
    PhysicsExtendedPosition m_Position;
    float m_SlopeLimit;
    float m_SkinWidth;
    float m_StepOffset;
    float m_Radius;
    float m_Height;
    bool m_Collision = true;
    std::unique_ptr<btCapsuleShape> m_SweepShape; ///< Grown by the skin.
    // Per move; kept for their storage.
    uint32_t m_GroupMask = ~0u;
    float m_MinDistance = 0;
    std::vector<PendingHit> m_Hits;
    std::vector<const btCollisionObject*> m_Candidates;
};

class BulletControllerManager final : public PhysicsControllerManager {
public:
    ~BulletControllerManager() override;

    PhysicsController* CreateController(PhysicsScene& scene,
                                        const PhysicsCapsuleControllerDescription& description) override;
    void ReleaseController(PhysicsController& controller) override;
    size_t GetControllerCount() const override { return m_Controllers.size(); }
    void UpdateControllers() override;

    /// The controller whose actor this is, or null.
    CapsuleController* FindByActor(const BulletActor& actor) const;

private:
    std::vector<std::unique_ptr<CapsuleController>> m_Controllers;
    std::unordered_map<const BulletActor*, CapsuleController*> m_ByActor;
};

} // namespace Vorna
