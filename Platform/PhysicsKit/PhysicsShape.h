#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsWheel.h"

namespace Vorna {

class PhysicsActor;
class PhysicsConvexMesh;
class PhysicsHeightField;
class PhysicsTriangleMesh;

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, ConvexMesh, TriangleMesh, HeightField, Wheel };

/// Bits of a mesh shape's own flags.
enum class MeshShapeFlags : uint32_t {
    None = 0,
    /// Spheres roll across the edges between the mesh's triangles as across one smooth surface.
    SmoothSphereCollisions = 1,
};
template <> inline constexpr bool kIsFlagEnum<MeshShapeFlags> = true;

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
/// between the centres of its two caps. A mesh or height-field shape shares the ownership of its mesh or field while
/// it lives.
struct PhysicsShapeDescription {
    ShapeKind kind = ShapeKind::Box;
    Vector3f halfExtents{0.5f, 0.5f, 0.5f};
    float radius = 0.5f;
    float height = 1;
    CapsuleFlags capsuleFlags = CapsuleFlags::None;
    const PhysicsConvexMesh* convexMesh = nullptr;
    const PhysicsTriangleMesh* triangleMesh = nullptr;
    MeshShapeFlags meshFlags = MeshShapeFlags::None;
    const PhysicsHeightField* heightField = nullptr;
    /// The spacing of the rows (along X), the height of one sample step, and the spacing of the columns (along Z). The
    /// field's sample (0, 0) at height 0 lies at the shape's origin.
    Vector3f heightFieldScale = Vector3f::kOne;
    /// Joined above a triangle's 7-bit material to make the material index of its contacts.
    uint16_t heightFieldMaterialHighBits = 0;
    /// A triangle of this 7-bit material is a hole: nothing touches or hits it.
    uint16_t heightFieldHoleMaterial = 1;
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
    int32_t faceIndex = 0; ///< For meshes and height fields: the triangle hit.
    float u = 0, v = 0;    ///< Where in the triangle: the weights of its second and third corner.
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
    virtual MeshShapeFlags GetMeshFlags() const = 0;
    virtual void SetMeshFlags(MeshShapeFlags flags) = 0;
    /// Null for other kinds.
    virtual const PhysicsTriangleMesh* GetTriangleMesh() const = 0;
    virtual const PhysicsConvexMesh* GetConvexMesh() const = 0;
    virtual const PhysicsHeightField* GetHeightField() const = 0;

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
