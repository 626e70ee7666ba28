/*
 * Keeps a joint of the physics kit in step with a component's stored anchor, axis, connected body
 * and break limits. Loading, activation and a new connected body lead to the derived class's
 * Create, which relies on FinalizeCreate to get actors for both bodies, compare them with those in
 * the description and drop a joint whose actors changed. SetupAxes then turns the one world frame
 * from CalculateGlobalFrame into the local space of each side. Deactivation, destruction and a
 * missing body end in Cleanup, which hands the joint back to the scene.
 */
#include "Runtime/Dynamics/Joint.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Renderers/ObjectBounds.h"

namespace Vorna {
namespace {

// The float literal is rounded to single precision before it widens, so both conversions share
// that value instead of the closer double.
constexpr double kSinglePi = 3.1415927f;

/// Into the space of a transform without its scale, as kit actors carry none.
Vector3f InverseTransformPointNoScale(const Transform& transform, const Vector3f& point)
{
    // A body scaled by 2 with a local anchor at y = 1 has it 2 units away in the world, and this
    // yields 2, the distance that an unscaled actor needs.
    return RotateVectorByQuat(Conjugate(transform.GetRotation()), point - transform.GetPosition());
}

} // namespace

float DegreesToJointRadians(float degrees)
{
    // For 90 degrees: 90 / 360 = 0.25 of a turn, times 2 pi gives about 1.5708.
    return static_cast<float>(static_cast<double>(degrees) / 360.0 * 2.0 * kSinglePi);
}

float JointRadiansToDegrees(float radians)
{
    return static_cast<float>(static_cast<double>(radians) * 0.5 / kSinglePi * 360.0);
}

float ToKitBreakLimit(float limit)
{
    return limit == std::numeric_limits<float>::infinity() ? kUnbreakable : limit;
}

// Only the connected body is transferred here. Anchor, axis and break limits have their own
// helpers, so a derived class chooses which it stores and in what order.
template <class Visitor> void Joint::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", MetaFlags::Simple);
}

VORNA_REGISTER_CLASS(Joint);

Joint::Joint(ObjectCreation creation) : Component(creation) {}

Joint::~Joint()
{
    Cleanup();
}

// A load can reach an object that already has a joint, so the inactive case releases it rather
// than doing nothing.
void Joint::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    if (IsActive())
        Create();
    else
        Cleanup();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    // A joint cannot tie a body to itself. Comparing instance IDs finds this without resolving the
    // reference, and the cleared reference then means the world.
    if (m_ConnectedBody.GetInstanceID() != 0 && GetGameObjectPtr()) {
        const Rigidbody* own = QueryComponent<Rigidbody>();
        if (own && own->GetInstanceID() == m_ConnectedBody.GetInstanceID())
            m_ConnectedBody = PPtr<Rigidbody>();
    }
}

void Joint::Reset()
{
    Super::Reset();
    m_Anchor = Vector3f::kZero;
    // The default anchor is the top of the local bounds, with x and z left at 0: centre y 0.5 and
    // extent y 1 give y = 1.5. Without bounds it stays at the origin.
    if (GameObject* gameObject = GetGameObjectPtr())
        if (const std::optional<AABB> bounds = CalculateLocalAABB(*gameObject))
            m_Anchor = {0, bounds->m_Center.y + bounds->m_Extent.y, 0};
    m_Axis = {1, 0, 0};
}

void Joint::ActivateComponent(ActivationMode mode)
{
    Super::ActivateComponent(mode);
    Create();
}

void Joint::DeactivateComponent(ActivationMode mode)
{
    Super::DeactivateComponent(mode);
    Cleanup();
}

void Joint::Cleanup()
{
    // Makes repeated calls harmless, as when deactivation is followed by the destructor, or when
    // ForgetKitJoint has already cleared the pointer.
    if (!m_Joint)
        return;
    if (PhysicsScene* scene = GetPhysicsScene())
        scene->ReleaseJoint(*m_Joint);
    m_Joint = nullptr;
}

void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    if (body != m_ConnectedBody) {
        m_ConnectedBody = body;
        SetDirty();
    }
    if (GetGameObjectPtr() && IsActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    SetDirty();
    if (m_Joint)
        m_Joint->SetBreakable(ToKitBreakLimit(m_BreakForce), m_BreakTorque);
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    SetDirty();
    if (m_Joint)
        m_Joint->SetBreakable(m_BreakForce, ToKitBreakLimit(m_BreakTorque));
}

void Joint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    const Transform* transform = QueryComponent<Transform>();
    if (!transform) {
        anchor = m_Anchor;
        axis = {1, 0, 0};
        normal = {0, 1, 0};
        return;
    }
    // The limit is on the squared length, so axes shorter than about 0.0032 fall back to x: 0.003
    // squares to 0.000009 and is replaced, 0.004 squares to 0.000016 and is kept.
    const Vector3f localAxis = SqrMagnitude(m_Axis) < 0.00001f ? Vector3f{1, 0, 0} : m_Axis;
    anchor = transform->TransformPoint(m_Anchor);
    axis = transform->TransformDirection(localAxis);
    // The normal is perpendicular to both the axis and the arm from anchor to body. With the body
    // at the origin, the anchor at (0, 1, 0) and the axis along x, it is (0, 0, 1).
    normal = Cross(transform->GetPosition() - anchor, axis);
    OrthoNormalize(axis, normal);
}

// An inactive or missing body counts as the world. FinalizeCreate and SetupAxes both ask here, so
// the actor and the frame for that side agree.
Rigidbody* Joint::GetConnectedRigidbody() const
{
    if (m_ConnectedBody.GetInstanceID() == 0)
        return nullptr;
    Rigidbody* body = m_ConnectedBody.Get();
    if (!body || !body->GetGameObjectPtr() || !body->IsActive())
        return nullptr;
    return body;
}

Transform* Joint::GetConnectedTransform() const
{
    Rigidbody* body = GetConnectedRigidbody();
    return body ? body->QueryComponent<Transform>() : nullptr;
}

void Joint::SetupAxes(PhysicsJointDescription& description, int flags)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalFrame(anchor, axis, normal);
    // A null side takes the world values unchanged. The flags let Reanchor renew only the anchors
    // or only the axes and keep the rest as read from the live joint.
    auto into = [&](const Transform* side, int slot) {
        if (flags & kAnchors)
            description.localAnchor[slot] = side ? InverseTransformPointNoScale(*side, anchor) : anchor;
        if (flags & kAxes) {
            description.localNormal[slot] = side ? side->InverseTransformDirection(normal) : normal;
            description.localAxis[slot] = side ? side->InverseTransformDirection(axis) : axis;
        }
    };
    into(QueryComponent<Transform>(), 0);
    into(GetConnectedTransform(), 1);
}

bool Joint::FinalizeCreate(PhysicsJointDescription& description, bool swap)
{
    description.maxForce = ToKitBreakLimit(m_BreakForce);
    description.maxTorque = ToKitBreakLimit(m_BreakTorque);
    description.userData = this;
    const int own = swap ? 1 : 0;
    const int other = 1 - own;
    bool changed = false;

    Rigidbody* body = QueryComponent<Rigidbody>();
    if (body) {
        // The actor must exist and stand at the transform's pose before it is joined, because
        // SetupAxes works out the frames from the transforms.
        body->CreateActor(true);
        body->FetchPoseFromTransform();
    }
    PhysicsActor* ownActor = body ? body->GetActor() : nullptr;
    if (!ownActor) {
        Cleanup();
        return false;
    }
    changed |= description.actor[own] != ownActor;
    description.actor[own] = ownActor;

    PhysicsActor* otherActor = nullptr;
    if (Rigidbody* connected = GetConnectedRigidbody()) {
        connected->CreateActor(true);
        connected->FetchPoseFromTransform();
        otherActor = connected->GetActor();
    }
    changed |= description.actor[other] != otherActor;
    description.actor[other] = otherActor;

    // A live joint is not moved to other actors: it is released, and the caller's ApplyOrCreate
    // then makes a new one.
    if (changed && m_Joint)
        Cleanup();
    // A joint that kept its actors also keeps its frames. Only one about to be made gets them from
    // the current transforms.
    if (!m_Joint)
        SetupAxes(description, kAxesAndAnchors);
    return true;
}

} // namespace Vorna
