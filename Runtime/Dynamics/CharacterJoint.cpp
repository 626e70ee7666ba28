/*
 * Turns the settings of two joint components into descriptions of the kit's six-degree joint.
 * `CharacterJoint` locks all linear motion and limits all three rotations, while
 * `ConfigurableJoint` leaves each motion, limit and drive to its fields. `Create` starts from
 * `ReadBack`, writes the settings over it, and goes on to the kit only if `FinalizeCreate` agrees.
 * Setters on a simulating joint save its description, rewrite a part and load it back, so the rest
 * of the joint is kept. Changes to anchors and axes go through `Reanchor` instead, because they
 * alter the joint's frames.
 */
#include "Runtime/Dynamics/CharacterJoint.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix3x3.h"

#include <algorithm>

namespace Vorna {
namespace {

// For angles only: the limit is converted from degrees, while the other three values pass as they
// are. A linear limit must not go through here.
JointSoftLimit ToKitLimit(const SoftJointLimit& limit)
{
    return {DegreesToJointRadians(limit.limit), limit.bouncyness, limit.spring, limit.damper};
}

// The kit pair must run from low to high, whatever was set. The comparison uses the converted
// values and exchanges whole limits, so bounce, spring and damper travel with their angle: 0.5 and
// -0.2 come out as -0.2 and 0.5.
JointSoftLimitPair ToKitTwist(const SoftJointLimit& low, const SoftJointLimit& high)
{
    JointSoftLimitPair pair{ToKitLimit(low), ToKitLimit(high)};
    if (pair.high.value < pair.low.value)
        std::swap(pair.low, pair.high);
    return pair;
}

// The mode is cast directly, so the stored numbers have to match the values of `JointDriveType`.
JointDriveDescription ToKitDrive(const JointDrive& drive)
{
    return {static_cast<JointDriveType>(drive.mode), drive.positionSpring, drive.positionDamper, drive.maximumForce};
}

// The stored integers are the kit's own enum values, as `ConfigurableJoint::Reset` writes them, so
// renumbering `JointMotion` would change the meaning of stored joints.
JointMotion ToKitMotion(int32_t motion)
{
    return static_cast<JointMotion>(motion);
}

// Applied to each description that `CharacterJoint` builds, reads back or reanchors, so that its
// swing and twist limits stay in force.
void LimitAngularMotions(D6JointDescription& description)
{
    description.swing1Motion = description.swing2Motion = description.twistMotion = JointMotion::Limited;
}

// Replaces an axis too short to give a direction. The test is on the squared length, so the cut is
// at about 0.00316: (0.003, 0, 0) gives 0.000009 and is replaced, (0.004, 0, 0) gives 0.000016 and
// is kept. The result need not have unit length; callers normalise it.
Vector3f AxisOrDefault(const Vector3f& axis)
{
    return SqrMagnitude(axis) < 0.00001f ? Vector3f{1, 0, 0} : axis;
}

} // namespace

// ---- CharacterJoint

template <class Visitor> void CharacterJoint::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    TransferAnchor(transfer);
    TransferAxis(transfer);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}

VORNA_REGISTER_CLASS(CharacterJoint);

void CharacterJoint::Reset()
{
    // `m_RotationDrive` is set here but not transferred by `Transfer`, so these values are where
    // it starts from.
    Super::Reset();
    m_RotationDrive.positionSpring = 50;
    m_RotationDrive.positionDamper = 5;
    m_RotationDrive.maximumForce = 20;
    // Assigning a whole limit also returns its bounce, spring and damper to their defaults.
    m_LowTwistLimit = {.limit = -20};
    m_HighTwistLimit = {.limit = 70};
    m_Swing1Limit = {.limit = 40};
    m_Swing2Limit = {.limit = 0};
}

// Twist has separate low and high bounds and may be negative; a swing has a single value, so it
// starts at 0. A twist of 200 becomes 180, a swing of -30 becomes 0. Low and high may still be the
// wrong way round here, which `ToKitTwist` settles.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

// Gives the joint's anchor and axes in world space and, as a side effect, stores
// `m_JointFrameRotation`, which `ApplyTargetRotation` needs. The frame therefore has to be worked
// out before a target rotation is applied. Without a transform the base's frame is used and the
// stored rotation stays as it was.
void CharacterJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    const Transform* transform = QueryComponent<Transform>();
    if (!transform) {
        Joint::CalculateGlobalFrame(anchor, axis, normal);
        return;
    }
    anchor = transform->TransformPoint(m_Anchor);
    axis = transform->TransformDirection(AxisOrDefault(m_Axis));
    normal = transform->TransformDirection(m_SwingAxis);
    // The two axes need not be perpendicular as set; they must be before the cross product can
    // supply a third unit axis.
    OrthoNormalize(axis, normal);
    const Vector3f binormal = Cross(axis, normal);
    Matrix3x3f frame;
    // Filled one coordinate at a time: x of axis, normal and binormal, then y, then z. Changing
    // this order would transpose the matrix and so invert the rotation.
    const float elements[9] = {axis.x,     normal.x, binormal.x, axis.y,    normal.y,
                               binormal.y, axis.z,   normal.z,   binormal.z};
    std::copy(std::begin(elements), std::end(elements), frame.elements);
    // Taking out the body's own rotation leaves the joint frame relative to the body. For axis (1,
    // 0, 0) and normal (0, 1, 0) on an unrotated body the binormal is (0, 0, 1) and the result is
    // the identity.
    m_JointFrameRotation = MatrixToQuaternion(frame) * Conjugate(transform->GetRotation());
}

// Writes both twist limits even if one changed, since a new value can reverse their order.
void CharacterJoint::WriteTwistLimits(D6JointDescription& description) const
{
    description.twistLimit = ToKitTwist(m_LowTwistLimit, m_HighTwistLimit);
}

void CharacterJoint::WriteSwing1Limit(D6JointDescription& description) const
{
    description.swing1Limit = ToKitLimit(m_Swing1Limit);
}

void CharacterJoint::WriteSwing2Limit(D6JointDescription& description) const
{
    description.swing2Limit = ToKitLimit(m_Swing2Limit);
}

void CharacterJoint::WriteDrives(D6JointDescription& description) const
{
    // Type 0: the drives carry their values but push nothing.
    const JointDriveDescription drive{JointDriveType::None, m_RotationDrive.positionSpring,
                                      m_RotationDrive.positionDamper, m_RotationDrive.maximumForce};
    description.swingDrive = description.twistDrive = description.slerpDrive = drive;
}

// Builds the joint with its anchor held and its rotations limited, then aims its drive at the
// transform's present rotation.
void CharacterJoint::Create()
{
    D6JointDescription description;
    // Comes first, so that the settings below win over what is read back.
    ReadBack(description);
    description.xMotion = description.yMotion = description.zMotion = JointMotion::Locked;
    WriteTwistLimits(description);
    LimitAngularMotions(description);
    description.flags = D6JointFlags::SlerpDrive;
    WriteSwing1Limit(description);
    WriteSwing2Limit(description);
    description.driveAngularVelocity = m_TargetAngularVelocity;
    WriteDrives(description);
    if (!FinalizeCreate(description, false))
        return;
    ApplyOrCreate(description);
    // Has to follow `ApplyOrCreate`, as `SetTargetRotation` keeps nothing while there is no joint.
    if (const Transform* transform = QueryComponent<Transform>())
        SetTargetRotation(transform->GetRotation());
}

// Shared by the setters, which store their field first and then name the writer that covers it. A
// joint that is not simulating is left alone here; the stored field goes into the description at
// the next `Create`.
void CharacterJoint::UpdateLive(void (CharacterJoint::*write)(D6JointDescription&) const)
{
    SetDirty();
    if (!IsSimulating())
        return;
    D6JointDescription description;
    // Starting from the live description keeps the frames and the settings that `write` does not
    // touch.
    m_Joint->SaveToDescription(description);
    LimitAngularMotions(description);
    (this->*write)(description);
    m_Joint->LoadFromDescription(description);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    UpdateLive(&CharacterJoint::WriteTwistLimits);
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    UpdateLive(&CharacterJoint::WriteTwistLimits);
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    UpdateLive(&CharacterJoint::WriteSwing1Limit);
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    UpdateLive(&CharacterJoint::WriteSwing2Limit);
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    UpdateLive(&CharacterJoint::WriteDrives);
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    SetDirty();
    m_TargetAngularVelocity = velocity;
    // The kit has a direct setter for this value, so no description needs to be saved and loaded.
    if (m_Joint)
        m_Joint->SetDriveAngularVelocity(velocity);
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    SetDirty();
    if (!m_Joint)
        return;
    // Normalised because `ApplyTargetRotation` uses the conjugate as the inverse, which holds only
    // for unit quaternions.
    m_TargetRotation = NormalizeSafe(rotation);
    ApplyTargetRotation();
}

// Carries the inverse of the target into the joint's frame by wrapping it between the frame
// rotation and its conjugate. When the frame rotation is the identity, the kit simply gets the
// conjugate of the target.
void CharacterJoint::ApplyTargetRotation()
{
    if (m_Joint)
        m_Joint->SetDriveOrientation(m_JointFrameRotation * Conjugate(m_TargetRotation) *
                                     Conjugate(m_JointFrameRotation));
}

// The axis setters pass `kAxes` and the anchor setter `kAnchors`, so a change of one leaves the
// other as it stands in the joint.
void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    Reanchor<D6JointDescription>(kAxes, LimitAngularMotions);
}

void CharacterJoint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    Reanchor<D6JointDescription>(kAxes, LimitAngularMotions);
}

void CharacterJoint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    Reanchor<D6JointDescription>(kAnchors, LimitAngularMotions);
}

// ---- ConfigurableJoint

template <class Visitor> void ConfigurableJoint::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    TransferAnchor(transfer);
    TransferAxis(transfer);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    // The flag before it is a bool, so the stream is aligned before the tail is transferred.
    transfer.Align();
    TransferTail(transfer);
}

VORNA_REGISTER_CLASS(ConfigurableJoint);

void ConfigurableJoint::Reset()
{
    Super::Reset();
    // With all six motions free, a new joint holds nothing until its motions are set.
    m_XMotion = m_YMotion = m_ZMotion = ToUnderlying(JointMotion::Free);
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = ToUnderlying(JointMotion::Free);
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = {};
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = {};
    m_ProjectionMode = ToUnderlying(JointProjectionMode::None);
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_TargetPosition = Vector3f::kZero;
    m_TargetRotation = Quaternionf::kIdentity;
    m_TargetVelocity = Vector3f::kZero;
    m_TargetAngularVelocity = Vector3f::kZero;
    m_SecondaryAxis = {0, 1, 0};
}

// The anchor is taken in the body's space in both modes; the world-space setting concerns only the
// axes. On a body turned 90 degrees about z, the axis (1, 0, 0) becomes (0, 1, 0) in local mode
// and stays (1, 0, 0) in world mode.
void ConfigurableJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    const Transform* transform = QueryComponent<Transform>();
    if (!transform) {
        Joint::CalculateGlobalFrame(anchor, axis, normal);
        return;
    }
    const Vector3f localAxis = AxisOrDefault(m_Axis);
    anchor = transform->TransformPoint(m_Anchor);
    if (m_ConfiguredInWorldSpace) {
        axis = localAxis;
        normal = m_SecondaryAxis;
    } else {
        axis = transform->TransformDirection(localAxis);
        normal = transform->TransformDirection(m_SecondaryAxis);
    }
    OrthoNormalize(axis, normal);
}

// Writes motions, limits, drives, projection and targets but no anchors or axes, which is why
// `UpdateJoint` can run it over a live joint's description without moving its frames.
void ConfigurableJoint::SetupD6Desc(D6JointDescription& description) const
{
    description.xMotion = ToKitMotion(m_XMotion);
    description.yMotion = ToKitMotion(m_YMotion);
    description.zMotion = ToKitMotion(m_ZMotion);
    // The joint's x axis is the kit's twist axis; y and z are its first and second swing. Limits
    // and drives below follow the same mapping.
    description.swing1Motion = ToKitMotion(m_AngularYMotion);
    description.swing2Motion = ToKitMotion(m_AngularZMotion);
    description.twistMotion = ToKitMotion(m_AngularXMotion);
    // A distance, so it is written out here instead of going through `ToKitLimit`, which would
    // convert it as an angle.
    description.linearLimit = {m_LinearLimit.limit, m_LinearLimit.bouncyness, m_LinearLimit.spring,
                               m_LinearLimit.damper};
    description.swing1Limit = ToKitLimit(m_AngularYLimit);
    description.swing2Limit = ToKitLimit(m_AngularZLimit);
    description.twistLimit = ToKitTwist(m_LowAngularXLimit, m_HighAngularXLimit);
    description.xDrive = ToKitDrive(m_XDrive);
    description.yDrive = ToKitDrive(m_YDrive);
    description.zDrive = ToKitDrive(m_ZDrive);
    description.twistDrive = ToKitDrive(m_AngularXDrive);
    description.swingDrive = ToKitDrive(m_AngularYZDrive);
    description.slerpDrive = ToKitDrive(m_SlerpDrive);
    description.projectionMode = static_cast<JointProjectionMode>(m_ProjectionMode);
    description.projectionDistance = m_ProjectionDistance;
    description.projectionAngle = DegreesToJointRadians(m_ProjectionAngle);
    description.flags = m_RotationDriveMode != 0 ? D6JointFlags::SlerpDrive : D6JointFlags::None;
    description.driveAngularVelocity = m_TargetAngularVelocity;
    description.driveOrientation = m_TargetRotation;
    description.driveLinearVelocity = m_TargetVelocity;
    description.drivePosition = m_TargetPosition;
}

// Exchanges the two bodies' entries for the parts that `flags` names, in world-space mode only. A
// second exchange would undo the first, so it must run once on fresh frames and not at all on
// frames already in the kit's order.
void ConfigurableJoint::ExchangeSides(D6JointDescription& description, int flags) const
{
    if (!m_ConfiguredInWorldSpace)
        return;
    if (flags & kAxes) {
        std::swap(description.localNormal[0], description.localNormal[1]);
        std::swap(description.localAxis[0], description.localAxis[1]);
    }
    if (flags & kAnchors)
        std::swap(description.localAnchor[0], description.localAnchor[1]);
}

// Makes a joint when there is none, and otherwise loads the new description into the live one.
void ConfigurableJoint::Create()
{
    D6JointDescription description;
    ReadBack(description);
    SetupD6Desc(description);
    if (!FinalizeCreate(description, m_ConfiguredInWorldSpace))
        return;
    // Frames read back from the live joint already stand in the kit's order; only fresh ones are exchanged.
    if (!m_Joint)
        ExchangeSides(description, kAxesAndAnchors);
    if (!m_Joint) {
        ApplyOrCreate(description);
        return;
    }
    m_Joint->LoadFromDescription(description);
    // A joint that is still broken after loading is replaced by a new one from the same
    // description. `Cleanup` goes first, so that the broken joint is not the one applied to.
    if (m_Joint->GetState() == JointState::Broken) {
        Cleanup();
        ApplyOrCreate(description);
    }
}

// Rewrites all settings at once, unlike `CharacterJoint::UpdateLive`, which changes one group.
// Without simulation the fields wait for the next `Create`.
void ConfigurableJoint::UpdateJoint()
{
    SetDirty();
    if (!IsSimulating())
        return;
    D6JointDescription description;
    m_Joint->SaveToDescription(description);
    SetupD6Desc(description);
    m_Joint->LoadFromDescription(description);
}

// The four target setters store the value and pass it straight to the joint if there is one;
// otherwise `SetupD6Desc` hands it over when the joint is made.
void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    if (m_Joint)
        m_Joint->SetDrivePosition(position);
}

// Passed on as given, without the change of frame that `CharacterJoint` makes, and kept even when
// there is no joint.
void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    if (m_Joint)
        m_Joint->SetDriveOrientation(rotation);
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (m_Joint)
        m_Joint->SetDriveLinearVelocity(velocity);
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (m_Joint)
        m_Joint->SetDriveAngularVelocity(velocity);
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool worldSpace)
{
    m_ConfiguredInWorldSpace = worldSpace;
    SetDirty();
    // The mode changes both what the axes mean and the order of the bodies, so the old frames
    // cannot be reused. With the joint gone, `Create` takes its path for fresh frames and
    // exchanges the sides if needed.
    Cleanup();
    // Making the joint of an inactive game object would pull its body into the simulated scene.
    if (GetGameObjectPtr() && IsActive())
        Create();
}

// The field is a reference to a member and is set before `Reanchor`, so the new frame is worked
// out from the new value. The same `flags` go to `ExchangeSides`, so that only the recomputed
// parts are exchanged.
void ConfigurableJoint::StoreAndReanchor(Vector3f& field, const Vector3f& value, int flags)
{
    field = value;
    Reanchor<D6JointDescription>(flags, [&](D6JointDescription& description) { ExchangeSides(description, flags); });
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    StoreAndReanchor(m_SecondaryAxis, axis, kAxes);
}

void ConfigurableJoint::SetAxis(const Vector3f& axis)
{
    StoreAndReanchor(m_Axis, axis, kAxes);
}

void ConfigurableJoint::SetAnchor(const Vector3f& anchor)
{
    StoreAndReanchor(m_Anchor, anchor, kAnchors);
}

} // namespace Vorna
