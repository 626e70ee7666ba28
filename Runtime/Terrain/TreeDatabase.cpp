/*
 * Prepares a terrain's tree prototypes for drawing and carries edits of its tree list back to the
 * detail database. Each Prototype takes mesh, size and colours from a prefab and owns two private
 * copies of every material, which it destroys with itself. AddTree and RemoveTrees both change a
 * copy of the stored list and hand it to StoreInstances, which writes, validates and reads it
 * back. The constructor fills nothing, so the two refresh methods must run before instances or
 * prototypes can be used.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vorna {

namespace {

/// How much wider than its widest reach a tree is drawn, so that its leaves are not cut at the strip's edges.
constexpr float kTreeWidthPerReach = 1.9f;

void LogTreeProblem(std::string_view message, const GameObject* prefab)
{
    LogMessage(message, LogMode::Log, prefab);
}

void DestroyOwned(std::vector<PPtr<Material>>& copies)
{
    for (const PPtr<Material>& copy : copies)
        if (Material* material = copy.GetIfLoaded())
            DestroyObject(material);
    // With the handles dropped, a second call finds nothing left to destroy.
    copies.clear();
}

// The slot holds the only handle kept here to the old copy, so that copy is destroyed before the
// slot is overwritten. Working on copies leaves the prefab's own materials unchanged.
void ReplaceCopy(PPtr<Material>& slot, const Material& source)
{
    if (Material* previous = slot.GetIfLoaded())
        DestroyObject(previous);
    slot = Material::CreateMaterialCopy(source, HideFlags::HideAndDontSave);
}

} // namespace

// Prototype ----------------------------------------------------------------------------------------------------------

TreeDatabase::Prototype::~Prototype()
{
    DestroyMaterials();
}

// The lists are still empty at this point, so the assignment has no materials to destroy.
TreeDatabase::Prototype::Prototype(Prototype&& other) noexcept
{
    *this = std::move(other);
}

TreeDatabase::Prototype& TreeDatabase::Prototype::operator=(Prototype&& other) noexcept
{
    // Without this check, moving an object onto itself would destroy the very materials it is
    // meant to keep.
    if (this == &other)
        return *this;
    // Overwriting the lists first would lose the handles to the copies owned so far.
    DestroyMaterials();
    prefab = other.prefab;
    mesh = other.mesh;
    halfOverCutoff = std::move(other.halfOverCutoff);
    materials = std::move(other.materials);
    materialColors = std::move(other.materialColors);
    imposterMaterials = std::move(other.imposterMaterials);
    treeHeight = other.treeHeight;
    treeWidth = other.treeWidth;
    treeAspectRatio = other.treeAspectRatio;
    bounds = other.bounds;
    bendFactor = other.bendFactor;
    // The standard leaves a moved-from vector in an unspecified state. Clearing makes sure that
    // the destructor of `other` destroys none of the materials that now belong here.
    other.materials.clear();
    other.imposterMaterials.clear();
    return *this;
}

void TreeDatabase::Prototype::DestroyMaterials()
{
    DestroyOwned(materials);
    DestroyOwned(imposterMaterials);
}

// Expects a fresh prototype, as an early return leaves the remaining fields as they were. The
// result can therefore have a prefab without a mesh, or a mesh without materials, and users have
// to allow for both.
void TreeDatabase::Prototype::Set(const TreePrototype& source, float bend)
{
    prefab = source.prefab;
    GameObject* object = prefab;
    if (!object) {
        LogTreeProblem("A tree couldn't be loaded because the prefab is missing", nullptr);
        return;
    }

    const auto* filter = object->QueryComponent<MeshFilter>();
    const auto* renderer = object->QueryComponent<Renderer>();
    Mesh* sharedMesh = filter ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    if (!renderer || !sharedMesh) {
        LogTreeProblem("The tree " + object->GetName() +
                           " couldn't be instanced because the prefab contains no valid mesh renderer",
                       object);
        return;
    }
    mesh = sharedMesh;

    const std::span<const PPtr<Material>> sources = renderer->GetMaterials();
    // Checked before the lists are sized, so one missing material leaves all four empty rather
    // than partly filled.
    if (std::ranges::any_of(sources, [](const PPtr<Material>& material) { return material.IsNull(); })) {
        LogTreeProblem(
            "The tree " + object->GetName() + " couldn't be instanced because one of the materials is missing", object);
        return;
    }

    const size_t count = sources.size();
    // The four lists run parallel, one entry per material of the renderer. They need their full
    // size before SetMaterial, which ignores an index outside them.
    halfOverCutoff.assign(count, 1);
    materials.assign(count, nullptr);
    materialColors.assign(count, ColorRGBA(1, 1, 1, 1));
    imposterMaterials.assign(count, nullptr);
    for (size_t i = 0; i < count; ++i) {
        // A false result only brings a log message; the loop goes on and the prototype stays in
        // use.
        if (!SetMaterial(static_cast<int32_t>(i), sources[i]))
            LogTreeProblem("The tree " + object->GetName() +
                               " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not "
                               "work correctly.",
                           object);
    }

    bounds = sharedMesh->GetBounds();
    const Vector3f min = bounds.GetMin();
    const Vector3f max = bounds.GetMax();
    // Height counts from the pivot, not from the bottom of the box: a mesh from y -1 to 9.5 is 9.5
    // high.
    treeHeight = max.y;
    // The widest reach on either side of the pivot counts, not the width of the box. With x from
    // -3 to 2 and z from -1 to 4 the reach is 4 and the width 7.6; at a height of 9.5 the aspect
    // is 0.8.
    const float reach = std::max({std::abs(max.x), std::abs(min.x), std::abs(max.z), std::abs(min.z)});
    treeWidth = reach * kTreeWidthPerReach;
    // A mesh that does not rise above its pivot has no usable aspect; a negative, infinite or NaN one would break
    // the billboards' width and the imposter's strips.
    treeAspectRatio = treeHeight > 0 ? treeWidth / treeHeight : 0;
    if (!std::isfinite(treeAspectRatio))
        treeAspectRatio = 0;
    bendFactor = bend;
}

bool TreeDatabase::Prototype::SetMaterial(int32_t index, Material* material)
{
    // True here means there was nothing to do. False is kept for a material whose shader names no
    // billboard shader.
    if (index < 0 || static_cast<size_t>(index) >= materials.size() || !material)
        return true;
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kCutoff("_Cutoff");

    materialColors[index] = material->HasProperty(kColor) ? material->GetColor(kColor) : ColorRGBA(1, 1, 1, 1);
    // Alpha multiplied by this factor meets the cutoff at 0.5 whatever the material's own value: a
    // cutoff of 0.25 gives 2, and 0.25 * 2 = 0.5.
    halfOverCutoff[index] = material->HasProperty(kCutoff) ? 0.5f / material->GetFloat(kCutoff) : 1.0f;
    ReplaceCopy(materials[index], *material);
    ReplaceCopy(imposterMaterials[index], *material);

    Material& imposter = *imposterMaterials[index].GetIfLoaded();
    // The tag is read before SetShader replaces the shader that supplies it.
    const std::string billboardShader = imposter.GetTag("BillboardShader", false, "");
    // The imposter copy stays in its slot with the source's shader.
    if (billboardShader.empty())
        return false;
    imposter.SetShader(GetScriptMapper().FindShader(billboardShader));
    return true;
}

// Database -----------------------------------------------------------------------------------------------------------

TreeDatabase::TreeDatabase(TerrainData& owner) : m_Owner(owner)
{
    // Both stored lists are empty while the terrain data is being made, perhaps on the loader thread: loading fills
    // them and the after-load step refreshes this view, on the main thread.
}

void TreeDatabase::RefreshTreeInstances()
{
    m_Instances = m_Owner.GetDetailDatabase().GetTreeInstances();
}

void TreeDatabase::RefreshTreePrototypes()
{
    // Clearing destroys the old prototypes and their materials, so that resize makes fresh ones,
    // as Set expects.
    m_Prototypes.clear();
    const std::vector<TreePrototype>& stored = m_Owner.GetDetailDatabase().GetTreePrototypes();
    // There is one entry per stored prototype, even for one that fails to load, so that a tree's
    // `index` still points at the right entry.
    m_Prototypes.resize(stored.size());
    for (size_t i = 0; i < stored.size(); ++i)
        m_Prototypes[i].Set(stored[i], stored[i].bendFactor);
}

void TreeDatabase::StoreInstances(std::vector<TreeInstance> trees)
{
    DetailDatabase& details = m_Owner.GetDetailDatabase();
    details.EditTreeInstances() = std::move(trees);
    details.ValidateTreeInstancesAndNotify();
    // Read back rather than kept from `trees`, so that this list matches what is stored once
    // validation has run.
    m_Instances = details.GetTreeInstances();
}

void TreeDatabase::AddTree(const TreeInstance& tree)
{
    // Start from the stored list, not this copy, so that what changed there since the last refresh stays.
    std::vector<TreeInstance> trees = m_Owner.GetDetailDatabase().GetTreeInstances();
    TreeInstance& added = trees.emplace_back(tree);
    const Heightmap& heightmap = m_Owner.GetHeightmap();
    const float terrainHeight = heightmap.GetSize().y;
    const float ground = heightmap.GetInterpolatedHeight(added.position.x, added.position.z);
    // Heights are stored as a fraction of the terrain's: ground at 50 on a terrain 200 high gives
    // 0.25. The caller's own y is overwritten, and a flat terrain gets 0 instead of a division by
    // zero.
    added.position.y = terrainHeight != 0 ? ground / terrainHeight : 0;
    StoreInstances(std::move(trees));
}

int32_t TreeDatabase::RemoveTrees(Vector2f position, float radius, int32_t prototypeIndex)
{
    std::vector<TreeInstance> trees = m_Owner.GetDetailDatabase().GetTreeInstances();
    const float radiusSquared = radius * radius;
    const auto removed = std::erase_if(trees, [&](const TreeInstance& tree) {
        // A prototypeIndex of -1 matches trees of every prototype.
        if (prototypeIndex != -1 && tree.index != prototypeIndex)
            return false;
        const float dx = tree.position.x - position.x;
        // `position` is a point on the ground, so its y is compared with the tree's z. Both it and
        // `radius` are in terrain units of 0..1: on a terrain 1000 by 500, a radius of 0.01
        // reaches 10 in x but 5 in z.
        const float dz = tree.position.z - position.y;
        return dx * dx + dz * dz <= radiusSquared;
    });
    // If nothing matched, the list is not stored again and nobody is notified.
    if (removed == 0)
        return 0;
    StoreInstances(std::move(trees));
    return static_cast<int32_t>(removed);
}

} // namespace Vorna
