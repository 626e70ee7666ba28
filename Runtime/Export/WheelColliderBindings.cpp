/*
 * Makes wheel colliders visible to scripts. BindWheels registers two plain records by field name,
 * then a class whose properties lead to WheelCollider's own getters and setters. Friction curves
 * are bound as the native struct itself, but a ground contact is first copied into ScriptWheelHit,
 * because its collider must become a script object. The kGroup object at the end hands BindWheels
 * to the binding system.
 */
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/ScriptWrappers.h"

// The wheel, its spring and tyre records, and where it touches the ground.

namespace Vorna {
namespace {

/// WheelHit.
struct ScriptWheelHit {
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0;
    float forwardSlip = 0;
    float sidewaysSlip = 0;
    // A script object, converted by GetGroundHit from the collider that the native hit holds.
    MonoObject* collider = nullptr;
};

// Returns false when the wheel reports no contact, and then leaves the caller's hit as it was.
bool GetGroundHit(const WheelCollider& self, ScriptWheelHit& hit)
{
    WheelGroundHit found;
    if (!self.GetGroundHit(found))
        return false;
    // Filled by position: swapping two fields of the same type in the struct, such as the slips,
    // would still compile and silently exchange their values here.
    hit = {found.point, found.normal,      found.forwardDirection, found.sidewaysDirection,
           found.force, found.forwardSlip, found.sidewaysSlip,     ObjectToScriptObject(found.collider)};
    return true;
}

void BindWheels(ScriptApi& api)
{
    api.Record<WheelFrictionCurve>("WheelFrictionCurve")
        .Fields({
            {"m_ExtremumSlip", &WheelFrictionCurve::extremumSlip},
            {"m_ExtremumValue", &WheelFrictionCurve::extremumValue},
            {"m_AsymptoteSlip", &WheelFrictionCurve::asymptoteSlip},
            {"m_AsymptoteValue", &WheelFrictionCurve::asymptoteValue},
            {"m_Stiffness", &WheelFrictionCurve::stiffnessFactor},
        });
    api.Record<ScriptWheelHit>("WheelHit")
        .Fields({
            {"m_Point", &ScriptWheelHit::point},
            {"m_Normal", &ScriptWheelHit::normal},
            {"m_ForwardDir", &ScriptWheelHit::forwardDir},
            {"m_SidewaysDir", &ScriptWheelHit::sidewaysDir},
            {"m_Force", &ScriptWheelHit::force},
            {"m_ForwardSlip", &ScriptWheelHit::forwardSlip},
            {"m_SidewaysSlip", &ScriptWheelHit::sidewaysSlip},
            {"m_Collider", &ScriptWheelHit::collider},
        });

    // A property with a getter alone, such as isGrounded or rpm, gives scripts nothing to set.
    // GetGroundHit is the free function above, which takes the wheel as its first argument.
    api.Class("sealed class WheelCollider : Collider")
        .Members({
            Property<&WheelCollider::GetCenter, &WheelCollider::SetCenter>("center"),
            Property<&WheelCollider::GetRadius, &WheelCollider::SetRadius>("radius"),
            Property<&WheelCollider::GetSuspensionDistance, &WheelCollider::SetSuspensionDistance>(
                "suspensionDistance"),
            Property<&WheelCollider::GetSuspensionSpring, &WheelCollider::SetSuspensionSpring>("suspensionSpring"),
            Property<&WheelCollider::GetMass, &WheelCollider::SetMass>("mass"),
            Property<&WheelCollider::GetForwardFriction, &WheelCollider::SetForwardFriction>("forwardFriction"),
            Property<&WheelCollider::GetSidewaysFriction, &WheelCollider::SetSidewaysFriction>("sidewaysFriction"),
            Property<&WheelCollider::GetMotorTorque, &WheelCollider::SetMotorTorque>("motorTorque"),
            Property<&WheelCollider::GetBrakeTorque, &WheelCollider::SetBrakeTorque>("brakeTorque"),
            Property<&WheelCollider::GetSteerAngle, &WheelCollider::SetSteerAngle>("steerAngle"),
            Property<&WheelCollider::IsGrounded>("isGrounded"),
            Method<&GetGroundHit>("GetGroundHit(out hit)"),
            Property<&WheelCollider::GetRPM>("rpm"),
        });
}

// BindWheels is local to this file, so this static object is the only way to it.
const BindingGroup kGroup(BindWheels);

} // namespace
} // namespace Vorna
