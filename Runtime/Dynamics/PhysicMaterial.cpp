/*
 * Mirrors a material's values into one material of the physics scene, which shapes refer to by
 * index. JoinScene and LeaveScene make and release that entry, with `m_InScene` guarding against
 * doing either twice. The setters write into `m_Description` and end in Changed, which sends it to
 * the scene, reads back what was accepted and refreshes material 0 if this is the default.
 * Colliders that need a material of their own get a copy from GetInstantiatedPhysicMaterial.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsManager.h"

namespace Vorna {
namespace {

// Shortest second friction direction that still makes the material anisotropic.
constexpr float kAnisotropyThreshold = 0.1f;

} // namespace

// The unit direction and the anisotropic flag are not stored; OnAfterLoad derives them again from
// `frictionDirection2`.
template <class Visitor> void PhysicMaterial::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Description.dynamicFriction, "dynamicFriction", MetaFlags::Simple);
    transfer.Transfer(m_Description.staticFriction, "staticFriction", MetaFlags::Simple);
    // Misspelt in every stored file.
    transfer.Transfer(m_Description.restitution, "bouncyness", MetaFlags::Simple);
    transfer.Transfer(m_Description.frictionCombine, "frictionCombine");
    transfer.Transfer(m_Description.restitutionCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
    transfer.Transfer(m_Description.dynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_Description.staticFriction2, "staticFriction2");
}

VORNA_REGISTER_CLASS(PhysicMaterial);

// The description waits in the object: the constructor may run on the loader thread, and the scene is the main
// thread's. `OnAfterLoad` or the first use hands it over.
PhysicMaterial::PhysicMaterial(ObjectCreation creation) : Super(creation) {}

PhysicMaterial::~PhysicMaterial()
{
    LeaveScene();
    // Material 0 holds a copy of the default's values: the shapes that use it fall back to the built-in ones.
    if (PhysicsManager* manager = FindManager<PhysicsManager>(); manager && manager->IsDefaultMaterial(*this))
        manager->ApplyBuiltinDefaultMaterial();
}

void PhysicMaterial::JoinScene()
{
    if (m_InScene)
        return;
    if (PhysicsScene* scene = GetPhysicsScene()) {
        m_MaterialIndex = scene->CreateMaterial(m_Description);
        // Index 0 is the scene's default material, so here it means that none was made. The object
        // then stays outside, its shapes use the default, and the next call tries again.
        m_InScene = m_MaterialIndex != 0;
    }
}

void PhysicMaterial::LeaveScene()
{
    if (!m_InScene)
        return;
    if (PhysicsScene* scene = GetPhysicsScene())
        scene->ReleaseMaterial(m_MaterialIndex);
    // Cleared even when there is no scene to release from, so that JoinScene can make a new entry
    // later.
    m_InScene = false;
    m_MaterialIndex = 0;
}

uint16_t PhysicMaterial::GetMaterialIndex()
{
    JoinScene();
    return m_MaterialIndex;
}

void PhysicMaterial::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // On a first load this creates the entry before the anisotropy is known, and Changed then
    // sends the full values. On a reload the entry exists already and Changed alone updates it.
    JoinScene();
    UpdateAnisotropy();
    Changed();
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    // Clears every value, including combine modes and flags, before the two frictions get their
    // defaults.
    m_Description = {};
    m_Description.dynamicFriction = 0.4f;
    m_Description.staticFriction = 0.4f;
    m_FrictionDirection2 = Vector3f::kZero;
    // Reuses the load path, so that the derived anisotropy and the scene's copy follow the new
    // values.
    OnAfterLoad(LoadMode::Default);
}

// Outside a scene the values just wait in `m_Description`, and JoinScene passes them on when it
// creates the entry.
void PhysicMaterial::Changed()
{
    if (m_InScene) {
        if (PhysicsScene* scene = GetPhysicsScene()) {
            scene->SetMaterial(m_MaterialIndex, m_Description);
            // The values that the shapes use: what the scene refused is not kept, nor resent with the next change.
            m_Description = scene->GetMaterial(m_MaterialIndex);
        }
    }
    // Comes after the read-back, so material 0 gets the values that the scene accepted.
    if (const PhysicsManager* manager = FindManager<PhysicsManager>(); manager && manager->IsDefaultMaterial(*this))
        CopyToDefault();
}

void PhysicMaterial::CopyToDefault() const
{
    if (PhysicsScene* scene = GetPhysicsScene())
        scene->SetMaterial(0, m_Description);
}

void PhysicMaterial::UpdateAnisotropy()
{
    const float length = Magnitude(m_FrictionDirection2);
    // A length of 0.05 counts as no direction and turns anisotropy off. (0, 3, 4) has length 5 and
    // becomes (0, 0.6, 0.8) with the flag set. Testing first also keeps a zero vector out of the
    // division.
    if (length < kAnisotropyThreshold) {
        m_Description.anisotropyDirection = Vector3f::kZero;
        m_Description.flags = m_Description.flags & ~MaterialFlags::Anisotropic;
    } else {
        m_Description.anisotropyDirection = m_FrictionDirection2 / length;
        m_Description.flags = m_Description.flags | MaterialFlags::Anisotropic;
    }
}

// No range is checked here. As Changed reads the values back, the getter can return something
// other than what was passed in.
void PhysicMaterial::SetDynamicFriction(float friction)
{
    m_Description.dynamicFriction = friction;
    Changed();
}

void PhysicMaterial::SetStaticFriction(float friction)
{
    m_Description.staticFriction = friction;
    Changed();
}

void PhysicMaterial::SetBouncyness(float bounciness)
{
    m_Description.restitution = bounciness;
    Changed();
}

void PhysicMaterial::SetDynamicFriction2(float friction)
{
    m_Description.dynamicFriction2 = friction;
    Changed();
}

void PhysicMaterial::SetStaticFriction2(float friction)
{
    m_Description.staticFriction2 = friction;
    Changed();
}

void PhysicMaterial::SetFrictionCombine(int32_t mode)
{
    m_Description.frictionCombine = mode;
    Changed();
}

void PhysicMaterial::SetBounceCombine(int32_t mode)
{
    m_Description.restitutionCombine = mode;
    Changed();
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    m_FrictionDirection2 = direction;
    // Must come before Changed, which sends only `m_Description` and would otherwise pass on the
    // former direction and flag.
    UpdateAnisotropy();
    Changed();
}

PhysicMaterial* GetInstantiatedPhysicMaterial(PhysicMaterial* shared, const Collider& owner)
{
    // The stored owner ID stops a new copy on every call. A copy that belongs to another collider
    // does not match and is copied again, so two colliders never share one.
    if (shared && shared->m_OwnerInstanceID == owner.GetInstanceID())
        return shared;
    PhysicMaterial& copy = *CreateObject<PhysicMaterial>();
    if (shared) {
        copy.SetName(std::string(shared->GetName()) + " (Instance)");
        // Only the values are copied, not the index or `m_InScene`. OnAfterLoad then gives the
        // copy its own entry; a shared index would be released twice.
        copy.m_Description = shared->m_Description;
        copy.m_FrictionDirection2 = shared->m_FrictionDirection2;
        copy.m_OwnerInstanceID = owner.GetInstanceID();
        copy.OnAfterLoad(LoadMode::Default);
    } else {
        // Reset already runs OnAfterLoad, so this branch needs no call of its own.
        copy.Reset();
        copy.SetName("Default (Instance)");
        copy.m_OwnerInstanceID = owner.GetInstanceID();
    }
    return &copy;
}

} // namespace Vorna
