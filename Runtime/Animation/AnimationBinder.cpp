/*
 * Turns curve keys, made of a path, a class, an attribute and a script, into targets that can be
 * written without looking names up again. Keys are first gathered in a `CurveBindingTable`, which
 * gives each distinct key an index; `BindCurves` then resolves them one by one through `BindCurve`
 * and `BindProperty`, which choose between transform, material, script field and serialized field.
 * A key that fails at any step yields an empty optional and is dropped, after which the remaining
 * indices are closed up. The hash of a key must come from `ComputeBindingHash`, because the table
 * marks its places with reserved hash values. Type trees are shared by all bindings until
 * `ClearCache`.
 */
#include "Runtime/Animation/AnimationBinder.h"

#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoFunctions.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFields.h"
#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>
#include <array>
#include <memory>

namespace Vorna {
namespace {

// The table starts with twice this many places, 2048, and doubles when an insert would fill more
// than half, so the 1025th key takes it to 4096. The capacity must stay a power of two, since
// `FindPlace` wraps with a mask.
constexpr size_t kInitialKeyCapacity = 1024;
constexpr std::string_view kLocalRotation = "m_LocalRotation";
constexpr std::string_view kLocalPosition = "m_LocalPosition";
constexpr std::string_view kLocalScale = "m_LocalScale";
// Separate bits, so that `BindCurves` can OR them together: position and scale curves give 9.
constexpr uint32_t kPositionPart = 1, kRotationPart = 2, kScalePart = 8;

/// The type trees of the engine's classes, built once from the first component of each. Scripts have none here.
std::array<std::unique_ptr<TypeTree>, kClassIDLimit>& GetTypeTreeCache()
{
    static std::array<std::unique_ptr<TypeTree>, kClassIDLimit> cache;
    return cache;
}

// The tree is filled on the first request for a class and then serves every component of that
// class, so its offsets must hold for all instances. The pointer stays valid until `ClearCache`.
// Null means that the class index lies outside the cache.
const TypeTree* GetTypeTree(ClassID classID, Component& component)
{
    const size_t index = ToIndex(classID);
    if (index >= kClassIDLimit)
        return nullptr;
    std::unique_ptr<TypeTree>& tree = GetTypeTreeCache()[index];
    if (!tree) {
        tree = std::make_unique<TypeTree>();
        BuildObjectTypeTree(component, *tree);
    }
    return tree.get();
}

/// Digits saturate, so that no stored slot number can overflow.
int32_t ReadSlotIndex(std::string_view digits, size_t& end)
{
    int64_t value = 0;
    end = 0;
    while (end < digits.size() && digits[end] >= '0' && digits[end] <= '9') {
        // The product is formed in 64 bits, where even `INT32_MAX` times ten plus nine fits, and
        // is clamped before the next digit.
        value = std::min<int64_t>(value * 10 + (digits[end] - '0'), INT32_MAX);
        ++end;
    }
    return static_cast<int32_t>(value);
}

// Accepts `property`, `property.part` and either one behind a slot prefix. For `[2]._Color.g` the
// slot is 2, the property `_Color`, and the part `g` selects component 1 of a color. Without a
// prefix the slot is 0; a prefix with no dot after it does not bind.
std::optional<BoundTarget> BindMaterialProperty(Component& renderer, std::string_view attribute)
{
    int32_t slot = 0;
    std::string_view property = attribute;
    if (attribute.starts_with('[')) {
        size_t digitsEnd = 0;
        slot = ReadSlotIndex(attribute.substr(1), digitsEnd);
        // The search starts after the digits, so the dot found is the one that ends the prefix and
        // not a later one inside the property.
        const size_t dot = attribute.find('.', 1 + digitsEnd);
        if (dot == std::string_view::npos)
            return std::nullopt;
        property = attribute.substr(dot + 1);
    }

    const size_t dot = property.find('.');
    if (dot == std::string_view::npos) {
        const FastPropertyName name(property);
        // The target holds the slot number itself, cast to a pointer, and must not be
        // dereferenced. `BindCurves` replaces it with an index into the materials.
        return BoundTarget{reinterpret_cast<void*>(static_cast<intptr_t>(slot)),
                           PackMaterialKind(BoundKind::MaterialFloat, name.GetIndex(), 0), &renderer};
    }
    const FastPropertyName name(property.substr(0, dot));
    const std::string_view part = property.substr(dot + 1);
    if (part.empty())
        return std::nullopt;
    BoundKind kind = BoundKind::MaterialColor;
    int32_t component = 0;
    // The first letter decides, and for scale and offset the last one too. `r` alone is red, while
    // a longer part starting with `r` is the texture rotation. Scale takes components 0 and 1 and
    // offset 2 and 3, so `offset.y` gives 3; any ending other than `x` counts as y.
    switch (part[0]) {
    case 'x':
    case 'r':
        if (part[0] == 'r' && part.size() > 1)
            kind = BoundKind::MaterialTextureRotation;
        component = 0;
        break;
    case 'g':
    case 'y': component = 1; break;
    case 'b':
    case 'z': component = 2; break;
    case 'a':
    case 'w': component = 3; break;
    case 's':
        kind = BoundKind::MaterialTextureScaleOffset;
        component = part.back() == 'x' ? 0 : 1;
        break;
    case 'o':
        kind = BoundKind::MaterialTextureScaleOffset;
        component = part.back() == 'x' ? 2 : 3;
        break;
    default: return std::nullopt;
    }
    return BoundTarget{reinterpret_cast<void*>(static_cast<intptr_t>(slot)),
                       PackMaterialKind(kind, name.GetIndex(), component), &renderer};
}

// Plain fields bind only as float or bool; every other type is refused here.
std::optional<int32_t> KindOfType(std::string_view typeName)
{
    if (typeName == "float")
        return static_cast<int32_t>(BoundKind::Float);
    if (typeName == "bool")
        return static_cast<int32_t>(BoundKind::Bool);
    return std::nullopt;
}

// A script's stored fields pass through a copy, so its type tree has no offsets: the field is found among the
// class's fields, at its offset inside the instance.
std::optional<BoundTarget> BindScriptField(MonoBehaviour& behaviour, std::string_view attribute)
{
    MonoObject* instance = behaviour.GetInstance();
    MonoClass* managedClass = behaviour.GetScriptClass();
    if (!instance || !managedClass)
        return std::nullopt;
    const int32_t instanceSize = mono_class_instance_size(managedClass);
    // Sequence fields are passed over even when the name matches. The first other field of that
    // name settles the result, and an unsupported kind ends the search.
    for (const ScriptField& field : GetScriptFields(managedClass)) {
        if (field.isSequence || attribute != field.name)
            continue;
        size_t size = 0;
        int32_t kind = 0;
        if (field.kind == ScriptField::Kind::Float) {
            size = sizeof(float);
            kind = static_cast<int32_t>(BoundKind::Float);
        } else if (field.kind == ScriptField::Kind::Bool) {
            size = sizeof(bool);
            kind = static_cast<int32_t>(BoundKind::Bool);
        } else
            return std::nullopt;
        // The sign is tested first because a negative size cast to `size_t` would become huge and
        // let any offset pass.
        if (instanceSize <= 0 || field.offset + size > static_cast<size_t>(instanceSize))
            return std::nullopt;
        return BoundTarget{reinterpret_cast<char*>(instance) + field.offset, kind, &behaviour};
    }
    return std::nullopt;
}

// The tree is that of the component's own class, which may derive from the class that the curve names.
std::optional<BoundTarget> BindSerializedField(Component& component, std::string_view attribute)
{
    const TypeTree* tree = GetTypeTree(component.GetClassID(), component);
    const TypeTree* field = tree ? FindTypeTreeNodeByPath(*tree, attribute) : nullptr;
    if (!field || field->byteOffset == TypeTree::kNoOffset)
        return std::nullopt;
    const std::optional<int32_t> kind = KindOfType(field->typeName);
    // An unsupported type also falls to the size of a bool here, which does no harm because the
    // next check rejects an empty kind before the target is built.
    const size_t size = kind == static_cast<int32_t>(BoundKind::Float) ? sizeof(float) : sizeof(bool);
    const ClassInfo* info = GetClassInfo(component.GetClassID());
    if (!kind || !info || static_cast<size_t>(field->byteOffset) + size > info->instanceSize)
        return std::nullopt;
    return BoundTarget{reinterpret_cast<char*>(&component) + field->byteOffset, *kind, &component};
}

// Compares by prefix, so a curve on one axis, such as `m_LocalPosition.x`, marks the same part as
// one on the whole vector. Other attributes give 0 and leave the mask unchanged.
uint32_t GetTransformPart(std::string_view attribute)
{
    if (attribute.starts_with(kLocalRotation))
        return kRotationPart;
    if (attribute.starts_with(kLocalPosition))
        return kPositionPart;
    if (attribute.starts_with(kLocalScale))
        return kScalePart;
    return 0;
}

// Walks depth first and stops at the first marked transform on each branch. If a parent and its
// child are both marked, only the parent is listed, as the child lies within its subtree.
void CollectAnimatedTransforms(Transform& transform, const std::vector<Transform*>& marked,
                               std::vector<Transform*>& animated)
{
    if (std::ranges::find(marked, &transform) != marked.end()) {
        animated.push_back(&transform);
        return;
    }
    for (size_t i = 0; i < transform.GetChildCount(); ++i) {
        if (Transform* child = transform.GetChild(i))
            CollectAnimatedTransforms(*child, marked, animated);
    }
}

} // namespace

uint32_t ElfHash(std::string_view text)
{
    uint32_t hash = 0;
    for (const char c : text) {
        hash = (hash << 4) + static_cast<uint8_t>(c);
        // Once the top four bits are in use they are folded into bits 4 to 7 and cleared, so the
        // next shift by four loses nothing.
        if (const uint32_t high = hash & 0xF0000000u) {
            hash ^= high >> 24;
            hash &= ~high;
        }
    }
    return hash;
}

int32_t ComputeBindingHash(std::string_view path, int32_t classID, std::string_view attribute)
{
    const int32_t hash = static_cast<int32_t>(ElfHash(path) ^ static_cast<uint32_t>(classID) ^ ElfHash(attribute));
    // The two reserved values are moved to 2. Keys that then share a hash are still told apart,
    // since key equality compares the other fields as well.
    return hash == CurveBindingTable::kEmptyHash || hash == CurveBindingTable::kDeletedHash ? 2 : hash;
}

CurveBindingTable::CurveBindingTable() : m_Entries(kInitialKeyCapacity * 2) {}

// Returns the place of the key or, when it is absent, the place where it should go. A deleted
// place does not end the search, because the key may lie beyond it, but the first one met is
// reused for an absent key. The loop ends only because the table is kept at most half used, which
// guarantees an empty place.
size_t CurveBindingTable::FindPlace(const CurveBindingKey& key) const
{
    const size_t mask = m_Entries.size() - 1;
    size_t place = static_cast<uint32_t>(key.hash) & mask;
    std::optional<size_t> firstDeleted;
    while (true) {
        const Entry& entry = m_Entries[place];
        if (entry.key.hash == kEmptyHash)
            return firstDeleted.value_or(place);
        if (entry.key.hash == kDeletedHash) {
            if (!firstDeleted)
                firstDeleted = place;
        } else if (entry.key == key)
            return place;
        place = (place + 1) & mask;
    }
}

// Doubles the places and rehashes the live entries, keeping their indices. Deleted places are left
// behind, so `m_Used` is counted anew.
void CurveBindingTable::Grow()
{
    std::vector<Entry> old(m_Entries.size() * 2);
    old.swap(m_Entries);
    m_Used = 0;
    for (Entry& entry : old) {
        if (entry.key.hash == kEmptyHash || entry.key.hash == kDeletedHash)
            continue;
        m_Entries[FindPlace(entry.key)] = entry;
        ++m_Used;
    }
}

int32_t CurveBindingTable::Insert(const CurveBindingKey& key)
{
    // Growth comes before the lookup, as it moves entries and would invalidate the reference taken
    // below.
    if ((m_Used + 1) * 2 > m_Entries.size())
        Grow();
    Entry& entry = m_Entries[FindPlace(key)];
    if (entry.key.hash != kEmptyHash && entry.key.hash != kDeletedHash)
        return entry.index;
    entry = {key, m_NextIndex++};
    ++m_Used;
    return entry.index;
}

int32_t CurveBindingTable::Find(const CurveBindingKey& key) const
{
    const Entry& entry = m_Entries[FindPlace(key)];
    return entry.key.hash == kEmptyHash || entry.key.hash == kDeletedHash ? -1 : entry.index;
}

// The place is marked deleted rather than empty, since an empty one would cut off keys that were
// probed past it. It stays counted in `m_Used` until the next growth.
void CurveBindingTable::Erase(const CurveBindingKey& key)
{
    Entry& entry = m_Entries[FindPlace(key)];
    if (entry.key.hash != kEmptyHash && entry.key.hash != kDeletedHash)
        entry.key.hash = kDeletedHash;
}

std::optional<BoundTarget> AnimationBinder::BindProperty(int32_t classID, Component& component,
                                                         std::string_view attribute)
{
    const auto id = static_cast<ClassID>(classID);
    // The three whole properties target the transform itself and are told apart by kind. Any other
    // transform attribute goes on to the type tree and binds as a plain field.
    if (id == ClassID::Transform) {
        auto& transform = static_cast<Transform&>(component);
        if (attribute == kLocalPosition)
            return BoundTarget{&transform, static_cast<int32_t>(BoundKind::Position), &transform};
        if (attribute == kLocalScale)
            return BoundTarget{&transform, static_cast<int32_t>(BoundKind::Scale), &transform};
        if (attribute == kLocalRotation)
            return BoundTarget{&transform, static_cast<int32_t>(BoundKind::Rotation), &transform};
    }
    if (id == ClassID::Material)
        return BindMaterialProperty(component, attribute);
    if (id == ClassID::MonoBehaviour) {
        auto* behaviour = dynamic_pptr_cast<MonoBehaviour*>(&component);
        return behaviour ? BindScriptField(*behaviour, attribute) : std::nullopt;
    }
    return BindSerializedField(component, attribute);
}

std::optional<BoundTarget> AnimationBinder::BindCurve(const CurveBindingKey& key, Transform& root)
{
    Transform* transform = key.path.empty() ? &root : FindRelativeTransformWithPath(root, key.path);
    GameObject* gameObject = transform ? transform->GetGameObjectPtr() : nullptr;
    if (!gameObject)
        return std::nullopt;
    const auto classID = static_cast<ClassID>(key.classID);
    if (ToIndex(classID) >= kClassIDLimit)
        return std::nullopt;
    Component* component = nullptr;
    // Material curves are bound through the renderer on the game object, so the component passed
    // on is a renderer although the key names the material class.
    if (classID == ClassID::Material)
        component = gameObject->QueryComponent(ClassID::Renderer);
    else if (classID == ClassID::MonoBehaviour)
        component = QueryComponentWithScriptClass(*gameObject, classID, key.script ? key.script->GetClass() : nullptr);
    else
        component = gameObject->QueryComponent(classID);
    return component ? BindProperty(key.classID, *component, key.attribute) : std::nullopt;
}

void AnimationBinder::BindCurves(CurveBindingTable& table, Transform& root, std::vector<BoundCurve>& curves,
                                 std::vector<BoundMaterial>& materials, std::vector<Transform*>& animatedTransforms,
                                 uint32_t& animatedParts)
{
    animatedTransforms.clear();
    animatedParts = 0;
    // Sized by the indices handed out, not by the live entries, because each entry writes its
    // curve at its own index.
    curves.assign(static_cast<size_t>(table.GetKeyCount()), BoundCurve{});
    materials.clear();
    std::vector<bool> bound(curves.size(), false);
    std::vector<Transform*> marked;

    table.ForEach([&](CurveBindingTable::Entry& entry) {
        const std::optional<BoundTarget> target = BindCurve(entry.key, root);
        if (!target) {
            // Marking the entry in place is allowed during the walk, as it moves nothing. `Find`
            // returns -1 for the key from then on.
            entry.key.hash = CurveBindingTable::kDeletedHash;
            return;
        }
        BoundCurve& curve = curves[static_cast<size_t>(entry.index)];
        curve = {.target = target->target, .kind = target->kind, .stateMask = 0, .targetObject = target->targetObject};
        bound[static_cast<size_t>(entry.index)] = true;
        if (entry.key.classID == ToUnderlying(ClassID::Transform)) {
            auto* transform = static_cast<Transform*>(target->targetObject);
            if (std::ranges::find(marked, transform) == marked.end())
                marked.push_back(transform);
            animatedParts |= GetTransformPart(entry.key.attribute);
        }
        if (IsMaterialKind(curve.kind)) {
            const BoundMaterial material{static_cast<int32_t>(reinterpret_cast<intptr_t>(target->target)),
                                         static_cast<Renderer*>(target->targetObject)};
            // Curves on the same slot of the same renderer share one record. Two color components
            // of slot 0 therefore both end up with the same material index as their target.
            auto found = std::ranges::find_if(materials, [&](const BoundMaterial& other) {
                return other.slot == material.slot && other.renderer == material.renderer;
            });
            if (found == materials.end())
                found = materials.insert(materials.end(), material);
            curve.target = reinterpret_cast<void*>(found - materials.begin());
        }
    });

    // Closes the gaps left by keys that did not bind. With four keys of which index 1 failed, the
    // new numbers are 0, -1, 1 and 2, and three curves remain. Copying forward within the array is
    // sound because `kept` never passes `i`. The table is renumbered with it so that entries and
    // curves still agree; the -1 reaches no entry, since `ForEach` skips deleted ones.
    if (std::ranges::find(bound, false) != bound.end()) {
        std::vector<int32_t> renumbered(curves.size(), -1);
        size_t kept = 0;
        for (size_t i = 0; i < curves.size(); ++i) {
            if (bound[i]) {
                renumbered[i] = static_cast<int32_t>(kept);
                curves[kept++] = curves[i];
            }
        }
        curves.resize(kept);
        table.ForEach(
            [&](CurveBindingTable::Entry& entry) { entry.index = renumbered[static_cast<size_t>(entry.index)]; });
    }
    CollectAnimatedTransforms(root, marked, animatedTransforms);
}

void AnimationBinder::ClearCache()
{
    for (std::unique_ptr<TypeTree>& tree : GetTypeTreeCache())
        tree.reset();
}

} // namespace Vorna
