/*
 * Draws one submesh with one material at a matrix fixed on construction, with no transform behind
 * it. The constructor takes a scene slot and fills in the matrix, its scale class and the bounds,
 * which later queries and culling work from; the destructor gives the slot back. Ownership passes
 * to a camera or to the scene, whose list decides how long the renderer lives.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/MemoryPool.h"

namespace Vorna {

namespace {

/// Whether a matrix scales, and whether it mirrors.
TransformType ClassifyScale(const Matrix4x4f& matrix)
{
    constexpr float kTolerance = 0.00001f;
    const Vector3f axes[] = {matrix.GetAxisX(), matrix.GetAxisY(), matrix.GetAxisZ()};
    const auto isNear = [](float a, float b) { return Abs(a - b) <= kTolerance; };
    // Squared lengths, also for the tolerance. Axes of length 2, 2, 2 give 4, 4, 4 and a uniform
    // scale; 1, 1, 2 give 1, 1, 4 and a non-uniform one.
    const float x = SqrMagnitude(axes[0]), y = SqrMagnitude(axes[1]), z = SqrMagnitude(axes[2]);
    TransformType type = TransformType::NoScale;
    if (!isNear(x, 1) || !isNear(y, 1) || !isNear(z, 1))
        type = isNear(x, y) && isNear(y, z) ? TransformType::UniformScale : TransformType::NonUniformScale;
    // The sign of the determinant. Mirroring x alone gives -1, so the result is NoScale together
    // with NegativeScale.
    if (Dot(Cross(axes[0], axes[1]), axes[2]) < 0)
        type |= TransformType::NegativeScale;
    return type;
}

MemoryPool& GetRendererPool()
{
    constexpr size_t kBlockSize = 64 * 1024;
    static MemoryPool pool(sizeof(IntermediateRenderer), kBlockSize);
    return pool;
}

} // namespace

IntermediateRenderer::IntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, PPtr<Material> material, int32_t layer,
                                           bool castShadows, bool receiveShadows, int32_t subMeshIndex)
    : m_Slot(AllocateSceneSlot(*this)), m_Mesh(mesh), m_Material(material), m_SubMeshIndex(subMeshIndex)
{
    m_CastShadows = castShadows;
    m_ReceiveShadows = receiveShadows;
    // The cast turns a negative layer into a huge number, so one comparison catches both ends.
    m_Slot.layer = static_cast<uint32_t>(layer) < kCullingLayerCount ? static_cast<uint8_t>(layer) : 0;
    m_Slot.matrix = matrix;
    m_Slot.transformType = ClassifyScale(matrix);
    // The world box is computed from the slot's matrix and transform type, so those must be set by
    // now.
    m_Slot.localAABB = GetLocalAABB();
    m_Slot.worldAABB = GetWorldAABB();
    SetCurrentSceneSlot(nullptr);
}

IntermediateRenderer::~IntermediateRenderer()
{
    // Cleared before the release, so that a list still holding the slot finds no pointer to a dead
    // renderer.
    m_Slot.renderer = nullptr;
    ReleaseSceneSlot(m_Slot);
}

// The class is final, so each single object has the size the pool was built for.
void* IntermediateRenderer::operator new(size_t size)
{
    return GetRendererPool().Allocate(size);
}

void IntermediateRenderer::operator delete(void* memory)
{
    GetRendererPool().Deallocate(memory);
}

void IntermediateRenderer::Render(int32_t)
{
    if (Mesh* mesh = m_Mesh.Get())
        DrawMeshSubsetWithCurrentPass(*mesh, m_SubMeshIndex);
}

void IntermediateRenderer::ApplyCustomProperties(int32_t)
{
    if (m_PropertyBlock.IsEmpty())
        return;
    if (Material* material = m_Material)
        m_PropertyBlock.ApplyToSheet(material->GetProperties());
}

void IntermediateRenderer::GetMatrixAndInverse(Matrix4x4f& matrix, Matrix4x4f& inverse) const
{
    matrix = m_Slot.matrix;
    InvertAffineMatrix(matrix, inverse);
}

AABB IntermediateRenderer::GetWorldAABB()
{
    return TransformAABB(GetLocalAABB(), m_Slot.matrix, m_Slot.transformType);
}

AABB IntermediateRenderer::GetLocalAABB()
{
    const Mesh* mesh = m_Mesh.Get();
    return mesh ? mesh->GetBounds() : AABB{};
}

void IntermediateRenderer::UpdateTransformInfo(SceneSlot& slot, TransformInfo parts)
{
    // Nothing here changes the matrix after construction, so only the mesh's bounds can need
    // refreshing.
    if (HasAny(parts, TransformInfo::Bounds))
        slot.localAABB = GetLocalAABB();
}

// With neither a camera nor a scene, the renderer is destroyed on return.
void AddIntermediateRenderer(std::unique_ptr<IntermediateRenderer> renderer, Camera* camera)
{
    if (camera)
        camera->AddIntermediateRenderer(std::move(renderer));
    else if (Scene* scene = FindManager<Scene>())
        scene->AddIntermediateRenderer(std::move(renderer));
}

} // namespace Vorna
