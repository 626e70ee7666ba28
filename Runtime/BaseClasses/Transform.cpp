/*
 * Holds an object's position, rotation and scale relative to its parent and works out world values
 * by walking up the parents each time they are asked for. World setters convert into the parent's
 * space and store the local result. Every write to the pose must either send the transform-changed
 * message, which also goes down to the children, or call CountSilentWrite(). m_TransformType is
 * derived from the local scale and lets the matrix code skip scaling, so it has to be refreshed
 * whenever the scale changes.
 */
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/RegisterClass.h"

#include <cstring>

namespace Vorna {
namespace {

constexpr float kUniformScaleTolerance = 0.0001f;
constexpr float kNoScaleTolerance = 0.000001f;

// A scale of (1, 1, 1) gives NoScale, (2, 2, 2) UniformScale and (1, 2, 1) NonUniformScale. (-1,
// -1, -1) counts as negative and non-uniform though its axes are equal. A zero axis lands among
// the negative ones too; ResolveMirroring() sorts that out for the whole chain.
TransformType ClassifyScale(const Vector3f& scale)
{
    constexpr TransformType kNegative = TransformType::NonUniformScale | TransformType::NegativeScale;
    if (!CompareApproximately(scale.x, scale.y, kUniformScaleTolerance) ||
        !CompareApproximately(scale.y, scale.z, kUniformScaleTolerance))
        return scale.x > 0 && scale.y > 0 && scale.z > 0 ? TransformType::NonUniformScale : kNegative;
    // Testing x is enough here, as y and z have just been found close to it.
    if (CompareApproximately(scale.x, 1, kNoScaleTolerance))
        return TransformType::NoScale;
    return scale.x > 0 ? TransformType::UniformScale : kNegative;
}

Vector3f GetDiagonal(const Matrix3x3f& matrix)
{
    return {matrix(0, 0), matrix(1, 1), matrix(2, 2)};
}

// Treats the record as an array of floats, so it must hold nothing else and offer an index
// operator.
template <class Record> void ZeroNonFinite(Record& record)
{
    for (int i = 0; i < static_cast<int>(sizeof(Record) / sizeof(float)); ++i) {
        if (!std::isfinite(record[i]))
            record[i] = 0;
    }
}

/// A parent's axes, as the last walk up a chain made them. Siblings walk up through the same parents one after another,
/// and axes depend on the bits of the rotation alone, so a walk that meets the same bits again takes them from here.
struct RememberedAxes {
    Quaternionf rotation{0, 0, 0, 0};
    RotatedAxisLanes axes{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}; // those of the zero quaternion
};
// One slot per thread, so walks on different threads do not overwrite each other's axes.
thread_local constinit RememberedAxes t_RememberedAxes;

// The reference is to the thread's single slot: a later call with another rotation overwrites it,
// so the axes must be used up before the next fetch.
const RotatedAxisLanes& GetAncestorAxes(const Quaternionf& rotation)
{
    RememberedAxes& remembered = t_RememberedAxes;
    // Compares bits, not values: 0 and -0 count as different, while a NaN matches itself.
    if (std::memcmp(&remembered.rotation, &rotation, sizeof rotation) != 0) [[unlikely]] {
        remembered.rotation = rotation;
        remembered.axes = GetRotatedAxisLanes(LoadLanes(rotation));
    }
    return remembered.axes;
}

/// `parent * local` for a local matrix of axes and a position, whose bottom row is (0, 0, 0, 1) exactly. Each lane
/// sums the products of the general product in its order, so every float keeps its bits: the parent's position times
/// the axes' zero weights is one product for all three, and times the position's weight of one it is itself.
Matrix4x4f MultiplyLocalMatrix(const Matrix4x4f& parent, const Matrix4x4f& local)
{
    const Lanes x = LoadLanes(parent.elements), y = LoadLanes(parent.elements + 4), z = LoadLanes(parent.elements + 8);
    const Lanes position = LoadLanes(parent.elements + 12);
    // Not dropped although it is usually zero: an infinite or NaN position makes it NaN, as the
    // general product would.
    const Lanes zeroWeights = position * 0.0f;
    const auto turn = [&](const float* weights) {
        const Lanes w = LoadLanes(weights);
        return x * Broadcast<0>(w) + y * Broadcast<1>(w) + z * Broadcast<2>(w);
    };
    Matrix4x4f product;
    return product.SetColumns(turn(local.elements) + zeroWeights, turn(local.elements + 4) + zeroWeights,
                              turn(local.elements + 8) + zeroWeights, turn(local.elements + 12) + position);
}

// The count is read again on every turn, which keeps the walk within the list if a message handler
// alters it.
[[gnu::noinline]] void SendTransformChangedToChildren(Transform& transform, TransformChange change)
{
    for (size_t i = 0; i < transform.GetChildCount(); ++i) {
        if (Transform* child = transform.GetChild(i))
            child->SendTransformChanged(change);
    }
}

} // namespace

template <class Visitor> void Transform::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", MetaFlags::Simple);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", MetaFlags::Simple);
    transfer.Transfer(m_LocalScale, "m_LocalScale", MetaFlags::Simple);
    // The loader thread reads only objects that are new, which no slot has been worked out from yet; and the count
    // is the main thread's alone.
    if constexpr (Visitor::kIsReading) {
        if (!transfer.HasOption(TransferOptions::LoaderThread))
            CountSilentWrite();
    }
    // The type is not serialized, so a read has to derive it from the scale. This stands before
    // the early return because reads without links need it as well.
    RecalculateTransformType();
    if (transfer.HasOption(TransferOptions::OmitComponentLinks))
        return;

    CloseGaps();
    transfer.Transfer(m_Children, "m_Children", kOwnershipLink);
    // ClearIfOutside makes a remap set the father to 0 when the table lacks it, so the root of a
    // remapped subtree does not stay tied to a parent outside it.
    transfer.Transfer(m_Father, "m_Father", MetaFlags::Hierarchy | MetaFlags::ClearIfOutside | MetaFlags::Hidden);
    if constexpr (Visitor::kIsReading)
        m_IsFatherChecked = m_AreChildrenChecked = false;
}

VORNA_REGISTER_CLASS(Transform);

void Transform::Reset()
{
    CountSilentWrite();
    m_LocalRotation = Quaternionf::kIdentity;
    m_LocalPosition = Vector3f::kZero;
    m_LocalScale = Vector3f::kOne;
    RecalculateTransformType();
}

void Transform::OnAfterLoad(LoadMode mode)
{
    // Loads from disk send nothing here; ActivateComponent() sends the same message when the
    // component is activated.
    if (HasAny(mode, LoadMode::FromDisk))
        return;
    RecalculateTransformType();
    SendTransformChanged(TransformChange::All);
}

void Transform::CheckConsistency()
{
    CountSilentWrite();
    // Has to precede the normalization, where one NaN component would spread to all four. A
    // rotation of (NaN, 0, 0, 1) becomes (0, 0, 0, 1).
    ZeroNonFinite(m_LocalRotation);
    ZeroNonFinite(m_LocalPosition);
    ZeroNonFinite(m_LocalScale);
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    RecalculateTransformType();

    // Repairs a one-sided link: the child names a father whose list lacks it, so it is appended
    // there.
    if (Transform* father = GetParent(); father && !father->FindChild(*this))
        father->AppendChild(*this);
    CheckChildren();
}

CallbackMask Transform::GetCallbackMask()
{
    GameObject* gameObject = GetGameObjectPtr();
    // Asks for the message only if something on the game object handles it, which lets
    // SendTransformChanged() skip the others by their mask.
    const bool isHeard = gameObject && gameObject->WillHandleMessage(MessageID::OnTransformChanged);
    return isHeard ? CallbackMask::TransformChanged : CallbackMask::None;
}

void Transform::ActivateComponent(ActivationMode)
{
    SendTransformChanged(TransformChange::All);
}

// Children receive Position in addition to the given change, because turning or scaling a parent
// also moves what hangs below it. The recursion covers the whole subtree.
void Transform::SendTransformChanged(TransformChange change)
{
    // A mask that has not been worked out has every bit set, and lets the message through.
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject && HasAny(gameObject->GetCallbackMask(), CallbackMask::TransformChanged))
        gameObject->SendMessageAny(MessageID::OnTransformChanged, ToUnderlying(change));
    // Most transforms have no children, and their call saves no registers for the walk over them.
    if (!m_Children.empty())
        SendTransformChangedToChildren(*this, change | TransformChange::Position);
}

void Transform::Changed(TransformChange change)
{
    SetDirty();
    SendTransformChanged(change);
}

void Transform::RecalculateTransformType()
{
    m_TransformType = ClassifyScale(m_LocalScale);
}

Vector3f Transform::GetLocalEulerAngles() const
{
    // Normalized first, since SetRotationNoNormalize() can store a rotation that is not of unit
    // length.
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * kDegreesPerRadian;
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    m_LocalPosition = position;
    Changed(TransformChange::Position);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    m_LocalRotation = NormalizeSafe(rotation);
    Changed(TransformChange::Rotation);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerDegreesToQuaternion(degrees));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    m_LocalScale = scale;
    RecalculateTransformType();
    Changed(TransformChange::All);
}

// Sends one message for the three writes, and does so directly rather than through Changed(), so
// the object is not marked dirty here.
void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    m_LocalPosition = position;
    m_LocalRotation = NormalizeSafe(rotation);
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(TransformChange::All);
}

void Transform::RotateAroundLocal(const Vector3f& axis, float radians)
{
    if (SqrMagnitude(axis) > kEpsilon) {
        // Multiplying from the left applies the turn after the present rotation, so the axis is
        // read in the parent's space. An axis of almost no length is ignored without a message, as
        // it cannot be normalized.
        m_LocalRotation = Normalize(AxisAngleToQuaternion(Normalize(axis), radians) * m_LocalRotation);
        Changed(TransformChange::Rotation);
    }
}

void Transform::RotateAround(const Vector3f& axis, float radians)
{
    const Vector3f localAxis = InverseTransformDirection(axis);
    if (SqrMagnitude(localAxis) > kEpsilon) {
        // The world axis was brought into this transform's own space, so the turn goes on the
        // right. The parents' rotations then carry it back to the world axis.
        m_LocalRotation = Normalize(m_LocalRotation * AxisAngleToQuaternion(Normalize(localAxis), radians));
        Changed(TransformChange::Rotation);
    }
}

Vector3f Transform::ToParentSpace(const Vector3f& localPoint) const
{
    // Scale, then rotation, then position. With a scale of 2, a quarter turn about z and a
    // position of (5, 0, 0), the point (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and finally (5, 2,
    // 0).
    return RotateVectorByQuat(m_LocalRotation, Scale(localPoint, m_LocalScale)) + m_LocalPosition;
}

// The same mapping with the rotation already expanded; the axes must be those of m_LocalRotation.
Vector3f Transform::ToParentSpace(const Vector3f& localPoint, const RotatedAxisLanes& axes) const
{
    return ToVector3(RotateVectorByAxes(axes, LoadLanes(Scale(localPoint, m_LocalScale)))) + m_LocalPosition;
}

Quaternionf Transform::WorldToParentSpace(const Quaternionf& rotation) const
{
    const Transform* father = GetParent();
    // The conjugate undoes a rotation only while the parents' rotations are of unit length.
    return father ? Conjugate(father->GetRotation()) * rotation : rotation;
}

Vector3f Transform::GetPosition() const
{
    const Transform* father = GetParent();
    return father ? father->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent())
        rotation = ancestor->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        position = ancestor->ToParentSpace(position);
        rotation = ancestor->m_LocalRotation * rotation;
    }
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    const Matrix3x3f rotation = QuaternionToMatrix3x3(m_LocalRotation);
    const Transform* father = GetParent();
    // Keeps scales in place between the rotations, so a rotated child under a non-uniform parent
    // gets a sheared matrix.
    return (father ? father->GetWorldRotationAndScale() * rotation : rotation) * Matrix3x3f().SetScale(m_LocalScale);
}

Matrix3x3f Transform::GetWorldScale() const
{
    // Takes the pure rotation off from the left. What remains is the scale along this transform's
    // own axes, with any shear off the diagonal.
    return QuaternionToMatrix3x3(Conjugate(GetRotation())) * GetWorldRotationAndScale();
}

Vector3f Transform::GetWorldScaleLossy() const
{
    // Drops the shear. A child turned a quarter about z under a parent scaled (2, 1, 1) reports
    // (1, 2, 1); at an eighth of a turn part of the scale lies off the diagonal and is lost.
    return GetDiagonal(GetWorldScale());
}

// Neither sends a message nor counts the write; that is left to the callers.
void Transform::WritePosition(const Vector3f& position)
{
    const Transform* father = GetParent();
    m_LocalPosition = father ? father->InverseTransformPoint(position) : position;
}

void Transform::SetPositionAndRotationNoNotify(const Vector3f& position, const Quaternionf& rotation)
{
    CountSilentWrite();
    WritePosition(position);
    m_LocalRotation = NormalizeSafe(WorldToParentSpace(rotation));
}

void Transform::SetPosition(const Vector3f& position)
{
    WritePosition(position);
    Changed(TransformChange::Position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(WorldToParentSpace(rotation));
}

void Transform::SetRotationNoNormalize(const Quaternionf& rotation)
{
    m_LocalRotation = WorldToParentSpace(rotation);
    Changed(TransformChange::Rotation);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    WritePosition(position);
    m_LocalRotation = NormalizeSafe(WorldToParentSpace(rotation));
    Changed(TransformChange::Position | TransformChange::Rotation);
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale)
{
    // The scale must be one before the world matrix is read, so that the matrix holds everything
    // except this scale. Its inverse times the target then leaves the scale: under an unrotated
    // parent of scale 2, a target of 6 gives 3. The type is stale meanwhile, but
    // GetWorldRotationAndScale() does not read it, and SetLocalScale() refreshes it.
    m_LocalScale = Vector3f::kOne;
    Matrix3x3f worldToUnscaled = GetWorldRotationAndScale();
    worldToUnscaled.Invert();
    SetLocalScale(GetDiagonal(worldToUnscaled * rotationAndScale));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f result = point;
    for (const Transform* transform = this; transform; transform = transform->GetParent())
        result = transform->ToParentSpace(result);
    return result;
}

// Undoes TransformPoint() from the root down: the father's inverse first, then position, rotation
// and scale. With the numbers from ToParentSpace(), (5, 2, 0) goes back through (0, 2, 0) and (2,
// 0, 0) to (1, 0, 0).
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Transform* father = GetParent();
    const Vector3f offset = (father ? father->InverseTransformPoint(point) : point) - m_LocalPosition;
    const Vector3f scaled = RotateVectorByQuat(Conjugate(m_LocalRotation), offset);
    return IsScaled(m_TransformType) ? Scale(scaled, InverseSafe(m_LocalScale)) : scaled;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    // Rotation alone, so neither position nor scale affects a direction.
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

Matrix4x4f Transform::GetLocalMatrix(const RotatedAxisLanes& axes) const
{
    if (IsScaled(m_TransformType))
        return Matrix4x4f().SetTRS(m_LocalPosition, axes, m_LocalScale);
    return Matrix4x4f().SetTR(m_LocalPosition, axes);
}

// The combined flags only say that some level has a negative scale. Parent and child both scaled
// (-1, 1, 1) cancel out, and (-1, -1, 1) is no mirroring either, so an odd number of negative
// world axes decides. The extra walks for the world scale are made only when the flag is set.
TransformType Transform::ResolveMirroring(TransformType combined) const
{
    if (!HasAny(combined, TransformType::NegativeScale)) [[likely]]
        return combined;
    const Vector3f scale = GetWorldScaleLossy();
    const bool isMirrored = (scale.x < 0) ^ (scale.y < 0) ^ (scale.z < 0);
    return isMirrored ? combined : combined & ~TransformType::NegativeScale;
}

TransformType Transform::CalculateTransformMatrix(Matrix4x4f& localToWorld) const
{
    TransformType type = m_TransformType;
    localToWorld = GetLocalMatrix(GetRotatedAxisLanes(LoadLanes(m_LocalRotation)));
    for (const Transform* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        type |= ancestor->m_TransformType;
        // An ancestor's matrix goes on the left, as it applies after all that lies below it.
        localToWorld = ancestor->GetLocalMatrix(GetAncestorAxes(ancestor->m_LocalRotation)) * localToWorld;
    }
    return ResolveMirroring(type);
}

// One walk up the chain gathers the pose and the kinds of scale.
TransformType Transform::CalculateTransformMatrixNoScale(Matrix4x4f& localToWorld) const
{
    Vector3f position = m_LocalPosition;
    Quaternionf rotation = m_LocalRotation;
    TransformType type = m_TransformType;
    for (const Transform* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        // The ancestors' scales still act on the position; only the axes of the resulting matrix
        // are free of scale.
        position = ancestor->ToParentSpace(position, GetAncestorAxes(ancestor->m_LocalRotation));
        rotation = ancestor->m_LocalRotation * rotation;
        type |= ancestor->m_TransformType;
    }
    localToWorld.SetTR(position, rotation);
    return ResolveMirroring(type);
}

// Gives both matrices and the type from one walk, with the first parent handled apart from the
// rest.
TransformType Transform::CalculateTransformMatrices(Matrix4x4f& localToWorld, Matrix4x4f& localToWorldNoScale) const
{
    // The parent and its axes come first: their first fetch makes calls, across which nothing else need be kept.
    const Transform* ancestor = GetParent();
    // Stays valid until the loop below fetches the axes of the next ancestor, by which time the
    // parent is done with.
    const RotatedAxisLanes* parentAxes = ancestor ? &GetAncestorAxes(ancestor->m_LocalRotation) : nullptr;

    Vector3f position = m_LocalPosition;
    Quaternionf rotation = m_LocalRotation;
    TransformType type = m_TransformType;
    const Matrix4x4f local = GetLocalMatrix(GetRotatedAxisLanes(LoadLanes(m_LocalRotation)));
    if (!ancestor) {
        localToWorld = local;
    } else {
        // The first product is of two local matrices, and stays in registers.
        const Matrix4x4f product = MultiplyLocalMatrix(ancestor->GetLocalMatrix(*parentAxes), local);
        localToWorld = product;
        // A scale of one changes no bit of what it scales, and the position's sums are then the product's own.
        const bool isScaleOne = std::memcmp(&ancestor->m_LocalScale, &Vector3f::kOne, sizeof(Vector3f)) == 0;
        position = isScaleOne ? product.GetPosition() : ancestor->ToParentSpace(position, *parentAxes);
        rotation = ancestor->m_LocalRotation * rotation;
        type |= ancestor->m_TransformType;
        // Moves on to the grandparent, so that the loop does not apply the parent twice.
        ancestor = ancestor->GetParent();
    }
    for (; ancestor; ancestor = ancestor->GetParent()) {
        const RotatedAxisLanes& axes = GetAncestorAxes(ancestor->m_LocalRotation);
        localToWorld = ancestor->GetLocalMatrix(axes) * localToWorld;
        position = ancestor->ToParentSpace(position, axes);
        rotation = ancestor->m_LocalRotation * rotation;
        type |= ancestor->m_TransformType;
    }
    localToWorldNoScale.SetTR(position, rotation);
    return ResolveMirroring(type);
}

TransformType Transform::GetWorldScaleMatrix(Matrix4x4f& scale) const
{
    Matrix4x4f localToWorld;
    const TransformType type = CalculateTransformMatrix(localToWorld);
    // The rigid inverse cancels rotation and position and leaves scale and shear, of which the 3x3
    // part is kept. An unscaled chain needs no product and gets the identity.
    if (IsScaled(type))
        scale.SetFromMatrix3x3(Matrix3x3f::FromMatrix4x4(GetWorldToLocalMatrixNoScale() * localToWorld));
    else
        scale.SetIdentity();
    return type;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    // Inverts factor by factor, in reverse order: the father's inverse acts first and stands on
    // the right, then position and rotation are undone, then the scale.
    Matrix4x4f matrix = Matrix4x4f().SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (IsScaled(m_TransformType))
        matrix = Matrix4x4f().SetScale(InverseSafe(m_LocalScale)) * matrix;
    const Transform* father = GetParent();
    return father ? matrix * father->GetWorldToLocalMatrix() : matrix;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    return Matrix4x4f().SetTR(position, rotation);
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    // Inverts the same pose that GetLocalToWorldMatrixNoScale() uses, whose position includes the
    // ancestors' scales, so the two matrices undo each other up to rounding for unit rotations.
    return Matrix4x4f().SetTRInverse(position, rotation);
}

} // namespace Vorna
