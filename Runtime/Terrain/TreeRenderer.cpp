/*
 * Chooses, for one camera pass, which trees of a terrain become meshes, cell billboards or single
 * billboards, and hands a renderer for each draw to that camera. A normal pass first settles the
 * imposter and the distances, then culls the cell tree into m_Culling, then sets up lights and
 * draws from those lists. The shadow pass reuses the same culling lists and the tree distance left
 * by the normal pass, but replaces the mesh trees. Cells are held by the root cell while the lists
 * point at them raw, so the lists must be emptied before the cells go. Prototype bounds and shapes
 * are parallel arrays indexed like the database's prototypes, and must be refreshed before a
 * placement is made from them.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "Runtime/BaseClasses/TimeManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <array>

namespace Vorna {

namespace {

constexpr const char* kBillboardShaderName = "Hidden/TerrainEngine/BillboardTree";
// The number of global direction vectors named in SetLightDirections; non-null lights past the
// fourth set none.
constexpr int32_t kMaxLightDirections = 4;
constexpr float kSoftVegetationCutoff = 0.7f;
constexpr float kHardVegetationCutoff = 0.525f;
// Only the first two materials of a prototype are drawn: bark and leaves.
constexpr int32_t kMaterialSweeps = 2;

// One prototype with materials is enough. An empty list gives false, which leaves a new renderer
// empty.
bool HasUsablePrototype(const TreeDatabase& database)
{
    const auto& prototypes = database.GetPrototypes();
    return std::any_of(prototypes.begin(), prototypes.end(), [](const auto& p) { return p.HasMaterials(); });
}

float GetVegetationCutoff()
{
    return GetQualitySettings().GetCurrent().softVegetation ? kSoftVegetationCutoff : kHardVegetationCutoff;
}

// The width scale serves both x and z, so a tree widens equally in both horizontal directions.
// Scales of 2 wide and 3 high give (2, 3, 2, 1).
Vector4f GetTreeScale(const TreeInstance& tree)
{
    return {tree.widthScale, tree.heightScale, tree.widthScale, 1};
}

// Without a transform the result is the identity, so a light or camera then counts as looking
// along +z.
Quaternionf GetRotation(const Component& component)
{
    const Transform* transform = component.QueryComponent<Transform>();
    return transform ? transform->GetRotation() : Quaternionf::kIdentity;
}

/// A leaf of trees that no split could separate may hold more than one mesh can: it shows the first that fit. They
/// stand at one spot, so the rest would only draw over them.
std::span<const TreeInstance> GetBillboardTrees(const TreeCell& cell)
{
    // Building and sorting a cell's mesh both take their trees from here. They must agree on the
    // count, or the sort could write indices for trees that have no vertices. The minimum also
    // keeps first() within the span.
    return std::span(cell.instances).first(std::min(cell.instances.size(), kMaxTreesPerBillboardMesh));
}

} // namespace

TreeRenderer::TreeRenderer(PPtr<TerrainData> terrainData, const Vector3f& terrainPosition)
{
    TerrainData* data = terrainData.GetIfLoaded();
    // Returning before m_TerrainData is set is what keeps the renderer empty: GetDatabase() then
    // yields null, and the calls that need the data return early.
    if (!data || !HasUsablePrototype(data->GetTreeDatabase()))
        return;
    TreeDatabase& database = data->GetTreeDatabase();
    m_TerrainData = terrainData;
    m_TerrainSize = data->GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    m_Imposter = std::make_unique<ImposterRenderTexture>(database);

    // A missing shader is logged but does not stop construction: cells and mesh trees are still
    // set up, and GetBillboardMaterial() returns null from then on.
    Shader* shader = GetScriptMapper().FindShader(kBillboardShaderName);
    if (!shader)
        LogMessage("Unable to find Hidden/TerrainEngine/BillboardTree shader", LogMode::Log);
    else
        m_BillboardMaterial = Material::CreateMaterial(*shader, HideFlags::HideAndDontSave);
    if (Material* material = GetBillboardMaterial())
        material->SetTexture(FastPropertyName("_MainTex"), m_Imposter->GetTexture());

    // Without trees the root cell stays null and both render calls return early, until a reload or
    // an injected tree builds it.
    if (!database.GetInstances().empty())
        RebuildCells(database);
}

TreeRenderer::~TreeRenderer()
{
    Cleanup();
}

Material* TreeRenderer::GetBillboardMaterial() const
{
    return m_BillboardMaterial.GetIfLoaded();
}

TreeDatabase* TreeRenderer::GetDatabase() const
{
    TerrainData* data = m_TerrainData.GetIfLoaded();
    return data ? &data->GetTreeDatabase() : nullptr;
}

void TreeRenderer::UpdatePrototypeShapes(const TreeDatabase& database)
{
    const auto& prototypes = database.GetPrototypes();
    const std::vector<Rectf>* areas = m_Imposter ? &m_Imposter->GetAreas() : nullptr;
    m_PrototypeBounds.resize(prototypes.size());
    m_Shapes.resize(prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i) {
        const TreeDatabase::Prototype& prototype = prototypes[i];
        m_PrototypeBounds[i] = prototype.bounds;
        TreeBillboardShape& shape = m_Shapes[i];
        shape = {prototype.treeWidth, prototype.treeHeight, 0, 0};
        // A reload or a shadow pass can get here before the imposter is remade for a new prototype
        // count. Prototypes past its areas then keep an empty u range instead of reading beyond
        // the list.
        if (areas && i < areas->size()) {
            shape.u0 = (*areas)[i].x;
            shape.u1 = (*areas)[i].GetXMax();
        }
    }
}

// Uses the bounds as UpdatePrototypeShapes last left them, so that must run first whenever
// prototypes may have changed.
TreePlacement TreeRenderer::GetPlacement() const
{
    return TreePlacement(m_TerrainPosition, m_TerrainSize, m_PrototypeBounds);
}

void TreeRenderer::RebuildCells(const TreeDatabase& database)
{
    UpdatePrototypeShapes(database);
    // The old cells go with their billboard meshes; the lists must not name them afterwards.
    m_Culling.Clear();
    m_PreviousBillboardCells.clear();
    if (database.GetInstances().empty())
        m_RootCell.reset();
    else
        m_RootCell = BuildTreeCells(database.GetInstances(), GetPlacement());
    // Later passes compare this count with the database and rebuild when it differs. A change of
    // prototypes that keeps the count does not show here and needs ReloadTrees().
    m_CellPrototypeCount = database.GetPrototypes().size();
}

void TreeRenderer::ReloadTrees()
{
    if (const TreeDatabase* database = GetDatabase())
        RebuildCells(*database);
}

// The tree must be in the database already: the rebuild path below reads the stored list and
// ignores the argument.
void TreeRenderer::InjectTree(const TreeInstance& tree)
{
    const TreeDatabase* database = GetDatabase();
    if (!database)
        return;
    UpdatePrototypeShapes(*database);
    const TreePlacement placement = GetPlacement();
    if (!placement.IsKnown(tree))
        return;
    // The order of the tests matters. The null test guards the dereference, the count test keeps
    // the tree out of cells built for other prototypes, and only then is the insertion tried. The
    // qualified name picks the free function, which this method's own name would otherwise hide.
    if (!m_RootCell || m_CellPrototypeCount != database->GetPrototypes().size() ||
        !Vorna::InjectTree(*m_RootCell, tree, placement))
        RebuildCells(*database);
}

void TreeRenderer::RemoveTrees(Vector2f, float, int32_t)
{
    ReloadTrees();
}

void TreeRenderer::InvalidateImposters()
{
    if (m_Imposter)
        m_Imposter->InvalidateAngles();
}

// Between passes the cells that own a mesh are those in billboardCells; during culling some may
// stand in the previous list, so both are walked.
void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeCell* cell : m_Culling.billboardCells)
        cell->ReleaseBillboardMesh();
    for (TreeCell* cell : m_PreviousBillboardCells)
        cell->ReleaseBillboardMesh();
    m_Culling.billboardCells.clear();
    m_PreviousBillboardCells.clear();
    m_OverflowBillboardMesh.Reset();
}

// The meshes go first, while the lists still point at living cells. A second call, such as the
// destructor's after an explicit one, finds the lists empty and the material null.
void TreeRenderer::Cleanup()
{
    CleanupBillboardMeshes();
    if (Material* material = GetBillboardMaterial())
        DestroyObject(material);
    m_BillboardMaterial = {};
    m_Imposter.reset();
    m_Culling = {};
    m_RootCell.reset();
    m_TerrainData = {};
}

void TreeRenderer::UpdateImposter(const TreeDatabase& database)
{
    // The strips are laid out per prototype when the imposter is made: a new count needs a new one.
    const bool usable = ImposterRenderTexture::IsUsable();
    // An imposter is kept while its support state still matches and, if usable, it has one area
    // per prototype: 3 areas for 4 prototypes mean a new one. In either case m_Imposter is not
    // null on return, which Render relies on.
    if (m_Imposter && m_Imposter->IsSupported() == usable &&
        (!usable || m_Imposter->GetAreas().size() == database.GetPrototypes().size()))
        return;
    m_Imposter = std::make_unique<ImposterRenderTexture>(database);
    // The material still refers to the replaced imposter's texture, so it has to be given the new
    // one.
    if (Material* material = GetBillboardMaterial())
        material->SetTexture(FastPropertyName("_MainTex"), m_Imposter->GetTexture());
}

void TreeRenderer::ShowCellBillboards(const Vector3f& cameraPosition)
{
    const TreePlacement placement = GetPlacement();
    for (TreeCell* cell : m_Culling.billboardCells) {
        // Only a cell without a mesh is built. One that was shown in the last pass arrives as
        // Unconfirmed, keeps its mesh and merely turns back to Shown.
        if (cell->billboardState == BillboardState::Unused) {
            Mesh* mesh = CreateObject<Mesh>();
            mesh->SetHideFlags(HideFlags::DontSave);
            mesh->SetName("tree billboard");
            cell->billboardMesh.Reset(mesh);
            BuildBillboardMesh(*mesh, GetBillboardTrees(*cell), placement, m_Shapes, m_UseLightmapColor, false,
                               m_MeshBuffers);
            // No sector has been sorted yet, so the comparison below must fail and give the new
            // mesh its first sort.
            cell->cachedSector = -1;
        }
        cell->billboardState = BillboardState::Shown;
        cell->sector = GetViewSector(cameraPosition, cell->bounds);
        // The drawing order depends on the sector the camera sees the cell from. While that stays
        // the same, the indices already in the mesh are reused.
        if (cell->sector != cell->cachedSector) {
            if (Mesh* mesh = cell->billboardMesh.Get())
                SortCellBillboards(*mesh, GetBillboardTrees(*cell), cell->sector, m_SortOrder, m_MeshBuffers.indices);
            cell->cachedSector = cell->sector;
        }
    }
}

// Must follow ShowCellBillboards: a cell still Unconfirmed by then was shown in the last pass but
// not chosen in this one.
void TreeRenderer::ReleaseUnconfirmedBillboards()
{
    for (TreeCell* cell : m_PreviousBillboardCells)
        if (cell->billboardState == BillboardState::Unconfirmed)
            cell->ReleaseBillboardMesh();
    m_PreviousBillboardCells.clear();
}

void TreeRenderer::CullForCamera(const Camera& camera, const TreeDatabase& database, size_t maximumMeshTrees)
{
    if (m_CellPrototypeCount != database.GetPrototypes().size())
        RebuildCells(database);
    // Needed even when the count is unchanged, since Render may just have made a new imposter with
    // other strips.
    UpdatePrototypeShapes(database);

    // Keeps the last pass's cells for comparison. If A and B were shown and this pass finds B and
    // C, then B keeps its mesh, C gets one and A's is released. The swap hands over the list
    // emptied at the end of the previous pass, so its capacity is reused.
    std::swap(m_PreviousBillboardCells, m_Culling.billboardCells);
    for (TreeCell* cell : m_PreviousBillboardCells)
        if (cell->billboardState == BillboardState::Shown)
            cell->billboardState = BillboardState::Unconfirmed;
    m_Culling.Clear();

    const Vector3f position = camera.GetPosition();
    // Render has checked the root cell, but the rebuild above may have dropped it if the database
    // holds no trees now.
    if (m_RootCell)
        CullTrees(*m_RootCell, position, ExtractProjectionPlanes(camera.GetWorldToClipMatrix()), m_Distances,
                  GetPlacement(), m_Culling);
    ShowCellBillboards(position);
    ReleaseUnconfirmedBillboards();
    LimitMeshTrees(m_Culling, maximumMeshTrees);
}

void TreeRenderer::Render(Camera& camera, std::span<Light* const> lights, float billboardStart, float treeDistance,
                          float crossFadeLength, int32_t maximumMeshTrees, bool useLightmapColor, int32_t layer)
{
    TreeDatabase* database = GetDatabase();
    if (!database || !m_RootCell)
        return;
    VORNA_PROFILE("Terrain.RenderTrees", Render);

    // Comes before the distances and the culling: whether billboards are supported shapes the
    // distances, and the imposter's areas feed the billboard shapes.
    UpdateImposter(*database);
    const bool billboards = m_Imposter->IsSupported();
    m_Distances = MakeTreeDistances(billboardStart, treeDistance, crossFadeLength, billboards);
    // The colour choice is built into the billboard meshes, so a change discards them before
    // culling, and the cells chosen below are built with the new value.
    if (useLightmapColor != m_UseLightmapColor) {
        m_UseLightmapColor = useLightmapColor;
        CleanupBillboardMeshes();
    }
    // Clamped before the cast, because a negative limit would wrap to a huge unsigned one: -1
    // would mean practically no limit instead of no trees.
    CullForCamera(camera, *database, static_cast<size_t>(std::max(maximumMeshTrees, 0)));

    SetupVertexLights(lights);
    SetLightDirections(lights);
    if (billboards)
        m_Imposter->UpdateImposters(camera, lights);
    // Reads the imposter's camera matrix, hence after the imposter update. Both billboard draws
    // use the block filled here, so they come before DrawMeshTrees, which clears it for its own
    // values.
    SetBillboardCameraProperties(camera);
    DrawCellBillboards(camera, layer);
    if (billboards)
        DrawSingleBillboards(camera, layer);
    DrawMeshTrees(camera, *database, layer);
}

void TreeRenderer::RenderShadowCasters(Camera& camera, float shadowDistance, int32_t maximumCasters, int32_t layer)
{
    TreeDatabase* database = GetDatabase();
    if (!database || !m_RootCell)
        return;
    if (m_CellPrototypeCount != database->GetPrototypes().size())
        RebuildCells(*database);
    UpdatePrototypeShapes(*database);

    // Borrows the mesh distance for the shadow range, so 40 is stored as 1600. The next Render
    // computes all distances again, while the tree distance used below is the one from the latest
    // Render.
    m_Distances.meshDistanceSqr = Square(shadowDistance);
    // Only the mesh trees are cleared. The billboard cells must survive this pass, since the next
    // normal one uses them to find meshes that have to be released.
    m_Culling.meshTrees.clear();
    CullShadowCasters(*m_RootCell, camera.GetPosition(), ExtractProjectionPlanes(camera.GetWorldToClipMatrix()),
                      m_Distances.meshDistanceSqr, m_Distances.treeDistanceSqr, GetPlacement(),
                      static_cast<size_t>(std::max(maximumCasters, 0)), m_Culling.meshTrees);
    SetBillboardCameraProperties(camera);
    DrawShadowCasters(camera, *database, layer);
}

void TreeRenderer::SetLightDirections(std::span<Light* const> lights)
{
    ShadeLang::BuiltinPropertySheet* globals = ShadeLang::GetGlobalProperties();
    if (!globals)
        return;
    // Built once, on the first call, and kept for later frames.
    static const std::array<FastPropertyName, kMaxLightDirections> kNames{
        FastPropertyName("_TerrainTreeLightDirections0"), FastPropertyName("_TerrainTreeLightDirections1"),
        FastPropertyName("_TerrainTreeLightDirections2"), FastPropertyName("_TerrainTreeLightDirections3")};
    // The imposter pairs each direction with the device's vertex light of its index, which are set up from the same
    // list without its gaps.
    size_t index = 0;
    for (const Light* light : lights) {
        // Counts the slots filled, not the list position: with the lights A, null, B, slot 0 gets
        // A and slot 1 gets B.
        if (index == kNames.size())
            break;
        if (!light)
            continue;
        // A light shines along its own z axis; the negated axis points from the scene back to it.
        // The 0 in w marks a direction.
        const Vector3f towardsLight = -RotateVectorByQuat(GetRotation(*light), Vector3f::kZAxis);
        globals->SetVector(kNames[index++], {towardsLight, 0});
    }
}

// The billboards' right and up axes come from the imposter's camera matrix, but the position is
// the real camera's. Directions carry 0 in w, the position 1.
void TreeRenderer::SetBillboardCameraProperties(const Camera& camera)
{
    const Matrix4x4f& view = m_Imposter ? m_Imposter->GetCameraMatrix() : Matrix4x4f::kIdentity;
    m_PropertyBlock.Clear();
    m_PropertyBlock.AddVector(FastPropertyName("_TreeBillboardCameraRight"), {view.GetAxisX(), 0});
    m_PropertyBlock.AddVector(FastPropertyName("_TreeBillboardCameraUp"), {view.GetAxisY(), 0});
    m_PropertyBlock.AddVector(FastPropertyName("_TreeBillboardCameraPos"), {camera.GetPosition(), 1});
    m_PropertyBlock.AddVector(FastPropertyName("_TreeBillboardDistances"), {m_Distances.treeDistanceSqr, 0, 0, 0});
}

// The terrain placement went into the vertices when each cell's mesh was built, so the draw uses
// the identity matrix.
void TreeRenderer::DrawCellBillboards(Camera& camera, int32_t layer)
{
    for (TreeCell* cell : m_Culling.billboardCells)
        AddTreeIntermediateRenderer(cell->billboardMesh.Get(), Matrix4x4f::kIdentity, GetBillboardMaterial(), layer,
                                    camera, 0, true);
}

void TreeRenderer::DrawSingleBillboards(Camera& camera, int32_t layer)
{
    if (m_Culling.billboardTrees.empty())
        return;
    // Four vertices a tree must stay within the mesh limit: the nearest trees are the ones to keep.
    const size_t count = std::min(m_Culling.billboardTrees.size(), kMaxTreesPerBillboardMesh);
    m_SingleBillboards.clear();
    // The nearest trees stand at the end of the list, so the start is what gets skipped. If the
    // limit were 100, a list of 130 would be read from index 30, in its existing order.
    for (size_t i = m_Culling.billboardTrees.size() - count; i < m_Culling.billboardTrees.size(); ++i)
        m_SingleBillboards.push_back(m_Culling.billboardTrees[i].instance);

    if (!m_OverflowBillboardMesh) {
        Mesh* mesh = CreateObject<Mesh>();
        mesh->SetHideFlags(HideFlags::DontSave);
        m_OverflowBillboardMesh.Reset(mesh);
    }
    Mesh& mesh = *m_OverflowBillboardMesh.Get();
    BuildBillboardMesh(mesh, m_SingleBillboards, GetPlacement(), m_Shapes, m_UseLightmapColor, true, m_MeshBuffers);
    AddTreeIntermediateRenderer(&mesh, Matrix4x4f::kIdentity, GetBillboardMaterial(), layer, camera, 0, true);
}

// The slot is the outer loop, so the first material of all the trees is handed over before any
// second one. A prototype with one material is passed over in the second sweep; one with three
// never shows its third.
template <class DrawSlot> void TreeRenderer::ForEachMeshTreeSlot(const TreeDatabase& database, DrawSlot drawSlot) const
{
    const TreePlacement placement = GetPlacement();
    const auto& prototypes = database.GetPrototypes();
    for (int32_t slot = 0; slot < kMaterialSweeps; ++slot) {
        for (const CulledTree& culled : m_Culling.meshTrees) {
            // Must come before the lookup, as the index is used on the prototype list without
            // another range check.
            if (!placement.IsKnown(culled.instance))
                continue;
            const TreeDatabase::Prototype& prototype = prototypes[static_cast<size_t>(culled.instance.index)];
            if (slot >= static_cast<int32_t>(prototype.materials.size()))
                continue;
            if (Material* material = prototype.materials[static_cast<size_t>(slot)].GetIfLoaded())
                drawSlot(culled, prototype, *material, slot, placement.GetWorldPosition(culled.instance));
        }
    }
}

void TreeRenderer::DrawMeshTrees(Camera& camera, const TreeDatabase& database, int32_t layer)
{
    const FastPropertyName bendTree("_TerrainEngineBendTree");
    const FastPropertyName color("_Color");
    const FastPropertyName cutoff("_Cutoff");
    const FastPropertyName scale("_Scale");
    const Quaternionf facing = RemoveRoll(GetRotation(camera));
    // Read once, so that the trees of a pass all bend for the same moment.
    const float time = static_cast<float>(GetTimeManager().GetCurTime());
    const float alphaCutoff = GetVegetationCutoff();

    ForEachMeshTreeSlot(database, [&](const CulledTree& culled, const TreeDatabase::Prototype& prototype,
                                      Material& material, int32_t slot, const Vector3f& position) {
        const TreeInstance& tree = culled.instance;
        const float fade = ComputeTreeFade(m_Distances.meshDistance, m_Distances.crossFadeLength, culled.sqrDistance);
        m_PropertyBlock.Clear();
        // The fade also weakens the wind: a bend factor of 2 at a fade of 0.5 bends like 1.
        m_PropertyBlock.AddMatrix(bendTree, ComputeBendMatrix(position, prototype.bendFactor * fade, time));
        // Indexed by material slot, so a prototype needs a colour for each material it draws.
        const ColorRGBA tint =
            prototype.materialColors[static_cast<size_t>(slot)] * GetTreeTint(tree, m_UseLightmapColor);
        m_PropertyBlock.AddVector(color, {tint.r, tint.g, tint.b, tint.a});
        m_PropertyBlock.AddFloat(cutoff, alphaCutoff);
        m_PropertyBlock.AddVector(scale, GetTreeScale(tree));

        // Half the tree's scaled height: 10 units at a height scale of 1.2 give 6. The instance's
        // width scale is not passed to the matrix; it reaches the shader through "_Scale".
        const float halfHeight = 0.5f * prototype.treeHeight * tree.heightScale;
        const Matrix4x4f matrix = ComputeFadedTreeMatrix(position, halfHeight, facing, fade);
        // The slot doubles as the sub-mesh index. A tree that has begun to fade loses its shadows,
        // as the last argument holds only at full fade.
        AddTreeIntermediateRenderer(prototype.mesh.GetIfLoaded(), matrix, &material, layer, camera, slot, fade >= 1);
    });
}

void TreeRenderer::DrawShadowCasters(Camera& camera, const TreeDatabase& database, int32_t layer)
{
    const FastPropertyName bendTree("_TerrainEngineBendTree");
    const FastPropertyName cutoff("_Cutoff");
    const FastPropertyName scale("_Scale");
    const float time = static_cast<float>(GetTimeManager().GetCurTime());
    const float alphaCutoff = GetVegetationCutoff();

    // Casters are neither faded nor turned.
    ForEachMeshTreeSlot(database, [&](const CulledTree& culled, const TreeDatabase::Prototype& prototype,
                                      Material& material, int32_t slot, const Vector3f& position) {
        m_PropertyBlock.Clear();
        m_PropertyBlock.AddMatrix(bendTree, ComputeBendMatrix(position, prototype.bendFactor, time));
        m_PropertyBlock.AddFloat(cutoff, alphaCutoff);
        m_PropertyBlock.AddVector(scale, GetTreeScale(culled.instance));
        // The matrix only moves the mesh into place; size travels in "_Scale", as for the visible
        // trees.
        AddTreeIntermediateRenderer(prototype.mesh.GetIfLoaded(), Matrix4x4f().SetTranslate(position), &material, layer,
                                    camera, slot, true);
    });
}

// Attaches the shared property block, so callers must have filled it for this draw beforehand. The
// one shadow flag sets both of the renderer's shadow arguments, and ownership of the renderer
// passes on with the move.
void TreeRenderer::AddTreeIntermediateRenderer(Mesh* mesh, const Matrix4x4f& matrix, Material* material, int32_t layer,
                                               Camera& camera, int32_t subMesh, bool shadows)
{
    auto renderer = std::make_unique<IntermediateRenderer>(matrix, mesh, PPtr<Material>(material), layer, shadows,
                                                           shadows, subMesh);
    renderer->SetPropertyBlock(m_PropertyBlock);
    AddIntermediateRenderer(std::move(renderer), &camera);
}

} // namespace Vorna
