#pragma once

#include "Runtime/BaseClasses/ClassID.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Vorna {

class Component;
class MonoScript;
class Object;
class Renderer;
class Transform;

/// What a bound curve writes. The material kinds carry the shader property and the component in the bits above.
enum class BoundKind : int32_t {
    Float = 1,
    Rotation = 2,
    Position = 3,
    Scale = 4,
    Bool = 5,
    MaterialFloat = 6,
    MaterialColor = 7,
    MaterialTextureRotation = 8,
    MaterialTextureScaleOffset = 9,
};

/// Kind, shader property index and component of a material binding, in one word.
constexpr int32_t PackMaterialKind(BoundKind kind, int32_t propertyIndex, int32_t component)
{
    return static_cast<int32_t>((static_cast<uint32_t>(kind) & 0xF) |
                                ((static_cast<uint32_t>(propertyIndex) & 0xFFFFF) << 4) |
                                (static_cast<uint32_t>(component) << 28));
}
constexpr BoundKind GetBaseKind(int32_t kind)
{
    return static_cast<BoundKind>(kind & 0xF);
}
constexpr int32_t GetMaterialProperty(int32_t kind)
{
    return static_cast<int32_t>((static_cast<uint32_t>(kind) >> 4) & 0xFFFFF);
}
constexpr int32_t GetMaterialComponent(int32_t kind)
{
    return static_cast<int32_t>(static_cast<uint32_t>(kind) >> 28);
}
constexpr bool IsMaterialKind(int32_t kind)
{
    return GetBaseKind(kind) >= BoundKind::MaterialFloat;
}
constexpr bool IsTransformKind(int32_t kind)
{
    return kind == static_cast<int32_t>(BoundKind::Rotation) || kind == static_cast<int32_t>(BoundKind::Position) ||
           kind == static_cast<int32_t>(BoundKind::Scale);
}

/// One target that the curves of an animation's states drive.
struct BoundCurve {
    void* target = nullptr; ///< The memory written; for the material kinds the index of a `BoundMaterial`.
    int32_t kind = 0;
    uint32_t stateMask = 0; ///< Bit i: active state i has a curve for this target.
    Object* targetObject = nullptr;
};

/// One material slot of one renderer that curves animate.
struct BoundMaterial {
    int32_t slot = 0;
    Renderer* renderer = nullptr;
};

/// Where one property of one component lies, as a curve binds to it.
struct BoundTarget {
    void* target = nullptr;
    int32_t kind = 0;
    Object* targetObject = nullptr;
};

/// The ELF hash of a text.
uint32_t ElfHash(std::string_view text);
/// The hash of a binding key; never 0 or 1, which the table keeps for its empty and deleted places.
int32_t ComputeBindingHash(std::string_view path, int32_t classID, std::string_view attribute);

/// The identity of a curve target. The texts are borrowed from the clips for the length of one binding.
struct CurveBindingKey {
    std::string_view path;
    int32_t classID = 0;
    std::string_view attribute;
    MonoScript* script = nullptr;
    int32_t hash = 0;

    bool operator==(const CurveBindingKey& other) const
    {
        return hash == other.hash && classID == other.classID && path == other.path && attribute == other.attribute &&
               script == other.script;
    }
};

/// From the curve targets of one binding to their bound-curve indices: open addressing, made afresh by each binding.
class CurveBindingTable {
public:
    static constexpr int32_t kEmptyHash = 0, kDeletedHash = 1;

    CurveBindingTable();

    /// The index of the key, which is added with the next index when it is new.
    int32_t Insert(const CurveBindingKey& key);
    /// -1 when absent.
    int32_t Find(const CurveBindingKey& key) const;
    void Erase(const CurveBindingKey& key);
    int32_t GetKeyCount() const { return m_NextIndex; }

    struct Entry {
        CurveBindingKey key;
        int32_t index = -1;
    };
    /// The places in use, in no order.
    template <class Function> void ForEach(Function function)
    {
        for (Entry& entry : m_Entries) {
            if (entry.key.hash != kEmptyHash && entry.key.hash != kDeletedHash)
                function(entry);
        }
    }

private:
    size_t FindPlace(const CurveBindingKey& key) const;
    void Grow();

    std::vector<Entry> m_Entries;
    size_t m_Used = 0;
    int32_t m_NextIndex = 0;
};

/// Finds the targets of curve keys under a root transform, with a type tree for each class that it builds once.
/// Main thread only.
class AnimationBinder {
public:
    /// Binds every key of the table; keys that do not bind are erased and the rest renumbered in order. The animated
    /// transforms are the top-most that rotation, position and scale curves reach, and the parts what those animate.
    static void BindCurves(CurveBindingTable& table, Transform& root, std::vector<BoundCurve>& curves,
                           std::vector<BoundMaterial>& materials, std::vector<Transform*>& animatedTransforms,
                           uint32_t& animatedParts);
    static std::optional<BoundTarget> BindCurve(const CurveBindingKey& key, Transform& root);
    static std::optional<BoundTarget> BindProperty(int32_t classID, Component& component, std::string_view attribute);

    /// Forgets the cached type trees, at exit.
    static void ClearCache();
};

} // namespace Vorna
