/*
 * Connects the terrain classes of scripts to the native terrain data, collider and renderers. A
 * call on TerrainData is routed to one of its four databases, after rectangles, indices and arrays
 * have been checked where an adapter here does so. Arrays of numbers are read and written in place
 * in managed memory, whereas prototypes and trees are copied field by field in both directions.
 * The three renderers are native objects held by a managed handle, so their create and dispose
 * functions also settle ownership and what a second disposal does.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Export/Frame/CheckRange.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/TerrainRecords.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <array>
#include <limits>
#include <span>

// Terrain data, its collider and its renderer. Rectangles and indices from scripts are checked here, before anything
// changes; the prototypes cross as managed classes, converted field by field.

namespace Vorna {

namespace {

/// The new object, and its fields to fill.
template <class Script> std::pair<MonoObject*, Script&> NewScriptObject(MonoClass* managedClass)
{
    // Without a class no object is requested, so a missing class and a failed allocation both end
    // in the same exception below.
    MonoObject* object = managedClass ? mono_object_new(mono_domain_get(), managedClass) : nullptr;
    if (!object)
        RaiseNullException();
    // The second half of the pair is a reference into the object's own memory: what a caller
    // assigns through it lands directly in the managed object.
    return {object, GetMonoObjectData<Script>(*object)};
}

// This is where a null element of a prototype array turns into the exception. The reference points
// into the managed object, and the callers copy the fields out of it at once.
template <class Script> const Script& ReadScriptObject(MonoObject* wire)
{
    if (!wire)
        RaiseNullException();
    return GetMonoObjectData<Script>(*wire);
}

// A null wrapper becomes instance ID 0, the null reference. A prototype may therefore have no
// texture or prefab, while a null prototype is refused by ReadScriptObject.
template <class T> PPtr<T> ToReference(const ObjectWrapper* wrapper)
{
    return PPtr<T>(wrapper ? wrapper->instanceID : 0);
}

// The reverse of ToReference: the reference is resolved to its object first, and that object's
// script counterpart is what the managed field stores.
template <class T> ObjectWrapper* ToWrapper(PPtr<T> reference)
{
    return static_cast<ObjectWrapper*>(ObjectToScriptObject(reference.Get()));
}

/// Each managed prototype class and its native counterpart.
template <class T> struct PrototypeConversion;

// FromScript and ToScript must cover the same fields. Scripts usually read the array, change an
// element and assign the array back, so a field missing from either direction would lose its value
// on the way.
template <> struct PrototypeConversion<SplatPrototype> {
    static MonoClass* GetClass() { return GetCommonScriptingClasses().splatPrototype; }
    static SplatPrototype FromScript(MonoObject* wire)
    {
        const auto& script = ReadScriptObject<ScriptSplatPrototype>(wire);
        return {.texture = ToReference<Texture2D>(script.texture), .tileSize = script.tileSize};
    }
    static MonoObject* ToScript(const SplatPrototype& splat)
    {
        // The name script binds to the reference in the returned pair, not to a copy, so the
        // assignments below fill the object that is returned.
        auto [object, script] = NewScriptObject<ScriptSplatPrototype>(GetClass());
        script.texture = ToWrapper(splat.texture);
        script.tileSize = splat.tileSize;
        return object;
    }
};

template <> struct PrototypeConversion<TreePrototype> {
    static MonoClass* GetClass() { return GetCommonScriptingClasses().treePrototype; }
    static TreePrototype FromScript(MonoObject* wire)
    {
        const auto& script = ReadScriptObject<ScriptTreePrototype>(wire);
        // Any member of TreePrototype that is not named here takes its default value.
        return {.prefab = ToReference<GameObject>(script.prefab), .bendFactor = script.bendFactor};
    }
    static MonoObject* ToScript(const TreePrototype& tree)
    {
        auto [object, script] = NewScriptObject<ScriptTreePrototype>(GetClass());
        script.prefab = ToWrapper(tree.prefab);
        script.bendFactor = tree.bendFactor;
        return object;
    }
};

/// The stored fields only: the geometry that the prototypes' refresh extracts starts empty.
template <> struct PrototypeConversion<DetailPrototype> {
    static MonoClass* GetClass() { return GetCommonScriptingClasses().detailPrototype; }
    static DetailPrototype FromScript(MonoObject* wire)
    {
        const auto& script = ReadScriptObject<ScriptDetailPrototype>(wire);
        // The object starts from its default constructor and only then receives the script's
        // values, so whatever is not assigned below keeps its default.
        DetailPrototype detail;
        detail.prototype = ToReference<GameObject>(script.prototype);
        detail.prototypeTexture = ToReference<Texture2D>(script.prototypeTexture);
        detail.healthyColor = script.healthyColor;
        detail.dryColor = script.dryColor;
        detail.minWidth = script.minWidth;
        detail.maxWidth = script.maxWidth;
        detail.minHeight = script.minHeight;
        detail.maxHeight = script.maxHeight;
        detail.noiseSpread = script.noiseSpread;
        detail.bendFactor = script.bendFactor;
        detail.lightmapFactor = script.lightmapFactor;
        detail.grayscaleLighting = script.grayscaleLighting;
        // The managed class holds the mode as an integer. The cast keeps its number, and ToScript
        // casts it back the same way.
        detail.renderMode = static_cast<DetailPrototype::RenderMode>(script.renderMode);
        detail.usePrototypeMesh = script.usePrototypeMesh;
        return detail;
    }
    static MonoObject* ToScript(const DetailPrototype& detail)
    {
        auto [object, script] = NewScriptObject<ScriptDetailPrototype>(GetClass());
        script.prototype = ToWrapper(detail.prototype);
        script.prototypeTexture = ToWrapper(detail.prototypeTexture);
        script.healthyColor = detail.healthyColor;
        script.dryColor = detail.dryColor;
        script.minWidth = detail.minWidth;
        script.maxWidth = detail.maxWidth;
        script.minHeight = detail.minHeight;
        script.maxHeight = detail.maxHeight;
        script.noiseSpread = detail.noiseSpread;
        script.bendFactor = detail.bendFactor;
        script.lightmapFactor = detail.lightmapFactor;
        script.grayscaleLighting = detail.grayscaleLighting;
        script.renderMode = static_cast<int32_t>(detail.renderMode);
        script.usePrototypeMesh = detail.usePrototypeMesh;
        return object;
    }
};

/// A new managed object for every prototype.
template <class T> MonoArray* ToScriptPrototypes(const std::vector<T>& prototypes)
{
    // NewScriptObject checks the class too, but it does not run for an empty list, and the array
    // itself needs the class in any case.
    MonoClass* managedClass = PrototypeConversion<T>::GetClass();
    if (!managedClass)
        RaiseNullException();
    MonoArray* array = CreateMonoArray(prototypes.size(), managedClass);
    // The array was created with exactly one slot for each prototype, so the output cannot run
    // past its end. Order is kept: element i of the array describes prototype i, which matters
    // because trees refer to their prototypes by index.
    std::ranges::transform(prototypes, GetMonoArrayElements<MonoObject*>(array).begin(),
                           &PrototypeConversion<T>::ToScript);
    return array;
}

/// Null, as the array or as one of its elements, is the null-reference exception.
template <class T> std::vector<T> FromScriptPrototypes(MonoArray* array)
{
    if (!array)
        RaiseNullException();
    std::vector<T> prototypes;
    // The complete native list is built before the callers hand it to a database. For an array of
    // A, null and C the exception comes at the second element, and the stored prototypes are still
    // the old ones.
    prototypes.reserve(GetMonoArrayLength(array));
    for (MonoObject* element : GetMonoArrayElements<MonoObject*>(array))
        prototypes.push_back(PrototypeConversion<T>::FromScript(element));
    return prototypes;
}

/// The element count of a rectangle whose sides are known not to be negative.
size_t GetArea(int32_t width, int32_t height, int32_t layers = 1)
{
    // The first factor is widened to size_t, so the whole product is computed in that type. With a
    // 64-bit size_t, sides of 70000 by 70000 give 4900000000, which 32-bit arithmetic would wrap.
    // A negative side would turn into a huge unsigned number, hence the callers' checks
    // beforehand.
    return size_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) * static_cast<uint32_t>(layers);
}

/// A side of a rectangle that is read into a new array: no larger than the map it reads, so that the array stays
/// within reason.
int32_t CheckSize(int32_t size, int32_t mapSize, const char* what)
{
    // A negative map size is raised to 0, so that the upper limit never falls below the lower one.
    // For a map of 512, the sizes 0 to 512 pass and 513 does not. The callers here use the
    // function for its exception and ignore the result.
    return CheckRange(size, 0, std::max(mapSize, 0), what);
}

/// An array given with a rectangle must cover it.
void CheckCovers(MonoArray* array, size_t area)
{
    if (!array)
        RaiseNullException();
    // Only the total number of elements is compared, and a larger array is accepted. A rectangle
    // of 3 by 2 needs 6 values: an array of 5 raises the exception, while one of 8 passes.
    if (GetMonoArrayLength(array) < area)
        RaiseSystemException("ArgumentException", "The array holds %zu values, fewer than its rectangle's %zu.",
                             static_cast<size_t>(GetMonoArrayLength(array)), area);
}

// The element class for new arrays of heights and alphamap weights. It has to agree with the float
// type through which their elements are then filled.
MonoClass* GetFloatClass()
{
    return GetCommonScriptingClasses().float32;
}

// The same for detail layers, whose elements are filled as int32_t.
MonoClass* GetIntClass()
{
    return GetCommonScriptingClasses().int32;
}

// TerrainData --------------------------------------------------------------------------------------------------------

TerrainData* CreateTerrainData()
{
    TerrainData& data = *CreateObject<TerrainData>();
    // The heightmap goes through its own resolution setter, the one behind the heightmapResolution
    // property, before a script can see the object.
    data.GetHeightmap().SetResolution(0);
    return &data;
}

// This and the next three functions exist for the Through aliases in BindTerrain: they let a
// member of a database be bound as if it were a member of TerrainData.
Heightmap& GetHeightmap(TerrainData& self)
{
    return self.GetHeightmap();
}

SplatDatabase& GetSplats(TerrainData& self)
{
    return self.GetSplatDatabase();
}

DetailDatabase& GetDetails(TerrainData& self)
{
    return self.GetDetailDatabase();
}

// The tree database is reached directly only for some members. The lists of tree instances and
// tree prototypes that scripts read and assign live in the detail database, and RefreshTrees
// brings this one into line with them.
TreeDatabase& GetTrees(TerrainData& self)
{
    return self.GetTreeDatabase();
}

constexpr const char* kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";

// Every read or write of a rectangle of heights passes here first. Neither GetHeights nor
// SetHeights limits the rectangle in another way, so this check also bounds the size of the array
// that GetHeights allocates.
void CheckHeightRectangle(const Heightmap& heightmap, int32_t xBase, int32_t yBase, int32_t width, int32_t height)
{
    if (!heightmap.ContainsRectangle(xBase, yBase, width, height))
        RaiseMonoException("%s", kHeightsOutOfBounds);
}

MonoArray* GetHeights(TerrainData& self, int32_t xBase, int32_t yBase, int32_t width, int32_t height)
{
    const Heightmap& heightmap = self.GetHeightmap();
    CheckHeightRectangle(heightmap, xBase, yBase, width, height);
    // Rows come first: a rectangle of width 3 and height 2 becomes a float[2,3], which a script
    // indexes as [y, x]. Swapping the two would keep the element count but scramble any rectangle
    // that is not square.
    MonoArray* heights = CreateMonoArray2D(height, width, GetFloatClass());
    // The heightmap writes straight into the managed array's elements, so no native copy is made
    // in between.
    heightmap.GetHeights(xBase, yBase, width, height, GetMonoArrayElements<float>(heights));
    return heights;
}

void SetHeights(TerrainData& self, int32_t xBase, int32_t yBase, int32_t width, int32_t height, MonoArray* heights,
                bool delayLod)
{
    // Both bound forms of SetHeights end here and differ only in delayLod.
    Heightmap& heightmap = self.GetHeightmap();
    CheckHeightRectangle(heightmap, xBase, yBase, width, height);
    // The area is meaningful only once the rectangle has been accepted, so this check has to come
    // second. Both checks come before the write, so a refused call leaves the heights as they
    // were.
    CheckCovers(heights, GetArea(width, height));
    heightmap.SetHeights(xBase, yBase, width, height, GetMonoArrayElements<const float>(heights), delayLod);
}

std::vector<int32_t> ComputeDelayedLod(TerrainData& self)
{
    std::vector<int32_t> computed;
    // The heightmap reports its results by filling this vector, which starts out empty.
    self.GetHeightmap().ComputeDelayedLod(computed);
    return computed;
}

/// A patch of the quadtree: level 0..L, and x and y within the level's side of 2^(L - level).
void CheckPatch(const Heightmap& heightmap, int32_t x, int32_t y, int32_t level)
{
    // Each level up halves the number of patches along a side. With 4 levels, level 0 has x and y
    // from 0 to 7, level 1 from 0 to 3, and level 4 has the single patch 0, 0.
    const int32_t levels = heightmap.GetLevels();
    CheckRange(level, 0, levels, "patch level");
    // The level must be checked before this line: a level above the maximum would make the shift
    // count negative, which is undefined in C++.
    const int32_t last = (1 << (levels - level)) - 1;
    CheckRange(x, 0, last, "patch x");
    CheckRange(y, 0, last, "patch y");
}

float GetMaximumHeightError(TerrainData& self, int32_t x, int32_t y, int32_t level)
{
    // The indices go to the heightmap as given, so they are checked here first; GetPatchBounds
    // does the same.
    CheckPatch(self.GetHeightmap(), x, y, level);
    return self.GetHeightmap().GetMaximumHeightError(x, y, level);
}

AABB GetPatchBounds(TerrainData& self, int32_t x, int32_t y, int32_t level)
{
    CheckPatch(self.GetHeightmap(), x, y, level);
    return self.GetHeightmap().GetPatchBounds(x, y, level);
}

void CheckDetailPatch(const DetailDatabase& details, int32_t x, int32_t y)
{
    // The patch count is that of one side, and it holds for both axes. With 16 patches along a
    // side, the valid indices are 0 to 15.
    CheckRange(x, 0, details.GetPatchCount() - 1, "detail patch x");
    CheckRange(y, 0, details.GetPatchCount() - 1, "detail patch y");
}

bool IsPatchEmpty(TerrainData& self, int32_t x, int32_t y)
{
    CheckDetailPatch(self.GetDetailDatabase(), x, y);
    return self.GetDetailDatabase().IsPatchEmpty(x, y);
}

bool IsPatchDirty(TerrainData& self, int32_t x, int32_t y)
{
    CheckDetailPatch(self.GetDetailDatabase(), x, y);
    return self.GetDetailDatabase().IsPatchDirty(x, y);
}

MonoArray* GetDetailPrototypes(TerrainData& self)
{
    // Scripts get new objects, so changing one has no effect on the terrain until the array is
    // assigned back.
    return ToScriptPrototypes(self.GetDetailDatabase().GetDetailPrototypes());
}

void SetDetailPrototypes(TerrainData& self, MonoArray* prototypes)
{
    // The conversion finishes before the setter is entered, so an exception over a null element
    // leaves the database unchanged.
    self.GetDetailDatabase().SetDetailPrototypes(FromScriptPrototypes<DetailPrototype>(prototypes));
}

/// The count first, then the layers.
std::vector<int32_t> GetSupportedLayers(TerrainData& self, int32_t xBase, int32_t yBase, int32_t width, int32_t height)
{
    const DetailDatabase& details = self.GetDetailDatabase();
    // With the largest int32_t as upper limit, these two checks refuse negative sides only.
    // Nothing is allocated from the sides here, so they need no tighter limit.
    CheckRange(width, 0, std::numeric_limits<int32_t>::max(), "width");
    CheckRange(height, 0, std::numeric_limits<int32_t>::max(), "height");
    // The first call passes an empty span and is made for its returned count; the second fills the
    // vector. If 3 layers are found, the vector starts as three zeros that the second call
    // overwrites, so both calls must use the same rectangle. The parentheses matter: braces would
    // make a vector with the count as its single element.
    std::vector<int32_t> layers(details.GetSupportedLayers(xBase, yBase, width, height, {}));
    details.GetSupportedLayers(xBase, yBase, width, height, layers);
    return layers;
}

MonoArray* GetDetailLayer(TerrainData& self, int32_t xBase, int32_t yBase, int32_t width, int32_t height, int32_t layer)
{
    const DetailDatabase& details = self.GetDetailDatabase();
    // The sides decide how large the new array is, so they are held to the detail resolution
    // before the allocation.
    CheckSize(width, details.GetResolution(), "width");
    CheckSize(height, details.GetResolution(), "height");
    // As with heights, the row dimension comes first, so scripts index the result as [y, x].
    MonoArray* map = CreateMonoArray2D(height, width, GetIntClass());
    details.GetLayer(xBase, yBase, width, height, layer, GetMonoArrayElements<int32_t>(map));
    return map;
}

void SetDetailLayer(TerrainData& self, int32_t xBase, int32_t yBase, int32_t width, int32_t height, int32_t layer,
                    MonoArray* map)
{
    // Negative sides must be refused before GetArea converts them to unsigned. No limit by the
    // map's resolution is needed as in GetDetailLayer, because the script already holds the array
    // and CheckCovers ties the rectangle to its length: 1000 by 1000 needs a million values.
    CheckRange(width, 0, std::numeric_limits<int32_t>::max(), "width");
    CheckRange(height, 0, std::numeric_limits<int32_t>::max(), "height");
    CheckCovers(map, GetArea(width, height));
    self.GetDetailDatabase().SetLayer(xBase, yBase, width, height, layer, GetMonoArrayElements<const int32_t>(map));
}

ScriptTreeInstance ToScriptTree(const TreeInstance& tree)
{
    // These values are matched by position, so their sequence must follow the declaration of
    // ScriptTreeInstance. Exchanging two members of the same type, such as the two scales, would
    // still compile.
    return {tree.position,      tree.widthScale, tree.heightScale,      tree.color,
            tree.lightmapColor, tree.index,      tree.temporaryDistance};
}

TreeInstance FromScriptTree(const ScriptTreeInstance& tree)
{
    // Here the members are matched by name. The two functions must carry the same fields, or a
    // tree that a script reads and assigns back would lose data.
    return {.position = tree.position,
            .widthScale = tree.widthScale,
            .heightScale = tree.heightScale,
            .color = tree.color,
            .lightmapColor = tree.lightmapColor,
            .index = tree.index,
            .temporaryDistance = tree.temporaryDistance};
}

/// A script that replaces either stored list finds both lists of the tree database in step with it.
void RefreshTrees(TerrainData& self)
{
    TreeDatabase& trees = self.GetTreeDatabase();
    // Both lists are refreshed even though a caller has replaced only one of them, because
    // instances refer to prototypes by index.
    trees.RefreshTreeInstances();
    trees.RefreshTreePrototypes();
}

std::vector<ScriptTreeInstance> GetTreeInstances(TerrainData& self)
{
    std::vector<ScriptTreeInstance> trees;
    // The list is read from the detail database, the same place that SetTreeInstances writes. The
    // result is a copy, so a script has to assign the array back for its edits to count.
    trees.reserve(self.GetDetailDatabase().GetTreeInstances().size());
    for (const TreeInstance& tree : self.GetDetailDatabase().GetTreeInstances())
        trees.push_back(ToScriptTree(tree));
    return trees;
}

void SetTreeInstances(TerrainData& self, std::optional<std::span<const ScriptTreeInstance>> trees)
{
    // An empty optional stands for a null array and is an error. An array of length 0 is something
    // else: it passes and removes every tree.
    if (!trees)
        RaiseNullException();
    DetailDatabase& details = self.GetDetailDatabase();
    // This is the stored list itself, not a copy, and it is rewritten in place. The null check
    // therefore has to come before clear(), or a refused call would already have lost the trees.
    std::vector<TreeInstance>& stored = details.EditTreeInstances();
    stored.clear();
    stored.reserve(trees->size());
    for (const ScriptTreeInstance& tree : *trees)
        stored.push_back(FromScriptTree(tree));
    // Writing through the reference bypasses any check, so validation follows once the whole list
    // is in place, and those notified never see it half filled.
    details.ValidateTreeInstancesAndNotify();
    // This must come after the new list is stored and validated, since the tree database would
    // otherwise be refreshed from the old one.
    RefreshTrees(self);
}

MonoArray* GetTreePrototypes(TerrainData& self)
{
    return ToScriptPrototypes(self.GetDetailDatabase().GetTreePrototypes());
}

void SetTreePrototypes(TerrainData& self, MonoArray* prototypes)
{
    // As with the details, the whole array is converted first, so a null element raises the
    // exception before anything is replaced.
    self.GetDetailDatabase().SetTreePrototypes(FromScriptPrototypes<TreePrototype>(prototypes));
    RefreshTrees(self);
}

void AddTree(TerrainData& self, const ScriptTreeInstance& tree)
{
    // A single tree goes to the tree database itself, without the rewrite of the whole list that
    // SetTreeInstances performs.
    self.GetTreeDatabase().AddTree(FromScriptTree(tree));
}

/// A rectangle of the alphamaps: any place, since the textures clip it, but sides no larger than the map.
void CheckAlphamapSize(const SplatDatabase& splats, int32_t width, int32_t height)
{
    // The alphamap resolution applies to both axes. At a resolution of 512 a side of 512 passes
    // and 513 is refused, wherever the rectangle starts.
    CheckSize(width, splats.GetAlphamapResolution(), "width");
    CheckSize(height, splats.GetAlphamapResolution(), "height");
}

MonoArray* GetAlphamaps(TerrainData& self, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const SplatDatabase& splats = self.GetSplatDatabase();
    CheckAlphamapSize(splats, width, height);
    // The layer is the last dimension, so all weights of one point lie side by side. In an array
    // of width 4 with 3 layers, row 1, column 2, layer 1 is element (1 * 4 + 2) * 3 + 1 = 19.
    MonoArray* map = CreateMonoArray3D(height, width, splats.GetDepth(), GetFloatClass());
    splats.GetAlphamaps(x, y, width, height, GetMonoArrayElements<float>(map));
    return map;
}

void SetAlphamaps(TerrainData& self, int32_t x, int32_t y, int32_t width, int32_t height, MonoArray* map)
{
    SplatDatabase& splats = self.GetSplatDatabase();
    CheckAlphamapSize(splats, width, height);
    // The depth multiplies the area because each point has one weight for every splat. A rectangle
    // of 2 by 2 with 3 splats needs exactly 12 values: 11 fail in CheckCovers, and 16, as from an
    // array made for 4 layers, fail in the comparison after it.
    const size_t area = GetArea(width, height, splats.GetDepth());
    CheckCovers(map, area);
    // The array's last dimension must be the splats, else its weights would land in the wrong layers.
    if (GetMonoArrayLength(map) != area)
        RaiseSystemException("ArgumentException", "The alphamaps need %d layers, one for each splat.",
                             splats.GetDepth());
    splats.SetAlphamaps(x, y, width, height, GetMonoArrayElements<const float>(map));
}

MonoArray* GetSplatPrototypes(TerrainData& self)
{
    return ToScriptPrototypes(self.GetSplatDatabase().GetSplatPrototypes());
}

void SetSplatPrototypes(TerrainData& self, MonoArray* splats)
{
    // The new splats are converted completely before the database sees them, under the same null
    // rules as the other prototypes.
    self.GetSplatDatabase().SetSplatPrototypes(FromScriptPrototypes<SplatPrototype>(splats));
}

Mesh* GenerateDetailMesh(TerrainData& self, int32_t patchX, int32_t patchY, const Vector3f& terrainSize,
                         bool useLightmap, int32_t renderMode)
{
    // A patch or mode that the database does not have gives no geometry, hence null.
    return self.GetDetailDatabase().GenerateDetailMesh(patchX, patchY, terrainSize, useLightmap,
                                                       static_cast<DetailPrototype::RenderMode>(renderMode));
}

/// The lights that grass and trees are lit by: the first 16 of the array, nulls included, which the renderers skip.
/// Kept on the stack, so that drawing them takes nothing from the heap.
class RendererLights {
public:
    explicit RendererLights(MonoArray* lights)
    {
        for (MonoObject* element : GetMonoArrayElements<MonoObject*>(lights)) {
            // The test comes before the store, so the index stays within the array. Given 17
            // lights, the loop stores 16 and leaves on reaching the last one.
            if (m_Count == m_Lights.size())
                break;
            // Each element is a script wrapper, or null, and is resolved through its instance ID.
            // A null still takes up a place and is counted, so positions match those in the
            // script's array.
            m_Lights[m_Count++] = ToReference<Light>(reinterpret_cast<ObjectWrapper*>(element)).Get();
        }
    }

    // The span points into this object and is valid only as long as it lives. RenderDetails and
    // RenderTrees build a temporary inside the call to Render, which lasts until that call
    // returns; keeping the span any longer would leave it dangling.
    std::span<Light* const> Get() const { return std::span(m_Lights).first(m_Count); }

private:
    // The lights are borrowed for the duration of one draw and are not owned.
    std::array<Light*, 16> m_Lights{};
    // Never above 16. The entries below it have been filled from the script's array, and Get
    // exposes no others.
    size_t m_Count = 0;
};

// DetailRenderer ------------------------------------------------------------------------------------------------------

std::unique_ptr<DetailRenderer> CreateDetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position)
{
    // The unique_ptr passes ownership to the managed handle, which keeps the renderer until one of
    // the functions below, or DeleteHandled, destroys it.
    return std::make_unique<DetailRenderer>(terrainData, position);
}

// The parameter is a reference to the handle's own pointer, so clearing it here is visible to
// later calls from the script.
void DisposeDetailRenderer(DetailRenderer*& self)
{
    // The handle is emptied before the renderer is torn down. A second Dispose therefore finds
    // null and does nothing, instead of deleting the same object twice.
    if (DetailRenderer* renderer = std::exchange(self, nullptr)) {
        renderer->Dispose();
        delete renderer;
    }
}

void RenderDetails(DetailRenderer& self, Camera& camera, MonoArray* lights, float detailDistance, bool useLightmap,
                   int32_t layer)
{
    // The temporary RendererLights lives until Render returns, which is as long as the span is
    // used.
    self.Render(camera, RendererLights(lights).Get(), detailDistance, useLightmap, layer);
}

// TerrainRenderer -----------------------------------------------------------------------------------------------------

std::unique_ptr<TerrainRenderer> CreateRenderer(PPtr<TerrainData> terrainData, const Vector3f& position)
{
    return std::make_unique<TerrainRenderer>(terrainData, position);
}

void DisposeRenderer(TerrainRenderer*& self)
{
    // No separate Dispose step is needed for this renderer. Deleting null is harmless in C++, so a
    // repeated call does nothing.
    delete std::exchange(self, nullptr);
}

// The unnamed last parameter is the one the binding calls reserved. Its value is ignored, but the
// parameter has to stay so that the function matches the bound signature.
void RenderStep1(TerrainRenderer& self, Camera& camera, int32_t lighting, int32_t finestLevel, float pixelError,
                 float baseMapDistance, int32_t)
{
    // The mode arrives as a plain integer and is checked before the cast makes it an enum value.
    // The highest valid number is one less than the count: with 3 modes, 0 to 2 pass.
    CheckRange(lighting, 0, kTerrainLightingModeCount - 1, "terrain lighting mode");
    self.RenderStep1(camera, static_cast<TerrainLightingMode>(lighting), finestLevel, pixelError, baseMapDistance);
}

// TreeRenderer --------------------------------------------------------------------------------------------------------

std::unique_ptr<TreeRenderer> CreateTreeRenderer(TerrainData& terrainData, const Vector3f& position)
{
    // Unlike the other two renderers, this one takes the terrain data as a reference, so the
    // address it passes on is never null.
    return std::make_unique<TreeRenderer>(&terrainData, position);
}

void CleanupTreeRenderer(TreeRenderer*& self)
{
    // A null handle is an error here, where the other two renderers let it pass. Since the last
    // line empties the handle, calling this twice raises the exception the second time.
    if (!self)
        RaiseNullException();
    // The renderer's own cleanup has to run while the object still exists, so it precedes the
    // delete.
    self->Cleanup();
    delete std::exchange(self, nullptr);
}

void RenderTrees(TreeRenderer& self, Camera& camera, MonoArray* lights, float billboardStart, float treeDistance,
                 float crossFadeLength, int32_t maximumMeshTrees, bool useLightmapColor, int32_t layer)
{
    // The lights follow the same rule as in RenderDetails: at most 16, held in a temporary that
    // outlives the call.
    self.Render(camera, RendererLights(lights).Get(), billboardStart, treeDistance, crossFadeLength, maximumMeshTrees,
                useLightmapColor, layer);
}

void InjectTree(TreeRenderer& self, const ScriptTreeInstance& tree)
{
    // The tree is converted as in AddTree but handed to this renderer alone; the terrain data is
    // not changed here.
    self.InjectTree(FromScriptTree(tree));
}

void BindTerrain(ScriptApi& api)
{
    api.Record<ColorRGBA32>("Color32").Fields(
        {{"r", &ColorRGBA32::r}, {"g", &ColorRGBA32::g}, {"b", &ColorRGBA32::b}, {"a", &ColorRGBA32::a}});
    // Each name is paired with a member of the native struct, so a member added to
    // ScriptTreeInstance needs an entry here and a place in both tree conversions.
    api.Record<ScriptTreeInstance>("TreeInstance")
        .Fields({
            {"position", &ScriptTreeInstance::position},
            {"widthScale", &ScriptTreeInstance::widthScale},
            {"heightScale", &ScriptTreeInstance::heightScale},
            {"color", &ScriptTreeInstance::color},
            {"lightmapColor", &ScriptTreeInstance::lightmapColor},
            {"index", &ScriptTreeInstance::index},
            {"temporaryDistance", &ScriptTreeInstance::temporaryDistance},
        });

    using Heights = Through<&GetHeightmap>;
    using Splats = Through<&GetSplats>;
    using Details = Through<&GetDetails>;
    using Trees = Through<&GetTrees>;

    // The signature strings spell out array types such as float[,] because the C++ side has just a
    // MonoArray pointer, which tells neither element type nor rank. Lambdas are used where a
    // member needs adapting: to pick one overload of GetHeight, to fix delayLod, or to drop the
    // unused object. Heightmap and detail resolution each have one setter, with the width and
    // height properties only for reading.
    api.Class("sealed class TerrainData : Object")
        .Members({
            Constructor<&CreateTerrainData>(".ctor()"),
            Method<&TerrainData::Init>("Init(alphamapResolution, detailResolution, baseMapResolution)"),
            Method<[](TerrainData& self, int32_t flags) { self.UpdateUsers(flags); }>("UpdateUsers(flags)"),
            Method<&TerrainData::AddUser>("AddUser(user)"),
            Method<&TerrainData::RemoveUser>("RemoveUser(user)"),
            Property<&TerrainData::GetLightmap, &TerrainData::SetLightmap>("lightmap"),

            // The heightmap.
            Heights::Property<&Heightmap::GetWidth, &Heightmap::SetResolution>("heightmapResolution"),
            Heights::Property<&Heightmap::GetWidth>("heightmapWidth"),
            Heights::Property<[](const Heightmap& self) { return self.GetHeight(); }>("heightmapHeight"),
            Heights::Property<&Heightmap::GetScale>("heightmapScale"),
            Heights::Property<&Heightmap::GetSize, &Heightmap::SetSize>("size"),
            Heights::Property<&Heightmap::GetLevels>("mipLevels"),
            Heights::Method<[](const Heightmap& self, int32_t x, int32_t y) { return self.GetHeight(x, y); }>(
                "GetHeight(x, y)"),
            Heights::Method<&Heightmap::GetInterpolatedHeight>("GetInterpolatedHeight(x, y)"),
            Heights::Method<&Heightmap::GetSteepness>("GetSteepness(x, y)"),
            Heights::Method<&Heightmap::GetInterpolatedNormal>("GetInterpolatedNormal(x, y)"),
            Method<&GetHeights>("float[,] GetHeights(xBase, yBase, width, height)"),
            Method<[](TerrainData& self, int32_t xBase, int32_t yBase, int32_t width, int32_t height,
                      MonoArray* heights) { SetHeights(self, xBase, yBase, width, height, heights, false); }>(
                "Internal_SetHeights(xBase, yBase, width, height, float[,] heights)"),
            Method<[](TerrainData& self, int32_t xBase, int32_t yBase, int32_t width, int32_t height,
                      MonoArray* heights) { SetHeights(self, xBase, yBase, width, height, heights, true); }>(
                "Internal_SetHeightsDelayLOD(xBase, yBase, width, height, float[,] heights)"),
            Method<&ComputeDelayedLod>("ComputeDelayedLod()"),
            Method<[](TerrainData&, int32_t size) { return Heightmap::GetAdjustedSize(size); }>(
                "internal GetAdjustedSize(size)"),
            Method<&GetMaximumHeightError>("GetMaximumHeightError(x, y, level)"),
            Method<&GetPatchBounds>("GetBounds(x, y, level)"),
            Heights::Method<&Heightmap::GetTotalPatchCount>("GetTotalPatchCount()"),

            // Details.
            Details::Property<&DetailDatabase::GetAtlasTexture>("plantAtlasTexture"),
            Details::Property<&DetailDatabase::GetWavingGrassStrength, &DetailDatabase::SetWavingGrassStrength>(
                "wavingGrassStrength"),
            Details::Property<&DetailDatabase::GetWavingGrassAmount, &DetailDatabase::SetWavingGrassAmount>(
                "wavingGrassAmount"),
            Details::Property<&DetailDatabase::GetWavingGrassSpeed, &DetailDatabase::SetWavingGrassSpeed>(
                "wavingGrassSpeed"),
            Details::Property<&DetailDatabase::GetWavingGrassTint, &DetailDatabase::SetWavingGrassTint>(
                "wavingGrassTint"),
            Details::Property<&DetailDatabase::GetResolution>("detailWidth"),
            Details::Property<&DetailDatabase::GetResolution>("detailHeight"),
            Details::Property<&DetailDatabase::GetResolution, &DetailDatabase::SetDetailResolution>("detailResolution"),
            Details::Property<&DetailDatabase::GetPatchCount>("patchCount"),
            Method<&IsPatchEmpty>("IsPatchEmpty(x, y)"),
            Method<&IsPatchDirty>("IsPatchDirty(x, y)"),
            Details::Method<&DetailDatabase::ResetDirtyDetails>("ResetDirtyDetails()"),
            Details::Method<&DetailDatabase::RefreshPrototypes>("RefreshPrototypes()"),
            Details::Method<&DetailDatabase::UpdateDetailPrototypesIfDirty>("UpdateDetailPrototypesIfDirty()"),
            Property<&GetDetailPrototypes, &SetDetailPrototypes>("DetailPrototype[] detailPrototypes"),
            Method<&GetSupportedLayers>("GetSupportedLayers(xBase, yBase, totalWidth, totalHeight)"),
            Method<&GetDetailLayer>("int[,] GetDetailLayer(xBase, yBase, width, height, layer)"),
            Method<&SetDetailLayer>("Internal_SetDetailLayer(xBase, yBase, totalWidth, totalHeight, layer, int[,] "
                                    "details)"),
            Method<&GenerateDetailMesh>("GenerateDetailMesh(patchX, patchY, size, useLightmap, renderMode)"),
            Details::Method<&DetailDatabase::RemoveTreePrototype>("RemoveTreePrototype(index)"),
            Details::Method<&DetailDatabase::RemoveDetailPrototype>("RemoveDetailPrototype(index)"),

            // Trees.
            Property<&GetTreeInstances, &SetTreeInstances>("treeInstances"),
            Property<&GetTreePrototypes, &SetTreePrototypes>("TreePrototype[] treePrototypes"),
            Method<&TerrainData::RecalculateTreePositions>("RecalculateTreePositions()"),
            Trees::Method<[](const TreeDatabase& self) { return !self.GetInstances().empty(); }>("HasTreeInstances()"),
            Trees::Method<&TreeDatabase::RefreshTreeInstances>("RefreshTreeInstances()"),
            Trees::Method<&TreeDatabase::RefreshTreePrototypes>("RefreshTreePrototypes()"),
            Method<&AddTree>("AddTree(tree)"),
            Trees::Method<&TreeDatabase::RemoveTrees>("RemoveTrees(position, radius, prototypeIndex)"),

            // Splats.
            Splats::Property<&SplatDatabase::GetDepth>("alphamapLayers"),
            Splats::Property<&SplatDatabase::GetAlphamapResolution, &SplatDatabase::SetAlphamapResolution>(
                "alphamapResolution"),
            Splats::Property<&SplatDatabase::GetAlphamapResolution>("alphamapWidth"),
            Splats::Property<&SplatDatabase::GetAlphamapResolution>("alphamapHeight"),
            Splats::Property<&SplatDatabase::GetBaseMapResolution, &SplatDatabase::SetBaseMapResolution>(
                "baseMapResolution"),
            Method<&GetAlphamaps>("float[,,] GetAlphamaps(x, y, width, height)"),
            Method<&SetAlphamaps>("Internal_SetAlphamaps(x, y, width, height, float[,,] map)"),
            Splats::Method<&SplatDatabase::GetAlphamapTexture>("GetAlphamapTexture(index)"),
            Splats::Property<&SplatDatabase::GetAlphaTextureCount>("alphamapTextureCount"),
            Splats::Method<&SplatDatabase::GetBaseMap>("GetBaseMap()"),
            Splats::Method<&SplatDatabase::RecalculateBaseMapIfDirty>("RecalculateBaseMapIfDirty()"),
            Splats::Method<&SplatDatabase::SetBaseMapDirty>("SetBaseMapDirty()"),
            Property<&GetSplatPrototypes, &SetSplatPrototypes>("SplatPrototype[] splatPrototypes"),
        });

    api.Class("sealed class TerrainCollider : Collider")
        .Members({
            Property<&TerrainCollider::GetTerrainData, &TerrainCollider::SetTerrainData>("terrainData"),
        });

    // For this class and TerrainRenderer, Dispose is the call for scripts, and the internal
    // Cleanup goes to DeleteHandled.
    api.Handle<DetailRenderer>("sealed class DetailRenderer")
        .Members({
            Constructor<&CreateDetailRenderer>(".ctor(terrainData, position)"),
            Method<&DisposeDetailRenderer>("Dispose()"),
            Method<&DeleteHandled<DetailRenderer>>("internal Cleanup()"),
            Method<&DetailRenderer::ReloadAllDetails>("ReloadAllDetails()"),
            Method<&DetailRenderer::ReloadDirtyDetails>("ReloadDirtyDetails()"),
            Method<&RenderDetails>("Render(camera, Light[] lights, detailDistance, useLightmap, layer)"),
        });

    // RenderStep1 is bound through the adapter for the sake of its mode check, while the other two
    // steps go directly to the renderer.
    api.Handle<TerrainRenderer>("sealed class TerrainRenderer")
        .Members({
            Constructor<&CreateRenderer>("Internal_Create(terrainData, position)"),
            Method<&DisposeRenderer>("Dispose()"),
            Method<&DeleteHandled<TerrainRenderer>>("internal Cleanup()"),
            Method<&TerrainRenderer::ReloadPrecomputedError>("ReloadPrecomputedError()"),
            Method<&TerrainRenderer::ReloadBounds>("ReloadBounds()"),
            Method<&TerrainRenderer::ReloadAll>("ReloadAll()"),
            Method<&RenderStep1>(
                "internal Internal_RenderStep1(camera, lighting, maximumLOD, pixelError, basemapDistance, reserved)"),
            Method<&TerrainRenderer::RenderStep2>("RenderStep2()"),
            Method<&TerrainRenderer::RenderStep3>("RenderStep3(camera, layer, fadeDistance, castShadows)"),
            Method<&TerrainRenderer::SetNeighbors>("SetNeighbors(left, top, right, bottom)"),
            Property<&TerrainRenderer::GetTerrainData, &TerrainRenderer::SetTerrainData>("terrainData"),
        });

    // The names differ from the other two handles: Cleanup is the public disposal, the one that
    // raises an exception on a null handle, and DeleteHandled is bound as Internal_Release.
    api.Handle<TreeRenderer>("sealed class TreeRenderer")
        .Members({
            Constructor<&CreateTreeRenderer>("Internal_Create(terrainData, position)"),
            Method<&CleanupTreeRenderer>("Cleanup()"),
            Method<&DeleteHandled<TreeRenderer>>("internal Internal_Release()"),
            Method<&TreeRenderer::ReloadTrees>("ReloadTrees()"),
            Method<&InjectTree>("InjectTree(tree)"),
            Method<&TreeRenderer::RemoveTrees>("RemoveTrees(position, radius, prototypeIndex)"),
            Method<&TreeRenderer::InvalidateImposters>("InvalidateImposters()"),
            Method<&RenderTrees>("Render(camera, Light[] lights, billboardStart, treeDistance, crossFadeLength, "
                                 "maximumMeshTrees, useLightmapColor, layer)"),
            Method<&TreeRenderer::RenderShadowCasters>(
                "RenderShadowCasters(camera, shadowDistance, maximumCasters, layer)"),
        });
}

// Constructing this object during static initialization hands BindTerrain over, and nothing else
// in the file calls that function. The unnamed namespace lets each bindings file have its own
// kGroup without a clash at link time.
const BindingGroup kGroup(BindTerrain);

} // namespace
} // namespace Vorna
