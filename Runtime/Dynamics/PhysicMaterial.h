#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/NamedObject.h"

namespace Vorna {

class Collider;

/// How a surface rubs and bounces. Each material owns one material of the main scene, whose index the colliders give
/// their shapes, so that a change reaches every shape at once. It may be read on the loader thread: it joins the scene
/// in `OnAfterLoad`, on the main thread.
class PhysicMaterial final : public NamedObject {
    VORNA_CLASS(PhysicMaterial, NamedObject)

public:
    explicit PhysicMaterial(ObjectCreation creation);
    ~PhysicMaterial() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;

    float GetDynamicFriction() const { return m_Description.dynamicFriction; }
    void SetDynamicFriction(float friction);
    float GetStaticFriction() const { return m_Description.staticFriction; }
    void SetStaticFriction(float friction);
    float GetBouncyness() const { return m_Description.restitution; }
    void SetBouncyness(float bounciness);
    float GetDynamicFriction2() const { return m_Description.dynamicFriction2; }
    void SetDynamicFriction2(float friction);
    float GetStaticFriction2() const { return m_Description.staticFriction2; }
    void SetStaticFriction2(float friction);
    /// A combine mode; any value is kept, and one outside 0..3 acts as the nearest mode.
    int32_t GetFrictionCombine() const { return m_Description.frictionCombine; }
    void SetFrictionCombine(int32_t mode);
    int32_t GetBounceCombine() const { return m_Description.restitutionCombine; }
    void SetBounceCombine(int32_t mode);
    /// As it was set: its length only decides whether the material is anisotropic.
    const Vector3f& GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);

    const PhysicsMaterialDescription& GetDescription() const { return m_Description; }
    /// The index in the main scene; made there on first use.
    uint16_t GetMaterialIndex();
    /// Copies this material into the scene's material 0.
    void CopyToDefault() const;

    int32_t GetOwnerInstanceID() const { return m_OwnerInstanceID; }

    /// The main scene is made anew: the material leaves the old one and joins the new.
    void LeaveScene();
    void JoinScene();

private:
    void UpdateAnisotropy();
    void Changed();

    Vector3f m_FrictionDirection2 = Vector3f::kZero;
    PhysicsMaterialDescription m_Description;
    uint16_t m_MaterialIndex = 0;
    bool m_InScene = false;
    int32_t m_OwnerInstanceID = 0;

    friend PhysicMaterial* GetInstantiatedPhysicMaterial(PhysicMaterial* shared, const Collider& owner);
};

/// The collider's own copy of `shared`, made on first use; `shared` itself when it already is that copy.
PhysicMaterial* GetInstantiatedPhysicMaterial(PhysicMaterial* shared, const Collider& owner);

} // namespace Vorna
