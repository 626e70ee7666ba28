/*
 * Implements the box, sphere, capsule and raycast colliders, which differ in how they turn their
 * settings and the object's scale into a kit shape. Create drops the old shape and describes a new
 * one; after that the setters and ScaleChanged resize the living shape in place. The setters store
 * the value first and touch the shape only if there is one, so settings made earlier are picked up
 * by Create. GetWorldShapePose gives the shape's place, and PlacementChanged is called when a
 * centre moves.
 */
#include "Runtime/Dynamics/PrimitiveColliders.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Renderers/ObjectBounds.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

// Zero and negative sizes end up at kMinimumColliderSize, so a flattened object still gives the
// kit a size it can use.
float AtLeastFloor(float value)
{
    return std::max(value, kMinimumColliderSize);
}

/// The largest of the three, y winning over x and z over that only when strictly larger.
float LargestComponent(const Vector3f& v)
{
    float largest = v.x;
    if (v.y > largest)
        largest = v.y;
    if (v.z > largest)
        largest = v.z;
    return largest;
}

// The centre goes through the whole transform, scale included, while the rotation is passed on as
// it is.
PhysicsPose CenteredPose(const Transform& transform, const Vector3f& center)
{
    return {transform.TransformPoint(center), transform.GetRotation()};
}

/// The kit's capsule lies along its own Y axis; these lay it along the collider's X, Y or Z.
Quaternionf CapsuleAxisRotation(int32_t direction)
{
    if (direction == 2)
        return AxisAngleToQuaternion(Vector3f::kXAxis, kPi / 2);
    if (direction == 0)
        return AxisAngleToQuaternion(Vector3f::kZAxis, kPi / 2);
    return AxisAngleToQuaternion(Vector3f::kXAxis, kPi);
}

} // namespace

// Box

template <class Visitor> void BoxCollider::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    if (!transfer.IsCurrentVersion()) {
        // Boxes of any other version stored their half size.
        Vector3f extents = m_Size * 0.5f;
        transfer.Transfer(extents, "m_Extents", MetaFlags::Simple);
        m_Size = extents * 2;
    } else {
        transfer.Transfer(m_Size, "m_Size", MetaFlags::Simple);
    }
    transfer.Transfer(m_Center, "m_Center");
}

VORNA_REGISTER_CLASS(BoxCollider);

void BoxCollider::Reset()
{
    Super::Reset();
    SetSize(Vector3f::kOne);
    SetCenter(Vector3f::kZero);
}

// Fits the box to the object's bounds, doubling the half size that an AABB holds. Without bounds
// it falls back to the unit cube that Reset gives.
void BoxCollider::ResetForNewComponent()
{
    const std::optional<AABB> bounds = CalculateLocalAABB(GetGameObject());
    SetSize(bounds ? bounds->m_Extent * 2 : Vector3f::kOne);
    SetCenter(bounds ? bounds->m_Center : Vector3f::kZero);
}

// Mirrored scales count by their amount: size (2, 1, 1) under scale (-1, 3, 1) gives half extents
// (1, 1.5, 0.5).
Vector3f BoxCollider::GetScaledHalfExtents() const
{
    return Abs(Scale(m_Size, GetWorldScale())) * 0.5f;
}

void BoxCollider::SetSize(const Vector3f& size)
{
    m_Size = size;
    SetDirty();
    if (PhysicsShape* shape = GetShape())
        shape->SetHalfExtents(GetScaledHalfExtents());
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    PlacementChanged();
}

// Cleanup comes first because Create may be called while an earlier shape still exists.
void BoxCollider::Create()
{
    Cleanup();
    PhysicsShapeDescription description{.kind = ShapeKind::Box, .halfExtents = GetScaledHalfExtents()};
    FinalizeCreate(description);
}

void BoxCollider::ScaleChanged()
{
    if (PhysicsShape* shape = GetShape())
        shape->SetHalfExtents(GetScaledHalfExtents());
}

PhysicsPose BoxCollider::GetWorldShapePose(const Transform& transform) const
{
    return CenteredPose(transform, m_Center);
}

// Sphere

template <class Visitor> void SphereCollider::Transfer(Visitor& transfer)
{
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", MetaFlags::Simple);
    transfer.Transfer(m_Center, "m_Center");
}

VORNA_REGISTER_CLASS(SphereCollider);

void SphereCollider::Reset()
{
    Super::Reset();
    // Unlike the box's, this reset measures the bounds itself, and it may run without a game
    // object, hence the pointer. The radius is the largest half size: extents (1, 2, 0.5) give 2.
    const GameObject* gameObject = GetGameObjectPtr();
    const std::optional<AABB> bounds = gameObject ? CalculateLocalAABB(*gameObject) : std::nullopt;
    SetRadius(bounds ? LargestComponent(bounds->m_Extent) : 0.5f);
    SetCenter(bounds ? bounds->m_Center : Vector3f::kZero);
}

// A sphere can't be stretched, so the largest axis decides: radius 0.5 under scale (1, -3, 2)
// becomes 1.5.
float SphereCollider::GetScaledRadius() const
{
    return AtLeastFloor(Abs(m_Radius * LargestComponent(Abs(GetWorldScale()))));
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    SetDirty();
    if (PhysicsShape* shape = GetShape())
        shape->SetRadius(GetScaledRadius());
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    PlacementChanged();
}

void SphereCollider::Create()
{
    Cleanup();
    PhysicsShapeDescription description{.kind = ShapeKind::Sphere, .radius = GetScaledRadius()};
    FinalizeCreate(description);
}

void SphereCollider::ScaleChanged()
{
    if (PhysicsShape* shape = GetShape())
        shape->SetRadius(GetScaledRadius());
}

PhysicsPose SphereCollider::GetWorldShapePose(const Transform& transform) const
{
    return CenteredPose(transform, m_Center);
}

// Capsule

template <class Visitor> void CapsuleCollider::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius", MetaFlags::Simple);
    transfer.Transfer(m_Height, "m_Height", MetaFlags::Simple);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}

VORNA_REGISTER_CLASS(CapsuleCollider);

void CapsuleCollider::Reset()
{
    Super::Reset();
    SetRadius(0.5f);
    SetHeight(1);
    SetDirection(1);
    SetCenter(Vector3f::kZero);
}

// Fits an upright capsule: extents (0.5, 1, 0.3) give radius 0.5 and height 2. The direction is
// not touched.
void CapsuleCollider::ResetForNewComponent()
{
    const std::optional<AABB> bounds = CalculateLocalAABB(GetGameObject());
    if (!bounds) {
        SetRadius(0.5f);
        SetHeight(1);
        SetCenter(Vector3f::kZero);
        return;
    }
    const Vector3f& e = bounds->m_Extent;
    SetRadius(e.z > e.x ? e.z : e.x);
    SetHeight(2 * e.y);
    SetCenter(bounds->m_Center);
}

// Returns the radius and the length between the caps, not the full height. Radius 0.5 and height 2
// under scale (1, 2, 3) give radius 1.5, full height 4 and a length of 4 - 3 = 1. When the caps
// use up the height, as with radius 0.5 and height 1, the length is the minimum and the shape is
// nearly a sphere.
std::pair<float, float> CapsuleCollider::GetScaledDimensions() const
{
    // The height always follows the Y scale and the radius X and Z: the direction only turns the shape.
    const Vector3f scale = Abs(GetWorldScale());
    const float radius = m_Radius * (scale.z > scale.x ? scale.z : scale.x);
    const float height = AtLeastFloor(Abs(m_Height * scale.y));
    return {AtLeastFloor(radius), AtLeastFloor(height - 2 * radius)};
}

void CapsuleCollider::SetRadius(float radius)
{
    m_Radius = radius;
    SetDirty();
    // The segment between the caps shrinks as the radius grows, so the height follows.
    ScaleChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    m_Height = height;
    SetDirty();
    // The radius doesn't depend on the height, so only the length is sent.
    if (PhysicsShape* shape = GetShape())
        shape->SetHeight(GetScaledDimensions().second);
}

// The direction enters the pose but not the dimensions, so the shape is placed anew and not
// resized.
void CapsuleCollider::SetDirection(int32_t direction)
{
    m_Direction = direction;
    SetDirty();
    TransformChanged(0);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    PlacementChanged();
}

void CapsuleCollider::Create()
{
    Cleanup();
    const auto [radius, height] = GetScaledDimensions();
    PhysicsShapeDescription description{.kind = ShapeKind::Capsule, .radius = radius, .height = height};
    FinalizeCreate(description);
}

void CapsuleCollider::ScaleChanged()
{
    PhysicsShape* shape = GetShape();
    if (!shape)
        return;
    const auto [radius, height] = GetScaledDimensions();
    shape->SetRadius(radius);
    shape->SetHeight(height);
}

PhysicsPose CapsuleCollider::GetWorldShapePose(const Transform& transform) const
{
    // The axis turn stands on the right, so it acts in the collider's own space before the
    // object's rotation.
    return {transform.TransformPoint(m_Center), transform.GetRotation() * CapsuleAxisRotation(m_Direction)};
}

// Raycast

template <class Visitor> void RaycastCollider::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", MetaFlags::Simple);
    transfer.Transfer(m_Length, "m_Length", MetaFlags::Simple);
}

VORNA_REGISTER_CLASS(RaycastCollider);

void RaycastCollider::Reset()
{
    Super::Reset();
    const GameObject* gameObject = GetGameObjectPtr();
    const std::optional<AABB> bounds = gameObject ? CalculateLocalAABB(*gameObject) : std::nullopt;
    // From the centre of the bounds down to their bottom.
    SetLength(bounds ? bounds->m_Extent.y : 1.0f);
    SetCenter(bounds ? bounds->m_Center : Vector3f::kZero);
}

// Only the Y scale counts, since the ray runs along the local Y axis.
float RaycastCollider::GetScaledLength() const
{
    return AtLeastFloor(Abs(m_Length * GetWorldScale().y));
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    PlacementChanged();
}

void RaycastCollider::SetLength(float length)
{
    m_Length = length;
    if (PhysicsShape* shape = GetShape())
        shape->SetHeight(GetScaledLength());
    // The shape is centred half the length below the centre, so a new length moves it too.
    PlacementChanged();
}

// The ray is a thin swept capsule. Its radius depends only on whether it is a trigger when made,
// and no scale or setter here changes it.
void RaycastCollider::Create()
{
    Cleanup();
    PhysicsShapeDescription description{.kind = ShapeKind::Capsule,
                                        .radius = GetIsTrigger() ? 0.05f : kMinimumColliderSize,
                                        .height = GetScaledLength(),
                                        .capsuleFlags = CapsuleFlags::SweptShape};
    FinalizeCreate(description);
}

void RaycastCollider::ScaleChanged()
{
    if (PhysicsShape* shape = GetShape())
        shape->SetHeight(GetScaledLength());
}

PhysicsPose RaycastCollider::GetWorldShapePose(const Transform& transform) const
{
    // The kit's capsule is centred on its pose along +Y: turned over, it runs from the centre down the local -Y axis.
    const Vector3f middle = transform.TransformPoint(m_Center - Vector3f(0, m_Length / 2, 0));
    return {middle, transform.GetRotation() * AxisAngleToQuaternion(Vector3f::kXAxis, kPi)};
}

} // namespace Vorna
