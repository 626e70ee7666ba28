/*
 * Keeps both ends of the links between transforms in agreement, and walks them to send messages
 * and to find game objects by path. A child knows its father and its place in the father's list;
 * the list holds the child, or an empty entry where one left. `GetParent` and `GetChildCount`
 * check links that were read before handing them out. A move calls `LeaveFather` before
 * `AppendChild`, which overwrites the father link without looking at it.
 */
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna {
namespace {

Transform* FindChildByName(const Transform& parent, std::string_view name)
{
    for (size_t i = 0; i < parent.GetChildCount(); ++i) {
        if (Transform* child = parent.GetChild(i); child && child->GetName() == name)
            return child;
    }
    return nullptr;
}

/// Follows a path whose first name is to be that of the game object. Names may hold slashes themselves.
Transform* FindFromGameObject(const GameObject& gameObject, std::string_view path, bool onlyFromRoot)
{
    if (!path.starts_with(gameObject.GetName()))
        return nullptr;
    path.remove_prefix(gameObject.GetName().size());
    // Only a whole name counts: "Arm" takes "Arm/Hand" and leaves "Hand", but from "Army/Hand" it
    // leaves "y/Hand", which is refused here.
    if (path.starts_with('/'))
        path.remove_prefix(1);
    else if (!path.empty())
        return nullptr;

    Transform* start = gameObject.QueryComponent<Transform>();
    if (!start || (onlyFromRoot && start->GetParent()))
        return nullptr;
    Transform* found = path.empty() ? start : FindRelativeTransformWithPath(*start, path);
    return found && found->IsActive() ? found : nullptr;
}

} // namespace

Transform::~Transform()
{
    if (IsPersistent())
        return;
    // The children go first, while this transform still hangs from its father, so that their world
    // poses hold during their destruction.
    DestroyChildren();
    LeaveFather();
}

// A child stays attached while it is destroyed, so that its scripts still see where it is.
void Transform::DestroyChildren()
{
    while (!m_Children.empty()) {
        const LazyPtr<Transform> child = m_Children.back();
        // Destroying a child can shorten the list through its own `LeaveFather`. With children A
        // and B, B may be gone already and the last entry be A, whose id differs, so that A is not
        // dropped before its turn.
        const int32_t childID = child.GetInstanceID();
        if (child && child->GetParent() == this)
            DestroyObject(child->GetGameObjectPtr());

        // One that has no game object, or whose destruction began before ours, is still there.
        // It then hangs from nothing without a message, as a write that sends none.
        if (Transform* survivor = child.GetIfResolved(); survivor && survivor->GetParent() == this) {
            survivor->LeaveFather();
            CountSilentWrite();
        } else if (!m_Children.empty() && m_Children.back().GetInstanceID() == childID)
            m_Children.pop_back();
    }
}

Transform& Transform::GetRoot()
{
    Transform* root = this;
    while (Transform* father = root->GetParent())
        root = father;
    return *root;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent())
        ++depth;
    return depth;
}

bool Transform::SetParent(Transform* parent, bool keepWorldPose)
{
    // Walks up from the new parent; meeting this transform there means a circle. A null parent
    // never does, so detaching passes.
    if (IsChildOrSameTransform(parent, this))
        return false;

    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    const Matrix3x3f rotationAndScale = GetWorldRotationAndScale();

    LeaveFather();
    if (parent)
        parent->AppendChild(*this);

    if (keepWorldPose) {
        // The rotation precedes the scale, because `SetWorldRotationAndScale` changes only the
        // local scale and so has to find the rotation in place.
        SetRotation(rotation);
        SetPosition(position);
        SetWorldRotationAndScale(rotationAndScale);
    } else {
        Changed(TransformChange::All);
    }
    return true;
}

void Transform::DetachChildren()
{
    while (GetChildCount() != 0) {
        if (Transform* child = m_Children.back())
            child->SetParent(nullptr);
        else
            m_Children.pop_back();
    }
}

void Transform::BroadcastMessageAny(MessageID message, const MessageData& data)
{
    const LazyPtr<Transform> self(this);
    SendMessageAny(message, data);
    if (!self.GetIfResolved() || GetChildCount() == 0)
        return;
    // Runs over a copy, since receivers may change the list or destroy this transform. Children
    // that join meanwhile are not reached, and those that left fail the parent test.
    for (const LazyPtr<Transform>& child : std::vector(m_Children)) {
        if (child && self.GetIfResolved() && child->GetParent() == this)
            child->BroadcastMessageAny(message, data);
    }
}

void Transform::AppendChild(Transform& child)
{
    child.m_Father = this;
    child.m_IndexInFather = static_cast<uint32_t>(m_Children.size());
    m_Children.emplace_back(&child);
    SetDirty();
}

void Transform::LeaveFather()
{
    Transform* father = GetParent();
    if (!father)
        return;
    if (const std::optional<size_t> index = father->FindChild(*this)) {
        std::vector<LazyPtr<Transform>>& siblings = father->m_Children;
        if (*index + 1 == siblings.size()) {
            siblings.pop_back();
        } else {
            siblings[*index] = nullptr;
            // Closing costs a pass over the list, so it waits until more than half is empty: of 8
            // entries, the fifth gap sets it off.
            if (++father->m_GapCount > siblings.size() / 2)
                father->CloseGaps();
        }
    }
    father->SetDirty();
    // Cleared last: `FindChild` may run `CheckChildren`, which logs and drops a child that no
    // longer names this father.
    m_Father = nullptr;
}

bool Transform::IsChildAt(size_t index, const Transform& child) const
{
    return index < m_Children.size() && m_Children[index].GetInstanceID() == child.GetInstanceID();
}

std::optional<size_t> Transform::FindChild(const Transform& child)
{
    if (!m_AreChildrenChecked)
        CheckChildren();
    if (IsChildAt(child.m_IndexInFather, child))
        return child.m_IndexInFather;
    // A child that was unloaded and read again has forgotten its place.
    for (size_t i = 0; i < m_Children.size(); ++i) {
        if (IsChildAt(i, child))
            return i;
    }
    return std::nullopt;
}

void Transform::TidyChildren()
{
    if (m_AreChildrenChecked)
        CloseGaps();
    else
        CheckChildren();
}

void Transform::CloseGaps()
{
    if (std::exchange(m_GapCount, 0) == 0)
        return;
    std::erase_if(m_Children, [](const LazyPtr<Transform>& child) { return child.GetInstanceID() == 0; });
    // In {A, empty, B} the place of B falls from 2 to 1. A child that is not resolved keeps its
    // old place, and `FindChild` then searches the list for it.
    for (uint32_t i = 0; i < m_Children.size(); ++i) {
        if (Transform* child = m_Children[i].GetIfResolved())
            child->m_IndexInFather = i;
    }
}

// No circle runs through checked links alone, so the link that closes one is the last of it to be checked.
void Transform::CheckFather()
{
    // Follows only checked links. Say A and B name each other as father: checking A stops at B,
    // whose link is unchecked, and passes. Checking B then goes by way of A back to B, so B loses
    // its father and becomes a root.
    const Transform* ancestor = m_Father;
    while (ancestor && ancestor != this)
        ancestor = ancestor->m_IsFatherChecked ? ancestor->m_Father.Get() : nullptr;
    m_IsFatherChecked = true;
    if (ancestor) {
        m_Father = nullptr;
        LogError("CheckConsistency: Transform is its own ancestor", this);
    }
}

void Transform::CheckChildren()
{
    CloseGaps();
    m_AreChildrenChecked = true;

    // Loading a child or logging can come back here, and then finds only the children that have passed.
    const std::vector<LazyPtr<Transform>> listed = std::exchange(m_Children, {});
    m_Children.reserve(listed.size());
    for (Transform* child : listed) {
        if (!child) {
            LogError("CheckConsistency: Transform child can't be loaded", this);
        } else if (child->GetParent() != this) {
            // A child listed twice already stands at its place the second time, and is passed
            // over. For {A, B, A}, A gets 0, B gets 1 and the last entry adds nothing.
            LogError("CheckConsistency: Transform child has another parent", child);
        } else if (!IsChildAt(child->m_IndexInFather, *child)) {
            child->m_IndexInFather = static_cast<uint32_t>(m_Children.size());
            m_Children.emplace_back(child);
        }
    }
}

bool IsChildOrSameTransform(const Transform* transform, const Transform* parent)
{
    while (transform && transform != parent)
        transform = transform->GetParent();
    return transform != nullptr;
}

Transform* FindRelativeTransformWithPath(Transform& start, std::string_view path)
{
    Transform* current = &start;
    while (!path.starts_with('/')) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        current = name == ".." ? current->GetParent() : FindChildByName(*current, name);
        if (!current || slash == std::string_view::npos)
            return current;
        path.remove_prefix(slash + 1);
    }
    return FindTransformByPath(path);
}

Transform* FindTransformByPath(std::string_view path)
{
    const bool onlyFromRoot = path.starts_with('/');
    if (onlyFromRoot)
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;

    GameObjectLists& lists = GetGameObjectLists();
    // A game object that fits the first name but has no such descendant does not end the search.
    // Tagged ones are tried before untagged.
    for (List<GameObject>* list : {&lists.tagged, &lists.untagged}) {
        for (const GameObject& gameObject : *list) {
            if (Transform* found = FindFromGameObject(gameObject, path, onlyFromRoot))
                return found;
        }
    }
    return nullptr;
}

} // namespace Vorna
