#pragma once

#include "Platform/PhysicsKit/PhysicsActor.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Ray.h"

namespace Vorna {

class PhysicMaterial;
class Rigidbody;
class Transform;

/// The base of every collision shape. A collider owns one shape of the kit while its game object is active: on the
/// actor of the nearest active `Rigidbody` at or above it, else on a static actor of its own. Each kind decides the
/// geometry; this class decides the rest. Main thread only.
class Collider : public Component {
    VORNA_ABSTRACT_CLASS(Collider, Component)

public:
    ~Collider() override;

    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void CallbackMaskChanged(CallbackMask mask) override;
    void ActivateComponent(ActivationMode mode) override;
    void DeactivateComponent(ActivationMode mode) override;

    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    /// A live shape takes the material at once.
    void SetMaterial(PPtr<PhysicMaterial> material);
    /// The kit's index of the material; 0 without one.
    uint16_t GetMaterialIndex() const;
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);

    /// The body that this collider's shape would join, or null.
    Rigidbody* FindAttachedRigidbody() const;
    /// The body whose actor holds the shape; null without a shape or on a static actor.
    Rigidbody* GetAttachedRigidbody() const;
    /// The actor that held the shape was released.
    void BodyReleased(Rigidbody& body);

    /// The world bounds of the shape; without one, a point at the transform.
    AABB GetBounds() const;
    ClosestPoint ClosestPointOnBounds(const Vector3f& point) const;
    /// This shape alone; false without one.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

    PhysicsShape* GetShape() const { return m_Shape; }
    /// The body released the actor that held the shape, and the shape with it.
    void ForgetShape() { m_Shape = nullptr; }

    /// Makes the shape anew.
    virtual void Create() = 0;

protected:
    /// Gives the live shape the dimensions that the transform's scale asks for.
    virtual void ScaleChanged() = 0;
    /// The shape's pose in the world, from the transform.
    virtual PhysicsPose GetWorldShapePose(const Transform& transform) const = 0;

    /// The second half of every `Create`: joins the body or makes a static actor.
    void FinalizeCreate(PhysicsShapeDescription& description, bool keepMaterialIndex = false);
    /// Releases the shape.
    virtual void Cleanup();
    /// The rule every kind follows when its transform changes.
    void TransformChanged(int32_t mask);
    /// For a setting that places the shape on its transform, such as a centre: marks the collider changed and moves
    /// a live shape to where the setting now puts it.
    void PlacementChanged();
    /// The shape's pose relative to the body's transform; false, after an error, when it is not finite.
    bool GetRelativePose(const Transform& body, PhysicsPose& pose) const;
    void SetStaticPose();
    /// One without a transform.
    Vector3f GetWorldScale() const;
    /// For a kind that makes its kit object itself.
    void SetShape(PhysicsShape* shape) { m_Shape = shape; }

private:
    void LayersChanged();
    Vector3f GetTransformPosition() const;
    /// A body that wakes asks its whole hierarchy; a collider on an inactive game object stays without a shape.
    void RecreateOnRequest();

    PPtr<PhysicMaterial> m_Material;
    PhysicsShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
};

/// The floor of the sizes handed to the kit.
inline constexpr float kMinimumColliderSize = 0.00001f;

} // namespace Vorna
