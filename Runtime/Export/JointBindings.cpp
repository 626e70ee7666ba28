/*
 * Binds the physics joints to scripts, along with the records and enums their properties use. Most
 * properties map directly to the joint's own getters and setters. The hinge motor is converted to
 * and from a record with a narrower flag, and ConfigurableJoint is largely reached through member
 * pointers: Get copies a field out, and SetAndUpdate stores it and refreshes the live joint.
 */
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Export/Frame/Members.h"

// The joints, their records and their enums.

namespace Vorna {
namespace {

/// JointMotor, whose free-spin flag scripts hold in 16 bits.
struct ScriptJointMotor {
    // GetMotor fills this struct by position, so the order of the three fields must match its
    // braces.
    float targetVelocity = 0;
    float force = 0;
    // Two bytes, against the int32_t that SetMotor passes to the engine's motor; the two functions
    // below do the conversion.
    int16_t freeSpin = 0;
};

// Keeps the low 16 bits of the flag, going through an unsigned type so that the mask works on the
// plain bit pattern. A flag of 1 stays 1, 65537 (0x10001) also gives 1, and -1 becomes 0xFFFF,
// which reads as -1 again in int16_t.
ScriptJointMotor GetMotor(const HingeJoint& self)
{
    const JointMotor& motor = self.GetMotor();
    return {motor.targetVelocity, motor.force, static_cast<int16_t>(static_cast<uint32_t>(motor.freeSpin) & 0xFFFF)};
}

// Widens the flag with its sign, so any value a script can hold, from -32768 to 32767, comes back
// unchanged from GetMotor if the joint stores it as given.
void SetMotor(HingeJoint& self, const ScriptJointMotor& motor)
{
    self.SetMotor({motor.targetVelocity, motor.force, static_cast<int32_t>(motor.freeSpin)});
}

// The numbers are spelled out because they cross as plain int32_t: a script that sets xMotion to
// Limited stores 1 in m_XMotion. Renumbering would change the meaning of values already stored.
enum class ConfigurableJointMotion : int32_t { Locked = 0, Limited = 1, Free = 2 };
// The values combine as bits: PositionAndVelocity is 3, which is Position (1) together with
// Velocity (2).
enum class JointDriveMode : int32_t { None = 0, Position = 1, Velocity = 2, PositionAndVelocity = 3 };
// Scripts know this enum as JointProjectionMode; only the C++ name carries the suffix.
enum class JointProjectionModeValue : int32_t { None = 0, PositionOnly = 1 };
enum class RotationDriveMode : int32_t { XYAndZ = 0, Slerp = 1 };

/// Stores a field of a configurable joint, then rewrites the live joint.
template <auto kField, class Value> void SetAndUpdate(ConfigurableJoint& self, Value value)
{
    // The store must come first so that UpdateJoint sees the new value. There is no test for an
    // unchanged value, so every assignment costs an update, and setting three properties in a row
    // updates the joint three times.
    self.*kField = value;
    self.UpdateJoint();
}

// The auto return type yields a copy, not a reference. A script that reads xDrive and edits the
// record has changed only its copy; the joint follows once the record is assigned back through the
// setter.
template <auto kField> auto Get(const ConfigurableJoint& self)
{
    return self.*kField;
}

// Fixes the value type to int32_t, so that Property gets a setter with an integer parameter.
// Despite its name it also serves rotationDriveMode and projectionMode, which are stored as
// integers in the same way.
template <auto kField> void SetMotion(ConfigurableJoint& self, int32_t motion)
{
    SetAndUpdate<kField, int32_t>(self, motion);
}

// Replaces the whole limit at once, so its limit, bouncyness, spring and damper take effect
// together with a single joint update.
template <auto kField> void SetLimit(ConfigurableJoint& self, const SoftJointLimit& limit)
{
    SetAndUpdate<kField, SoftJointLimit>(self, limit);
}

// The drive counterpart of SetLimit: mode, spring, damper and maximum force are written as one
// record.
template <auto kField> void SetDrive(ConfigurableJoint& self, const JointDrive& drive)
{
    SetAndUpdate<kField, JointDrive>(self, drive);
}

// Each string is the name on the script side and is paired with the C++ member that holds the
// value, so the two sides may differ in name. Renaming a C++ field needs no change to its string.
void BindJointRecords(ScriptApi& api)
{
    api.Record<JointSpring>("JointSpring")
        .Fields({
            {"spring", &JointSpring::spring},
            {"damper", &JointSpring::damper},
            {"targetPosition", &JointSpring::targetPosition},
        });
    // Registers the 16-bit struct under the script name JointMotor. The motor property of
    // HingeJoint has to use GetMotor and SetMotor above because of this, not the engine's own
    // accessors.
    api.Record<ScriptJointMotor>("JointMotor")
        .Fields({
            {"targetVelocity", &ScriptJointMotor::targetVelocity},
            {"force", &ScriptJointMotor::force},
            {"m_FreeSpin", &ScriptJointMotor::freeSpin},
        });
    api.Record<JointLimits>("JointLimits")
        .Fields({
            {"min", &JointLimits::min},
            {"minBounce", &JointLimits::minBounce},
            {"minHardness", &JointLimits::minHardness},
            {"max", &JointLimits::max},
            {"maxBounce", &JointLimits::maxBounce},
            {"maxHardness", &JointLimits::maxHardness},
        });
    api.Record<SoftJointLimit>("SoftJointLimit")
        .Fields({
            {"limit", &SoftJointLimit::limit},
            {"bouncyness", &SoftJointLimit::bouncyness},
            {"spring", &SoftJointLimit::spring},
            {"damper", &SoftJointLimit::damper},
        });
    // The mode is exposed under the name m_Mode, unlike the three numbers beside it, which keep
    // their C++ names.
    api.Record<JointDrive>("JointDrive")
        .Fields({
            {"m_Mode", &JointDrive::mode},
            {"positionSpring", &JointDrive::positionSpring},
            {"positionDamper", &JointDrive::positionDamper},
            {"maximumForce", &JointDrive::maximumForce},
        });
    api.Enum<ConfigurableJointMotion>("ConfigurableJointMotion")
        .Values({
            {"Locked", ConfigurableJointMotion::Locked},
            {"Limited", ConfigurableJointMotion::Limited},
            {"Free", ConfigurableJointMotion::Free},
        });
    api.Enum<JointDriveMode>("JointDriveMode")
        .Values({
            {"None", JointDriveMode::None},
            {"Position", JointDriveMode::Position},
            {"Velocity", JointDriveMode::Velocity},
            {"PositionAndVelocity", JointDriveMode::PositionAndVelocity},
        });
    api.Enum<JointProjectionModeValue>("JointProjectionMode")
        .Values({
            {"None", JointProjectionModeValue::None},
            {"PositionOnly", JointProjectionModeValue::PositionOnly},
        });
    // Its values reach the joint through SetMotion, so Slerp is stored as 1.
    api.Enum<RotationDriveMode>("RotationDriveMode")
        .Values({
            {"XYAndZ", RotationDriveMode::XYAndZ},
            {"Slerp", RotationDriveMode::Slerp},
        });
}

void BindJoints(ScriptApi& api)
{
    // The lambdas for axis and anchor give the setters exactly one value parameter, the form used
    // by the other setters here. Members bound on Joint are declared once, and the classes below
    // name Joint as their base.
    api.Class("class Joint : Component")
        .Members({
            Property<&Joint::GetConnectedBody, &Joint::SetConnectedBody>("connectedBody"),
            Property<&Joint::GetAxis, [](Joint& self, const Vector3f& axis) { self.SetAxis(axis); }>("axis"),
            Property<&Joint::GetAnchor, [](Joint& self, const Vector3f& anchor) { self.SetAnchor(anchor); }>("anchor"),
            Property<&Joint::GetBreakForce, &Joint::SetBreakForce>("breakForce"),
            Property<&Joint::GetBreakTorque, &Joint::SetBreakTorque>("breakTorque"),
        });

    // Only motor needs conversion; the other writable properties use the joint's accessors
    // directly. Velocity and angle are given no setter, so scripts can only read them.
    api.Class("sealed class HingeJoint : Joint")
        .Members({
            Property<&GetMotor, &SetMotor>("motor"),
            Property<&HingeJoint::GetLimits, &HingeJoint::SetLimits>("limits"),
            Property<&HingeJoint::GetSpring, &HingeJoint::SetSpring>("spring"),
            Property<&HingeJoint::GetUseMotor, &HingeJoint::SetUseMotor>("useMotor"),
            Property<&HingeJoint::GetUseLimits, &HingeJoint::SetUseLimits>("useLimits"),
            Property<&HingeJoint::GetUseSpring, &HingeJoint::SetUseSpring>("useSpring"),
            Property<&HingeJoint::GetVelocity>("velocity"),
            Property<&HingeJoint::GetAngle>("angle"),
        });

    api.Class("sealed class SpringJoint : Joint")
        .Members({
            Property<&SpringJoint::GetSpring, &SpringJoint::SetSpring>("spring"),
            Property<&SpringJoint::GetDamper, &SpringJoint::SetDamper>("damper"),
            Property<&SpringJoint::GetMinDistance, &SpringJoint::SetMinDistance>("minDistance"),
            Property<&SpringJoint::GetMaxDistance, &SpringJoint::SetMaxDistance>("maxDistance"),
        });

    // Adds no members of its own, but still has to be declared so that scripts have the type.
    api.Class("sealed class FixedJoint : Joint");

    api.Class("sealed class CharacterJoint : Joint")
        .Members({
            Property<&CharacterJoint::GetSwingAxis, &CharacterJoint::SetSwingAxis>("swingAxis"),
            Property<&CharacterJoint::GetLowTwistLimit, &CharacterJoint::SetLowTwistLimit>("lowTwistLimit"),
            Property<&CharacterJoint::GetHighTwistLimit, &CharacterJoint::SetHighTwistLimit>("highTwistLimit"),
            Property<&CharacterJoint::GetSwing1Limit, &CharacterJoint::SetSwing1Limit>("swing1Limit"),
            Property<&CharacterJoint::GetSwing2Limit, &CharacterJoint::SetSwing2Limit>("swing2Limit"),
            Property<&CharacterJoint::GetTargetRotation, &CharacterJoint::SetTargetRotation>("targetRotation"),
            Property<&CharacterJoint::GetTargetAngularVelocity, &CharacterJoint::SetTargetAngularVelocity>(
                "targetAngularVelocity"),
            Property<&CharacterJoint::GetRotationDrive, &CharacterJoint::SetRotationDrive>("rotationDrive"),
        });

    using C = ConfigurableJoint;
    // Where the C++ side carries a mode as an integer, the declaration names the script enum, as
    // in "ConfigurableJointMotion xMotion". Target position, velocity, rotation and angular
    // velocity and the world-space flag use setters of the class itself; the rest store the field
    // and update through the templates above. A new field should follow one of these two routes,
    // since a bare store would not refresh the live joint.
    api.Class("sealed class ConfigurableJoint : Joint")
        .Members({
            Property<&Get<&C::m_XMotion>, &SetMotion<&C::m_XMotion>>("ConfigurableJointMotion xMotion"),
            Property<&Get<&C::m_YMotion>, &SetMotion<&C::m_YMotion>>("ConfigurableJointMotion yMotion"),
            Property<&Get<&C::m_ZMotion>, &SetMotion<&C::m_ZMotion>>("ConfigurableJointMotion zMotion"),
            Property<&Get<&C::m_AngularXMotion>, &SetMotion<&C::m_AngularXMotion>>(
                "ConfigurableJointMotion angularXMotion"),
            Property<&Get<&C::m_AngularYMotion>, &SetMotion<&C::m_AngularYMotion>>(
                "ConfigurableJointMotion angularYMotion"),
            Property<&Get<&C::m_AngularZMotion>, &SetMotion<&C::m_AngularZMotion>>(
                "ConfigurableJointMotion angularZMotion"),
            Property<&Get<&C::m_LinearLimit>, &SetLimit<&C::m_LinearLimit>>("linearLimit"),
            Property<&Get<&C::m_LowAngularXLimit>, &SetLimit<&C::m_LowAngularXLimit>>("lowAngularXLimit"),
            Property<&Get<&C::m_HighAngularXLimit>, &SetLimit<&C::m_HighAngularXLimit>>("highAngularXLimit"),
            Property<&Get<&C::m_AngularYLimit>, &SetLimit<&C::m_AngularYLimit>>("angularYLimit"),
            Property<&Get<&C::m_AngularZLimit>, &SetLimit<&C::m_AngularZLimit>>("angularZLimit"),
            Property<&Get<&C::m_TargetPosition>, &C::SetTargetPosition>("targetPosition"),
            Property<&Get<&C::m_TargetVelocity>, &C::SetTargetVelocity>("targetVelocity"),
            Property<&Get<&C::m_XDrive>, &SetDrive<&C::m_XDrive>>("xDrive"),
            Property<&Get<&C::m_YDrive>, &SetDrive<&C::m_YDrive>>("yDrive"),
            Property<&Get<&C::m_ZDrive>, &SetDrive<&C::m_ZDrive>>("zDrive"),
            Property<&Get<&C::m_TargetRotation>, &C::SetTargetRotation>("targetRotation"),
            Property<&Get<&C::m_TargetAngularVelocity>, &C::SetTargetAngularVelocity>("targetAngularVelocity"),
            Property<&Get<&C::m_RotationDriveMode>, &SetMotion<&C::m_RotationDriveMode>>(
                "RotationDriveMode rotationDriveMode"),
            Property<&Get<&C::m_AngularXDrive>, &SetDrive<&C::m_AngularXDrive>>("angularXDrive"),
            Property<&Get<&C::m_AngularYZDrive>, &SetDrive<&C::m_AngularYZDrive>>("angularYZDrive"),
            Property<&Get<&C::m_SlerpDrive>, &SetDrive<&C::m_SlerpDrive>>("slerpDrive"),
            Property<&Get<&C::m_ProjectionMode>, &SetMotion<&C::m_ProjectionMode>>(
                "JointProjectionMode projectionMode"),
            Property<&Get<&C::m_ProjectionDistance>, &SetAndUpdate<&C::m_ProjectionDistance, float>>(
                "projectionDistance"),
            Property<&Get<&C::m_ProjectionAngle>, &SetAndUpdate<&C::m_ProjectionAngle, float>>("projectionAngle"),
            Property<&Get<&C::m_ConfiguredInWorldSpace>, &C::SetConfiguredInWorldSpace>("configuredInWorldSpace"),
        });
}

// Built in this order within the file, so the group for records and enums is constructed before
// the group for the joints that use them.
const BindingGroup kJointRecordGroup(BindJointRecords);
const BindingGroup kJointGroup(BindJoints);

} // namespace
} // namespace Vorna
