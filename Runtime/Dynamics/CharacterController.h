#pragma once

#include "Platform/PhysicsKit/PhysicsController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Utilities/List.h"

namespace Vorna {

class CharacterController;

/// What "OnControllerColliderHit" tells: the shape that a move ran into.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
    Vector3f moveDirection = Vector3f::kZero;
    float moveLength = 0;
};

/// Sends "OnControllerColliderHit" to the controller's game object; true when a script asked to push the body. The
/// script bindings supply it.
using ControllerHitMessenger = bool (*)(const ControllerColliderHit& hit);
void SetControllerHitMessenger(ControllerHitMessenger messenger);

/// A character moved by displacements: an upright capsule of the kit that slides along what it meets, climbs steps up
/// to its step offset and refuses slopes above its limit. It has no material and is never a trigger; its capsule
/// keeps its skin width away from what it touches. Scripts that handle "OnControllerColliderHit" run inside `Move`,
/// and may do anything there. Main thread only.
class CharacterController final : public Collider {
    VORNA_CLASS(CharacterController, Collider)

public:
    ~CharacterController() override;

    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void ResetForNewComponent() override;

    /// The collision flags; nothing moves without a kit controller.
    ControllerCollision Move(const Vector3f& displacement);
    /// Moves at `speed` across the ground, falling under gravity; in the air it keeps the speed it left the ground
    /// with. Whether it is grounded afterwards.
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const;
    const Vector3f& GetVelocity() const { return m_Velocity; }
    ControllerCollision GetCollisionFlags() const { return m_CollisionFlags; }

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    /// Degrees.
    void SetSlopeLimit(float degrees);
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);

    PhysicsController* GetKitController() const { return m_Controller; }
    void Create() override;

    /// Once a frame while the world plays: the kit's update, then every transform follows its controller.
    static void UpdateAllControllers();

private:
    void Cleanup() override;
    void ScaleChanged() override;
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    void OnTransformChanged(int32_t mask);
    /// Kit radius and height.
    std::pair<float, float> GetScaledDimensions() const;
    Vector3f GetWorldCenter() const;
    void PlaceTransform(bool notify);

    PhysicsController* m_Controller = nullptr;
    float m_MinMoveDistance = 0;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 90;
    float m_StepOffset = 0.3f;
    float m_Height = 2;
    float m_Radius = 0.3f;
    Vector3f m_Center = Vector3f::kZero;
    bool m_DetectCollisions = true;
    float m_FallSpeed = 0;
    Vector3f m_Velocity = Vector3f::kZero;
    Vector3f m_LastGroundedSpeed = Vector3f::kZero;
    ControllerCollision m_CollisionFlags = ControllerCollision::None;
    ListNode<CharacterController> m_Link{this};
};

} // namespace Vorna
