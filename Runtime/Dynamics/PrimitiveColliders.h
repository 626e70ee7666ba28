#pragma once

#include "Runtime/Dynamics/Collider.h"

#include <utility>

// The four colliders of a primitive shape. Each setter updates a live shape at once.

namespace Vorna {

class BoxCollider final : public Collider {
    VORNA_CLASS(BoxCollider, Collider)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void ResetForNewComponent() override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    void Create() override;

private:
    void ScaleChanged() override;
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    Vector3f GetScaledHalfExtents() const;

    Vector3f m_Center = Vector3f::kZero;
    Vector3f m_Size = Vector3f::kOne;
};

class SphereCollider final : public Collider {
    VORNA_CLASS(SphereCollider, Collider)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    void Create() override;

private:
    void ScaleChanged() override;
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    float GetScaledRadius() const;

    float m_Radius = 0.5f;
    Vector3f m_Center = Vector3f::kZero;
};

/// The height runs along the Y scale and the radius follows X and Z, whatever the direction; the direction only turns
/// the shape.
class CapsuleCollider final : public Collider {
    VORNA_CLASS(CapsuleCollider, Collider)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void ResetForNewComponent() override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    int32_t GetDirection() const { return m_Direction; }
    /// 0 X, 1 Y, 2 Z; any value is kept.
    void SetDirection(int32_t direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

    void Create() override;

private:
    void ScaleChanged() override;
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    /// Radius and segment height.
    std::pair<float, float> GetScaledDimensions() const;

    float m_Radius = 0.5f;
    float m_Height = 1;
    int32_t m_Direction = 1;
    Vector3f m_Center = Vector3f::kZero;
};

/// A ray from the centre down the local Y axis, which touches what it crosses: enough to hold a body up.
class RaycastCollider final : public Collider {
    VORNA_CLASS(RaycastCollider, Collider)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetLength() const { return m_Length; }
    void SetLength(float length);

    void Create() override;

private:
    void ScaleChanged() override;
    PhysicsPose GetWorldShapePose(const Transform& transform) const override;
    float GetScaledLength() const;

    Vector3f m_Center = Vector3f::kZero;
    float m_Length = 1;
};

} // namespace Vorna
