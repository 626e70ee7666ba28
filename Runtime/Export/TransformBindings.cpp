/*
 * Binds the script class Transform to the native one. Most members forward directly, while the
 * functions here add a bounds check, turn references into the pointers that engine calls take, or
 * combine several engine calls into one. Nothing is stored here: all state lives in the Transform.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/Frame/Members.h"

namespace Vorna {
namespace {

// The parent is a pointer and not a reference, so null can get through to Transform::SetParent.
void SetParent(Transform& self, Transform* parent)
{
    self.SetParent(parent);
}

Transform* GetChild(Transform& self, size_t index)
{
    // The index is unsigned, so one comparison covers the whole range: with 3 children, 0 to 2
    // pass and 3 raises. The raise must not return, or the lookup below would run out of bounds.
    if (index >= self.GetChildCount())
        RaiseMonoException("Transform child out of bounds");
    return self.GetChild(index);
}

// Also true when both are the same transform.
bool IsChildOf(Transform& self, Transform& parent)
{
    return IsChildOrSameTransform(&self, &parent);
}

void LookAt(Transform& self, const Vector3f& target, const Vector3f& up)
{
    // The target is a world position, as the world position is subtracted from it. If
    // LookRotationSafe finds no rotation for this direction and up vector, the transform keeps the
    // one it has.
    if (const std::optional<Quaternionf> rotation = LookRotationSafe(target - self.GetPosition(), up))
        self.SetRotation(*rotation);
}

// Native because scripts turn many transforms in every frame, and in C# a turn takes three calls. For the same reason
// it is part of each entry point that turns, rather than a call of its own.
[[gnu::always_inline]] inline void Turn(Transform& self, const Quaternionf& turn, bool aboutOwnAxes)
{
    // The side of the product picks the axes: on the right the turn applies before the existing
    // rotation, on the left after it. Take a parentless transform already turned 90 degrees about
    // y. A turn about x then goes round its own x axis, which lies along the world's z line, if
    // aboutOwnAxes is true, and round the world's x axis if not. The first case needs only the
    // local rotation, since the parent's is a factor further left.
    if (aboutOwnAxes)
        self.SetLocalRotation(self.GetLocalRotation() * turn);
    else
        self.SetRotation(turn * self.GetRotation());
}

void TurnByEuler(Transform& self, float x, float y, float z, bool aboutOwnAxes)
{
    // The three angles, in degrees, become one quaternion first, so the transform is set once and
    // not once per axis.
    Turn(self, EulerDegreesToQuaternion({x, y, z}), aboutOwnAxes);
}

void BindTransform(ScriptApi& api)
{
    // Angle units differ between members: Internal_TurnByEuler takes degrees, RotateAround and
    // RotateAroundLocal take radians.
    api.Class("class Transform")
        .Members({
            Property<&Transform::GetPosition, &Transform::SetPosition>("position"),
            Property<&Transform::GetLocalPosition, &Transform::SetLocalPosition>("localPosition"),
            Property<&Transform::GetRotation, &Transform::SetRotation>("rotation"),
            Property<&Transform::GetLocalRotation, &Transform::SetLocalRotation>("localRotation"),
            Property<&Transform::GetLocalEulerAngles, &Transform::SetLocalEulerAngles>("localEulerAngles"),
            Property<&Transform::GetLocalScale, &Transform::SetLocalScale>("localScale"),
            Property<&Transform::GetWorldScaleLossy>("lossyScale"),
            Property<&Transform::GetWorldToLocalMatrix>("worldToLocalMatrix"),
            Property<&Transform::GetLocalToWorldMatrix>("localToWorldMatrix"),

            Method<&LookAt>("LookAt(worldPosition, worldUp = Vector3.up)"),
            Method<&Turn>("Internal_Turn(turn, aboutOwnAxes)"),
            Method<&TurnByEuler>("Internal_TurnByEuler(x, y, z, aboutOwnAxes)"),
            Method<&Transform::RotateAround>("RotateAround(axis, radians)"),
            Method<&Transform::RotateAroundLocal>("RotateAroundLocal(axis, radians)"),
            Method<&Transform::TransformDirection>("TransformDirection(direction)"),
            Method<&Transform::InverseTransformDirection>("InverseTransformDirection(direction)"),
            Method<&Transform::TransformPoint>("TransformPoint(position)"),
            Method<&Transform::InverseTransformPoint>("InverseTransformPoint(position)"),

            Property<&Transform::GetParent, &SetParent>("parent"),
            Property<&Transform::GetRoot>("root"),
            Property<&Transform::GetChildCount>("childCount"),
            Method<&Transform::GetChildCount>("GetChildCount()"),
            Method<&GetChild>("GetChild(index)"),
            Method<&Transform::DetachChildren>("DetachChildren()"),
            Method<&FindRelativeTransformWithPath>("Find(name)"),
            Method<&IsChildOf>("IsChildOf(parent)"),
        });
}

// Nothing else in this file refers to BindTransform, so without this object the class would not be
// bound.
const BindingGroup kGroup(BindTransform);

} // namespace
} // namespace Vorna
