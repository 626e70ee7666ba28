/*
 * Sets up the kit on top of Bullet, keeps its tunable parameters and makes its scenes. `Create`
 * first changes Bullet's global settings, then builds the kit, whose constructor fills in the
 * defaults. The guard's checks report a bad value to the output and return false, leaving the
 * caller to stop. The pose helpers combine and invert rigid transforms.
 */
#include "Platform/PhysicsKit/BulletObjects.h"

#include "Runtime/Utilities/Strings.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <cmath>

namespace Vorna {
namespace {

// Bullet keeps an idle body awake for 2 s; ours may sleep after 0.4 s of rest, as a freshly woken one may.
constexpr float kRestBeforeSleep = 0.4f;

// Bullet asks this for each pair of child shapes. The user pointer leads back to our shape; a
// child without one is let through. The scene of the first shape's owner decides for both.
bool ChildShapesMayTouch(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    const auto* a = static_cast<const BulletShape*>(shape0->getUserPointer());
    const auto* b = static_cast<const BulletShape*>(shape1->getUserPointer());
    if (!a || !b)
        return true;
    return a->GetOwner().GetOwnerScene().ShapesMayTouch(*a, *b);
}

} // namespace

// Applies `b` first, then `a`: with no rotation, positions (1, 0, 0) and (0, 2, 0) give (1, 2, 0).
// Normalizing keeps rounding errors from building up over chains of poses.
PhysicsPose Multiply(const PhysicsPose& a, const PhysicsPose& b)
{
    return {a.position + RotateVectorByQuat(a.rotation, b.position), Normalize(a.rotation * b.rotation)};
}

PhysicsPose Inverse(const PhysicsPose& pose)
{
    // The conjugate is the inverse only for a unit quaternion, so the pose must come in
    // normalized.
    const Quaternionf inverse = Conjugate(pose.rotation);
    return {RotateVectorByQuat(inverse, -pose.position), inverse};
}

bool Guard::Finite(float value, std::string_view what, std::source_location where) const
{
    if (std::isfinite(value))
        return true;
    Refuse(ConcatStrings(what, " must be finite"), where);
    return false;
}

bool Guard::Finite(const Vector3f& value, std::string_view what, std::source_location where) const
{
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))
        return true;
    Refuse(ConcatStrings(what, " must be finite"), where);
    return false;
}

bool Guard::Finite(const PhysicsPose& pose, std::string_view what, std::source_location where) const
{
    const Quaternionf& q = pose.rotation;
    // A quaternion shorter than about 1e-6 is refused too, with the same message, as it has no
    // direction to normalize.
    const bool finite = std::isfinite(pose.position.x) && std::isfinite(pose.position.y) &&
                        std::isfinite(pose.position.z) && std::isfinite(q.x) && std::isfinite(q.y) &&
                        std::isfinite(q.z) && std::isfinite(q.w) && Dot(q, q) > 1e-12f;
    if (!finite)
        Refuse(ConcatStrings(what, " must be finite"), where);
    return finite;
}

bool Guard::Positive(float value, std::string_view what, std::source_location where) const
{
    // NaN fails the comparison and infinity fails the second test.
    if (value > 0 && std::isfinite(value))
        return true;
    Refuse(ConcatStrings(what, " must be positive and finite"), where);
    return false;
}

bool Guard::NotNegative(float value, std::string_view what, std::source_location where) const
{
    if (value >= 0 && std::isfinite(value))
        return true;
    Refuse(ConcatStrings(what, " must be finite and not negative"), where);
    return false;
}

void Guard::Refuse(std::string_view text, std::source_location where) const
{
    // Only reports; nothing is thrown, so the caller has to return by itself.
    m_Output.ReportError(PhysicsOutput::kInvalidParameter, text, where);
}

float PhysicsKit::GetDefaultParameter(PhysicsParameter parameter)
{
    switch (parameter) {
    case PhysicsParameter::SkinWidth: return 0.01f;
    // The sleep thresholds are stored squared: 0.15 becomes 0.0225.
    case PhysicsParameter::SleepLinearVelocitySquared: return 0.15f * 0.15f;
    case PhysicsParameter::SleepAngularVelocitySquared: return 0.14f * 0.14f;
    case PhysicsParameter::BounceThreshold: return -2;
    case PhysicsParameter::MaxAngularVelocity: return 7;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

BulletKit::BulletKit(PhysicsOutput& output) : m_Output(output), m_Guard(output)
{
    for (const PhysicsParameter parameter : {PhysicsParameter::SkinWidth, PhysicsParameter::SleepLinearVelocitySquared,
                                             PhysicsParameter::SleepAngularVelocitySquared,
                                             PhysicsParameter::BounceThreshold, PhysicsParameter::MaxAngularVelocity})
        m_Parameters[ToUnderlying(parameter)] = GetDefaultParameter(parameter);
}

void BulletKit::SetParameter(PhysicsParameter parameter, float value)
{
    const size_t index = ToUnderlying(parameter);
    // Valid indices are 1 to 4 and 7. The size test comes first and also catches values far out of
    // range.
    if (index >= std::size(m_Parameters) || index == 0 || (index > 4 && index != 7)) {
        m_Guard.Refuse(FormatString("unknown parameter %u", static_cast<unsigned>(index)));
        return;
    }
    if (!m_Guard.Finite(value, "a parameter"))
        return;
    // The bounce threshold is the one parameter that may be negative, which is why finiteness is
    // tested separately above. A value of -2 is stored for it, but refused for the skin width,
    // which then keeps its old value.
    const bool mayBeNegative = parameter == PhysicsParameter::BounceThreshold;
    if (!mayBeNegative && !m_Guard.NotNegative(value, "the parameter"))
        return;
    m_Parameters[index] = value;
}

float BulletKit::GetParameter(PhysicsParameter parameter) const
{
    const size_t index = ToUnderlying(parameter);
    // Unlike the setter, an index past the end gives 0 without an error.
    return index < std::size(m_Parameters) ? m_Parameters[index] : 0.0f;
}

std::unique_ptr<PhysicsScene> BulletKit::CreateScene(bool simulated)
{
    return std::make_unique<BulletScene>(*this, simulated);
}

std::unique_ptr<PhysicsKit> PhysicsKit::Create(PhysicsOutput& output)
{
    // These are Bullet globals, so they hold for every Bullet world in the process, not just for
    // this kit's scenes.
    gDeactivationTime = kRestBeforeSleep;
    // Bullet filters whole objects; these see the shapes inside the actors' compounds.
    gCompoundChildShapePairCallback = &ChildShapesMayTouch;
    // Bullet handles two compounds in a separate algorithm with its own callback; without this
    // one, the shape filter would be skipped whenever both objects are compounds.
    gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    return std::make_unique<BulletKit>(output);
}

} // namespace Vorna
