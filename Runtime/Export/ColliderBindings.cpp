/*
 * Exposes colliders and physics materials to scripts, and turns native physics results into the
 * records scripts read. Raycast hits are converted by value. Collisions become managed objects,
 * built by ConvertCollision, which is installed as a callback when the classes are bound. Both
 * conversions replace native colliders with their script objects.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/PhysicsRecords.h"
#include "Runtime/Mono/MonoReflection.h"

// The colliders, their materials, and the records that physics hands to scripts.

namespace Vorna {

// Sits outside the unnamed namespace so that other source files can use it. The values are matched
// by position, so their order must follow the members of ScriptRaycastHit; the collider comes
// last.
ScriptRaycastHit ToScriptRaycastHit(const RaycastHit& hit)
{
    return {hit.point,
            hit.normal,
            hit.faceIndex,
            hit.distance,
            hit.barycentricCoordinate,
            ObjectToScriptObject(hit.collider)};
}

namespace {

/// The managed Collision.
struct ScriptCollision : MonoObject {
    // The same rule holds as for any struct laid over a managed object: order and types must match
    // the managed class, because the converter writes through this pointer directly.
    Vector3f relativeVelocity;
    MonoObject* rigidbody;
    MonoObject* collider;
    MonoArray* contacts;
};

/// The record as the receiving side sees it: the other side's body and collider, and the contacts turned its way.
MonoObject* ConvertCollision(const Collision& collision)
{
    // Looked up first, so a failed lookup returns null before any contact is converted.
    MonoClass* collisionClass = GetScriptClass({ScriptType::Kind::Managed, "Collision"});
    if (!collisionClass)
        return nullptr;
    // One native collision serves both sides. Unflipped, the receiver is side A and is told about
    // B; flipped, it is side B and is told about A.
    const bool flipped = collision.flipped;
    std::vector<ScriptContactPoint> contacts;
    contacts.reserve(collision.contacts.size());
    for (const ContactPoint& contact : collision.contacts) {
        // Swapping the pair keeps thisCollider on the receiver's side whichever way the collision
        // is read.
        MonoObject* own = ObjectToScriptObject(flipped ? contact.otherCollider : contact.thisCollider);
        MonoObject* other = ObjectToScriptObject(flipped ? contact.thisCollider : contact.otherCollider);
        // The normal is negated for the flipped side, so the two receivers see opposite
        // directions. A stored normal of (0, 1, 0) stays as it is for side A and becomes (0, -1,
        // 0) for side B.
        contacts.push_back({contact.point, flipped ? -contact.normal : contact.normal, own, other});
    }
    auto* result = static_cast<ScriptCollision*>(mono_object_new(mono_domain_get(), collisionClass));
    // The sign rule is the reverse of the one for normals: the stored velocity is negated for the
    // unflipped side. With a stored velocity of (0, -5, 0), side A reads (0, 5, 0) and side B
    // reads (0, -5, 0).
    result->relativeVelocity = flipped ? collision.relativeVelocity : -collision.relativeVelocity;
    result->rigidbody = ObjectToScriptObject(flipped ? collision.rigidbodyA : collision.rigidbodyB);
    result->collider = ObjectToScriptObject(flipped ? collision.colliderA : collision.colliderB);
    // The contacts are gathered in a native vector first and turned into a managed array in one
    // step.
    result->contacts = Marshal<std::vector<ScriptContactPoint>>::ToScript(contacts);
    return result;
}

bool Raycast(const Collider& self, const Vector3f& origin, const Vector3f& direction, ScriptRaycastHit& hit,
             float distance)
{
    // Cleared before the test, so a miss cannot leave an old collider in the caller's record. The
    // other fields are not touched on a miss, so scripts must look at the result before they read
    // them.
    hit.collider = nullptr;
    // The native hit goes into a local first, since the script record holds a script object where
    // the native one holds a collider.
    RaycastHit found;
    if (!self.Raycast({origin, direction}, distance, found))
        return false;
    hit = ToScriptRaycastHit(found);
    return true;
}

// The native call returns more than a position, and scripts get just the point.
Vector3f ClosestPointOnBounds(const Collider& self, const Vector3f& position)
{
    return self.ClosestPointOnBounds(position).point;
}

/// The collider's own copy, made on first use.
PhysicMaterial* GetMaterial(Collider& self)
{
    PhysicMaterial* shared = self.GetMaterial().Get();
    // The helper gets the collider as well as the material, so it can tell whether the material
    // already belongs to this collider.
    PhysicMaterial* copy = GetInstantiatedPhysicMaterial(shared, self);
    // On the first read the copy differs from the shared material and is assigned. On later reads
    // the collider already holds its copy, both pointers match and nothing is set. Reading this
    // property can therefore change the collider, which is why sharedMaterial exists beside it.
    if (copy != shared)
        self.SetMaterial(copy);
    return copy;
}

PhysicMaterial* CreatePhysicMaterial(std::string_view name)
{
    PhysicMaterial& material = *CreateObject<PhysicMaterial>();
    // Reset comes before SetName, so it cannot disturb the name given by the script.
    material.Reset();
    material.SetName(name);
    return &material;
}

void BindColliders(ScriptApi& api)
{
    // Installs the converter for native collisions. It is a function pointer, so the physics code
    // needs no knowledge of the managed Collision class.
    SetCollisionConverter(&ConvertCollision);

    // Here the names must match the private fields of the managed struct, and they do not always
    // match the native ones: m_FaceID holds faceIndex and m_UV holds barycentricCoordinate.
    api.Record<ScriptRaycastHit>("RaycastHit")
        .Fields({
            {"m_Point", &ScriptRaycastHit::point},
            {"m_Normal", &ScriptRaycastHit::normal},
            {"m_FaceID", &ScriptRaycastHit::faceIndex},
            {"m_Distance", &ScriptRaycastHit::distance},
            {"m_UV", &ScriptRaycastHit::barycentricCoordinate},
            {"m_Collider", &ScriptRaycastHit::collider},
        });
    api.Record<ScriptContactPoint>("ContactPoint")
        .Fields({
            {"m_Point", &ScriptContactPoint::point},
            {"m_Normal", &ScriptContactPoint::normal},
            {"m_ThisCollider", &ScriptContactPoint::thisCollider},
            {"m_OtherCollider", &ScriptContactPoint::otherCollider},
        });
    api.Enum<CombineMode>("PhysicMaterialCombine")
        .Values({
            {"Average", CombineMode::Average},
            {"Minimum", CombineMode::Minimum},
            {"Multiply", CombineMode::Multiply},
            {"Maximum", CombineMode::Maximum},
        });

    // material and sharedMaterial share one setter and differ in the getter: the first may make a
    // copy for this collider, the second returns what is assigned. Internal_Raycast is marked
    // internal, and its out argument is the record that Raycast fills.
    api.Class("class Collider : Component")
        .Members({
            Property<&Collider::GetAttachedRigidbody>("attachedRigidbody"),
            Property<&Collider::GetIsTrigger, &Collider::SetIsTrigger>("isTrigger"),
            Property<&GetMaterial, &Collider::SetMaterial>("material"),
            Property<&Collider::GetMaterial, &Collider::SetMaterial>("sharedMaterial"),
            Method<&ClosestPointOnBounds>("ClosestPointOnBounds(position)"),
            Property<&Collider::GetBounds>("bounds"),
            Method<&Raycast>("internal Internal_Raycast(origin, direction, out hitInfo, distance)"),
        });
    // The shapes below add just their own dimensions; trigger state, materials and bounds come
    // from Collider.
    api.Class("sealed class BoxCollider : Collider")
        .Members({
            Property<&BoxCollider::GetCenter, &BoxCollider::SetCenter>("center"),
            Property<&BoxCollider::GetSize, &BoxCollider::SetSize>("size"),
        });
    api.Class("sealed class SphereCollider : Collider")
        .Members({
            Property<&SphereCollider::GetCenter, &SphereCollider::SetCenter>("center"),
            Property<&SphereCollider::GetRadius, &SphereCollider::SetRadius>("radius"),
        });
    api.Class("sealed class CapsuleCollider : Collider")
        .Members({
            Property<&CapsuleCollider::GetCenter, &CapsuleCollider::SetCenter>("center"),
            Property<&CapsuleCollider::GetRadius, &CapsuleCollider::SetRadius>("radius"),
            Property<&CapsuleCollider::GetHeight, &CapsuleCollider::SetHeight>("height"),
            Property<&CapsuleCollider::GetDirection, &CapsuleCollider::SetDirection>("direction"),
        });
    api.Class("sealed class RaycastCollider : Collider")
        .Members({
            Property<&RaycastCollider::GetCenter, &RaycastCollider::SetCenter>("center"),
            Property<&RaycastCollider::GetLength, &RaycastCollider::SetLength>("length"),
        });

    // Constructor ties creation from a script to CreatePhysicMaterial, so the name is the one
    // thing a script supplies up front. The two combine properties spell out
    // PhysicMaterialCombine, the script name given to CombineMode above, so the enum and these
    // lines must be renamed together.
    api.Class("sealed class PhysicMaterial : Object")
        .Members({
            Constructor<&CreatePhysicMaterial>("Internal_CreateDynamicsMaterial(name)"),
            Property<&PhysicMaterial::GetDynamicFriction, &PhysicMaterial::SetDynamicFriction>("dynamicFriction"),
            Property<&PhysicMaterial::GetStaticFriction, &PhysicMaterial::SetStaticFriction>("staticFriction"),
            Property<&PhysicMaterial::GetBouncyness, &PhysicMaterial::SetBouncyness>("bouncyness"),
            Property<&PhysicMaterial::GetFrictionDirection2, &PhysicMaterial::SetFrictionDirection2>(
                "frictionDirection2"),
            Property<&PhysicMaterial::GetDynamicFriction2, &PhysicMaterial::SetDynamicFriction2>("dynamicFriction2"),
            Property<&PhysicMaterial::GetStaticFriction2, &PhysicMaterial::SetStaticFriction2>("staticFriction2"),
            Property<&PhysicMaterial::GetFrictionCombine, &PhysicMaterial::SetFrictionCombine>(
                "PhysicMaterialCombine frictionCombine"),
            Property<&PhysicMaterial::GetBounceCombine, &PhysicMaterial::SetBounceCombine>(
                "PhysicMaterialCombine bounceCombine"),
        });
}

const BindingGroup kGroup(BindColliders);

} // namespace
} // namespace Vorna
