#pragma once

#include "Platform/PhysicsKit/PhysicsActor.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Math/AABB.h"

namespace Vorna {

enum class RigidbodyInterpolation : uint8_t { None = 0, Interpolate = 1, Extrapolate = 2 };

/// Makes its game object a simulated body, which the colliders of the game object and of its children join. While the
/// game object is active the body lives in the main scene and the fixed step writes its pose back; while inactive it
/// waits, with all its state, in the scene of inactive bodies. Main thread only.
class Rigidbody final : public Component {
    VORNA_CLASS(Rigidbody, Component)

public:
    explicit Rigidbody(ObjectCreation creation);
    ~Rigidbody() override;

    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;
    void CallbackMaskChanged(CallbackMask mask) override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    Vector3f GetVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    float GetMass() const;
    /// Recomputes the centre of mass and the inertia from the shapes while they are automatic.
    void SetMass(float mass);
    void SetDensity(float density);
    float GetDrag() const;
    void SetDrag(float drag);
    float GetAngularDrag() const;
    void SetAngularDrag(float drag);
    bool GetUseGravity() const;
    void SetUseGravity(bool use);
    bool GetIsKinematic() const;
    void SetIsKinematic(bool kinematic);
    bool GetFreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    RigidbodyInterpolation GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(RigidbodyInterpolation mode);

    // Nothing happens to a kinematic body.
    void AddForce(const Vector3f& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3f& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3f& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3f& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, ForceMode mode = ForceMode::Force);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier,
                           ForceMode mode = ForceMode::Force);
    ClosestPoint ClosestPointOnBounds(const Vector3f& point) const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;

    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetWorldCenterOfMass() const;
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensor(const Vector3f& tensor);
    Quaternionf GetInertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    bool GetDetectCollisions() const;
    void SetDetectCollisions(bool detect);
    bool GetUseConeFriction() const;
    void SetUseConeFriction(bool use);

    /// The body's own pose, which an interpolated transform may trail.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    /// A teleport, shown at once without blending.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    /// A kinematic body gets there in the next step, moving what it carries; any other is set there at once.
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    void Sleep();
    bool IsSleeping() const;
    void WakeUp();

    int32_t GetSolverIterationCount() const;
    void SetSolverIterationCount(int32_t count);
    float GetSleepVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);

    /// Makes the actor, or moves it to the requested scene with all its state. Its colliders join it again.
    void CreateActor(bool inMainScene);
    /// The colliders move to a body further up or to static actors of their own.
    void ReleaseActor();
    void FetchPoseFromTransform();

    PhysicsActor* GetActor() const { return m_Actor; }
    bool IsReleasingActor() const { return m_IsReleasing; }
    bool IsMovedByTransform() const { return m_MovedByTransform != 0; }
    bool IsInMainScene() const { return m_InMainScene; }
    RigidbodyInterpolationInfo* GetInterpolationInfo() const { return m_InterpolationInfo.get(); }

private:
    void TransformChanged(int32_t mask);
    void UpdateInterpolationInfo();
    void UpdateMassFromShapes(float density, float totalMass);
    void SetBodyFlag(BodyFlags flag, bool raised);
    bool HasBodyFlag(BodyFlags flag) const;
    void JoinDepthBucket();
    void PushSerializedValues();
    void MarkTeleported();
    /// An interpolated body's transform takes a teleport at once.
    void ShowTeleport();

    ListNode<Rigidbody> m_DepthLink{this};
    PhysicsActor* m_Actor = nullptr;
    float m_Mass = 1;
    float m_Drag = 0;
    float m_AngularDrag = 0.05f;
    bool m_InMainScene = false;
    bool m_AutomaticMassProperties = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_FreezeRotation = false;
    bool m_IsReleasing = false;
    RigidbodyInterpolation m_Interpolate = RigidbodyInterpolation::None;
    int32_t m_MovedByTransform = 0;
    std::unique_ptr<RigidbodyInterpolationInfo> m_InterpolationInfo;
};

} // namespace Vorna
