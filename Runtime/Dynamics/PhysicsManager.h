#pragma once

#include "Platform/PhysicsKit/PhysicsController.h"
#include "Platform/PhysicsKit/PhysicsScene.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Utilities/List.h"

#include <array>
#include <vector>

namespace Vorna {

class Collider;
class PhysicMaterial;
class Rigidbody;

/// The pose of an interpolated body before the latest fixed step. Owned by its `Rigidbody`.
struct RigidbodyInterpolationInfo {
    ListNode<RigidbodyInterpolationInfo> link{this};
    Vector3f previousPosition = Vector3f::kZero;
    Quaternionf previousRotation{0, 0, 0, 0};
    Rigidbody* body = nullptr;
    bool skip = true; ///< Teleported since the latest step: left alone until the next.
};

/// A trigger event of a step, sent after the poses are written back.
struct TriggerRecord {
    TriggerStatus status;
    Collider* trigger;
    Collider* other;
};

/// A joint that broke in a step: "OnJointBreak" goes to its game object after the poses are written back.
struct JointBreakRecord {
    float impulse;
    int32_t jointInstanceID;
};

/// The physics settings, the fixed step and the queries. The kit and its two scenes live from class initialisation to
/// class clean-up: the main scene, where every active body and collider is, and one that only keeps the bodies of
/// inactive game objects. Main thread only.
class PhysicsManager final : public GlobalGameManager, private PhysicsReports {
    VORNA_CLASS(PhysicsManager, GlobalGameManager)

public:
    explicit PhysicsManager(ObjectCreation creation);
    ~PhysicsManager() override;

    static void InitializeClass();
    static void CleanupClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;

    Vector3f GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector3f& gravity);
    float GetBounceThreshold() const;
    void SetBounceThreshold(float threshold);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMinPenetrationForPenalty() const;
    void SetMinPenetrationForPenalty(float skinWidth);
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    /// Clamped to 1..100. Only bodies made afterwards use it.
    void SetSolverIterationCount(int32_t count);
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }

    /// Mirrors the default material, or the built-in values, into the scene's material 0.
    void ApplyDefaultMaterial();
    /// Mirrors the built-in values into material 0: when there is no default material, or it goes.
    void ApplyBuiltinDefaultMaterial();
    /// Whether the settings name this material as the default. By instance id, which no other object takes.
    bool IsDefaultMaterial(const PhysicMaterial& material) const;
    /// After a scene unload: makes the main scene anew when nothing is left in it, keeping every material.
    void RecreateSceneIfEmpty();

    /// Once a frame, before the frame's first fixed step: interpolated bodies show their true pose again.
    void ResetInterpolatedTransforms();
    /// One fixed step: simulate, write the poses back, send the trigger and collision messages.
    void FixedUpdate();
    /// Once a frame after the fixed steps: interpolated and extrapolated bodies show a pose between the steps.
    void Update();

    /// Bodies whose transform has `depth` ancestors are written back after their parents.
    void AddToDepthBucket(int depth, ListNode<Rigidbody>& link);
    void AddInterpolationInfo(RigidbodyInterpolationInfo& info) { m_Interpolated.push_front(info.link); }
    /// Whether "OnTransformChanged" reaches the colliders and bodies.
    void EnableTransformMessages(bool enable);

    /// `maxDistance` may be infinite; the direction has unit length.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask);
    bool RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask);
    /// Valid until the next call.
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask);
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckSphere(const Vector3f& center, float radius, uint32_t layerMask);
    bool CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask);
    void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore);

private:
    static constexpr int kDepthBucketCount = 64;

    void OnTrigger(PhysicsShape& trigger, PhysicsShape& other, TriggerStatus status) override;
    void OnContact(const PhysicsContactPair& pair) override;
    bool OnJointBreak(float impulse, PhysicsJoint& joint) override;
    void InstallReports();
    void RemoveReports();
    void WriteBackPoses();
    void DispatchReports();
    void DispatchTriggers();
    void DispatchCollisions();
    void DispatchJointBreaks();

    Vector3f m_Gravity{0, -9.81f, 0};
    bool m_RaycastsHitTriggers = true;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    std::vector<Collider*> m_OverlapResults;
    std::vector<PhysicsShape*> m_OverlapShapes;
    std::vector<TriggerRecord> m_TriggerRecords;
    std::vector<Collision> m_CollisionRecords;
    std::vector<JointBreakRecord> m_JointBreakRecords;
    size_t m_CollisionRecordCount = 0; ///< The records in use; the rest keep their storage for the next step.
    int32_t m_SolverIterationCount = 6;
    List<RigidbodyInterpolationInfo> m_Interpolated;
    std::array<List<Rigidbody>, kDepthBucketCount> m_DepthBuckets;
    bool m_ReportsInstalled = false;
};

PhysicsManager& GetPhysicsManager();
/// These exist from class initialisation on; null only when the kit could not be set up.
PhysicsKit* GetPhysicsSDK();
PhysicsScene* GetPhysicsScene();
PhysicsScene* GetInactivePhysicsScene();
/// The owner of every character's kit controller, which all live in the main scene.
PhysicsControllerManager* GetPhysicsControllerManager();

} // namespace Vorna
