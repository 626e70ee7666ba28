#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/TransformType.h"

#include <vector>

namespace Vorna {

/// The argument of `OnTransformChanged`.
enum class TransformChange : int32_t { Position = 1, Rotation = 2, Scale = 8, All = Position | Rotation | Scale };
template <> inline constexpr bool kIsFlagEnum<TransformChange> = true;

/// Places a game object relative to its parent. Only local values are stored: every world value is worked out from the
/// chain of parents when it is asked for. A setter sends `OnTransformChanged` to this game object and to all below it,
/// unless its name says otherwise. Destroying a transform destroys the game objects below it, unless it belongs to a
/// file. A write that sends no message is counted instead. Main thread only.
class Transform final : public Component {
    VORNA_CLASS(Transform, Component)

public:
    ~Transform() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void OnAfterLoad(LoadMode mode) override;
    /// Repairs values that are not finite, and links on which parent and child disagree.
    void CheckConsistency() override;
    CallbackMask GetCallbackMask() override;
    void ActivateComponent(ActivationMode mode) override;

    // In the parent's space. Rotations are normalised as they are set.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    /// In degrees.
    Vector3f GetLocalEulerAngles() const;
    /// Of the local scale alone.
    TransformType GetTransformType() const { return m_TransformType; }
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    /// Does not mark the transform dirty.
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    /// Turns on the spot about an axis in the parent's space. A tiny axis does nothing.
    void RotateAroundLocal(const Vector3f& axis, float radians);

    // In world space.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    /// Holds a skew where a non-uniform scale lies above a rotation.
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationNoNormalize(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    /// These two neither send a message nor mark the transform dirty.
    void SetPositionNoNotify(const Vector3f& position)
    {
        CountSilentWrite();
        WritePosition(position);
    }
    void SetPositionAndRotationNoNotify(const Vector3f& position, const Quaternionf& rotation);
    /// Changes only the local scale, to come as close to the matrix as a scale can.
    void SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale);
    /// Turns on the spot about a world axis. A tiny axis does nothing.
    void RotateAround(const Vector3f& axis, float radians);

    // From local space to world space, and back. Directions are not scaled.
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;

    // These return the kinds of scale in the whole chain, where `NegativeScale` says that the result is mirrored.
    TransformType CalculateTransformMatrix(Matrix4x4f& localToWorld) const;
    TransformType CalculateTransformMatrixNoScale(Matrix4x4f& localToWorld) const;
    /// Both of those from one walk up the chain, each bit for bit as its own function gives it.
    TransformType CalculateTransformMatrices(Matrix4x4f& localToWorld, Matrix4x4f& localToWorldNoScale) const;
    /// What the unscaled matrix lacks: their product is the whole local-to-world matrix.
    TransformType GetWorldScaleMatrix(Matrix4x4f& scale) const;

    /// Null for a root.
    Transform* GetParent() const;
    Transform& GetRoot();
    /// The number of ancestors.
    int GetDepth() const;
    size_t GetChildCount() const;
    /// In the order of attachment. Null only for a child that was unloaded and cannot be loaded again.
    Transform* GetChild(size_t index) const;
    /// Becomes the last child of `parent`, or a root. False, with no change, when that would make a circle.
    bool SetParent(Transform* parent, bool keepWorldPose = true);
    /// Makes roots of all children, which keep their world poses.
    void DetachChildren();

    // For animation, which writes many parts and then announces them once. The rotation is stored as given.
    void SetLocalPositionNoNotify(const Vector3f& position)
    {
        CountSilentWrite();
        m_LocalPosition = position;
    }
    void SetLocalRotationNoNotify(const Quaternionf& rotation)
    {
        CountSilentWrite();
        m_LocalRotation = rotation;
    }
    void SetLocalScaleNoNotify(const Vector3f& scale)
    {
        CountSilentWrite();
        m_LocalScale = scale;
        RecalculateTransformType();
    }

    /// Announces a change to this game object and all below it, whose positions change with it in any case.
    void SendTransformChanged(TransformChange change);

    /// Goes up at each write to any transform's pose that sends no message. What was worked out from a transform when
    /// it announced a change still holds while this count stays the same.
    static uint32_t GetSilentWriteCount() { return s_SilentWriteCount; }

    /// Starts fetching what working out the matrices of `transform` reads of it, for a use that comes shortly: its
    /// header, its pose and the link to its parent. Loads nothing, and reads nothing of it.
    static void PrefetchPose(const LazyPtr<Transform>& transform);

    /// Sends to this game object and then to all below it, depth first. The receivers may change the hierarchy.
    void BroadcastMessageAny(MessageID message, const MessageData& data = {});

private:
    static void CountSilentWrite() { ++s_SilentWriteCount; }
    /// Neither counts nor announces the write.
    void WritePosition(const Vector3f& position);
    void RecalculateTransformType();
    void Changed(TransformChange change);
    Matrix4x4f GetLocalMatrix(const RotatedAxisLanes& axes) const;
    Vector3f ToParentSpace(const Vector3f& localPoint) const;
    Vector3f ToParentSpace(const Vector3f& localPoint, const RotatedAxisLanes& axes) const;
    Quaternionf WorldToParentSpace(const Quaternionf& rotation) const;
    TransformType ResolveMirroring(TransformType combined) const;

    void CheckFather();
    void CheckChildren();
    void TidyChildren();
    void CloseGaps();
    bool IsChildAt(size_t index, const Transform& child) const;
    std::optional<size_t> FindChild(const Transform& child);
    void AppendChild(Transform& child);
    void LeaveFather();
    void DestroyChildren();

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale = Vector3f::kOne;
    TransformType m_TransformType = TransformType::NoScale;
    // Links that were read are checked at their first use, so that a damaged file cannot send a walk round in circles.
    bool m_IsFatherChecked = true;
    bool m_AreChildrenChecked = true;
    // A child that leaves only empties its entry, so that leaving a large family takes constant time.
    uint32_t m_GapCount = 0;
    uint32_t m_IndexInFather = 0;
    LazyPtr<Transform> m_Father;
    std::vector<LazyPtr<Transform>> m_Children;

    static inline uint32_t s_SilentWriteCount = 0;
};

/// False for a null `transform`.
bool IsChildOrSameTransform(const Transform* transform, const Transform* parent);

/// Follows a path of names such as "../Arm/Hand", always into the first child of a name. A path that begins with '/'
/// starts among the scene's roots. Null when it leads nowhere.
Transform* FindRelativeTransformWithPath(Transform& start, std::string_view path);

/// Finds an active transform by a path that starts at any active game object or, after a leading '/', at a root.
Transform* FindTransformByPath(std::string_view path);

inline void Transform::PrefetchPose(const LazyPtr<Transform>& transform)
{
    // A transform derives along a single line, so that its fields lie where offsetof says, standard layout or not.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t kPoseBytes = offsetof(Transform, m_Father) + sizeof(m_Father);
#pragma clang diagnostic pop
    transform.Prefetch(kPoseBytes);
}

inline Transform* Transform::GetParent() const
{
    if (!m_IsFatherChecked) [[unlikely]]
        const_cast<Transform*>(this)->CheckFather();
    return m_Father.Get();
}

inline size_t Transform::GetChildCount() const
{
    if (!m_AreChildrenChecked || m_GapCount != 0) [[unlikely]]
        const_cast<Transform*>(this)->TidyChildren();
    return m_Children.size();
}

inline Transform* Transform::GetChild(size_t index) const
{
    return index < GetChildCount() ? m_Children[index].Get() : nullptr;
}

} // namespace Vorna
