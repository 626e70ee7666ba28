#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsWheel.h"

namespace Vorna {

class PhysicsActor;

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Wheel };

/// Bits of a shape's flags.
enum class ShapeFlags : uint32_t {
    None = 0,
    TriggerOnEnter = 1,
    TriggerOnLeave = 2,
    TriggerOnStay = 4,
    Trigger = TriggerOnEnter | TriggerOnLeave | TriggerOnStay, ///< Reports overlaps and pushes nothing.
    DisableRaycasting = 0x40,
};
template <> inline constexpr bool kIsFlagEnum<ShapeFlags> = true;

/// Bits of a capsule's own flags.
enum class CapsuleFlags : uint32_t {
    None = 0,
    /// The capsule stands for its axis: a point swept along +Y of the shape, which touches what the segment crosses.
    SweptShape = 1,
};
template <> inline constexpr bool kIsFlagEnum<CapsuleFlags> = true;

/// What a shape is made of. A box has half extents; a capsule lies along its own Y axis, `height` being the segment
/// between the centres of its two caps.
struct PhysicsShapeDescription {
    ShapeKind kind = ShapeKind::Box;
    Vector3f halfExtents{0.5f, 0.5f, 0.5f};
    float radius = 0.5f;
    float height = 1;
    CapsuleFlags capsuleFlags = CapsuleFlags::None;
    const PhysicsWheelDescription* wheel = nullptr; ///< For a wheel, whose `radius` it gives.
    PhysicsPose localPose;                          ///< In the actor's space.
    ShapeFlags flags = ShapeFlags::None;
    uint16_t group = 0; ///< 0 to 31: the layer.
    uint16_t materialIndex = 0;
    void* userData = nullptr;
};

struct PhysicsBounds {
    Vector3f min;
    Vector3f max;
};

/// A hit of a ray, a sweep or an overlap.
struct PhysicsRaycastHit {
    class PhysicsShape* shape = nullptr;
    Vector3f point = Vector3f::kZero;
    Vector3f normal = Vector3f::kZero;
    float distance = 0;
    int32_t faceIndex = 0;
    float u = 0, v = 0; ///< Barycentric, for meshes.
};

/// One piece of an actor's geometry. Owned by its actor; released with `PhysicsActor::ReleaseShape` or with the actor.
class PhysicsShape {
public:
    virtual void* GetUserData() const = 0;
    virtual void SetUserData(void* userData) = 0;
    virtual PhysicsActor& GetActor() const = 0;
    virtual ShapeKind GetKind() const = 0;
    virtual PhysicsBounds GetWorldBounds() const = 0;

    virtual uint16_t GetGroup() const = 0;
    virtual void SetGroup(uint16_t group) = 0;
    virtual ShapeFlags GetFlags() const = 0;
    /// Turning the trigger bits on or off moves the shape out of or into the body's solid geometry; the mass
    /// properties are left as they are.
    virtual void SetFlags(ShapeFlags flags) = 0;
    virtual uint16_t GetMaterialIndex() const = 0;
    virtual void SetMaterialIndex(uint16_t index) = 0;

    virtual PhysicsPose GetLocalPose() const = 0;
    virtual void SetLocalPose(const PhysicsPose& pose) = 0;
    virtual PhysicsPose GetGlobalPose() const = 0;
    /// For a shape of a static actor: moves the actor so that the shape lands there.
    virtual void SetGlobalPose(const PhysicsPose& pose) = 0;

    /// Each applies where the kind has the dimension; sizes must be finite and not negative.
    virtual void SetHalfExtents(const Vector3f& halfExtents) = 0;
    virtual void SetRadius(float radius) = 0;
    virtual void SetHeight(float height) = 0;
    virtual Vector3f GetHalfExtents() const = 0;
    virtual float GetRadius() const = 0;
    virtual float GetHeight() const = 0;

    /// The nearest hit within `maxDistance` along a unit `direction`; whatever the flags.
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                         PhysicsRaycastHit& hit) const = 0;
    /// Whether the shape and the sphere share a point.
    virtual bool OverlapsSphere(const Vector3f& center, float radius) const = 0;

    /// Null unless the shape is a wheel.
    virtual PhysicsWheel* GetWheel() const = 0;

protected:
    ~PhysicsShape() = default;
};

} // namespace Vorna
