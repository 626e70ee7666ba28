/*
 * Sends mesh geometry to the device with whichever pass is current. A placed draw saves the world
 * matrix, builds a new one from the current camera's view and the object's matrix, and hands each
 * wanted sub-mesh to DrawMeshSubsetWithCurrentPass. That asks the current subshader which channels
 * it reads, has the mesh supply a buffer for them, and submits the sub-mesh's index range. A pass
 * must therefore be set beforehand; without one, the draws from a mesh's own buffer quietly do
 * nothing.
 */
#include "Runtime/Camera/MeshDrawing.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

namespace {

void DrawPlaced(Mesh& mesh, const Matrix4x4f& matrix, TransformType type, int32_t subMeshIndex)
{
    GfxDevice& device = GetGfxDevice();
    device.PushWorldMatrix();
    // The view matrix replaces what the device held, so the object's matrix multiplied onto it
    // leads from object to view space. Without a camera, the caller's matrix stays as the base.
    if (const Camera* camera = GetRenderManager().GetCurrentCamera())
        device.SetWorldMatrix(camera->GetWorldToCameraMatrix());
    SetupObjectMatrix(matrix, type);

    // Singled out here, because further down a negative index would mean the last sub-mesh.
    if (subMeshIndex == kAllSubMeshes) {
        for (int32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
            DrawMeshSubsetWithCurrentPass(mesh, i);
    } else {
        DrawMeshSubsetWithCurrentPass(mesh, subMeshIndex);
    }
    device.PopWorldMatrix();
}

// Inlined into both callers, so that a mesh renderer's draw goes through one call less.
[[gnu::always_inline]] inline void SubmitMeshSubset(VBO& vbo, const Mesh& mesh, int32_t subMeshIndex)
{
    VORNA_PROFILE("Mesh.SubmitVBO", Render);
    // Asked for before the subset is found, so that nothing of the subset is kept across the pass's call.
    const ChannelAssigns& channels = ShadeLang::GetCurrentChannels();
    const std::span<const SubMesh> subMeshes = mesh.GetSubMeshes();
    // With no sub-meshes, size() - 1 below would wrap round to a huge index.
    if (subMeshes.empty())
        return;

    // Of three sub-meshes, index 7 gives the last one, 2. So does -1, which becomes 4294967295 as
    // unsigned before the clamp.
    const SubMesh& subMesh = subMeshes[std::min<size_t>(static_cast<uint32_t>(subMeshIndex), subMeshes.size() - 1)];
    vbo.DrawVBO(channels, {.firstIndexByte = subMesh.firstByte,
                           .indexCount = static_cast<int32_t>(subMesh.indexCount),
                           .isStrip = subMesh.isTriStrip != 0,
                           .triangleCount = static_cast<int32_t>(subMesh.triangleCount),
                           .vertexCount = mesh.GetVertexCount()});
}

} // namespace

void DrawMeshSubset(VBO& vbo, const Mesh& mesh, int32_t subMeshIndex)
{
    SubmitMeshSubset(vbo, mesh, subMeshIndex);
}

std::optional<ChannelMask> GetCurrentPassChannelMask()
{
    // Scripts may draw before they set a pass, or after its shader has been parsed anew.
    Shader* shader = Shader::GetCurrentShader();
    const int32_t subShaderIndex = Shader::GetCurrentSubShaderIndex();
    if (!shader)
        return std::nullopt;
    const ShadeLang::IntShader& parsed = shader->GetParsedShader();
    // A negative index turns into a huge size_t, so this one comparison turns it away too.
    if (static_cast<size_t>(subShaderIndex) >= parsed.GetSubShaders().size())
        return std::nullopt;
    return parsed.GetSubShader(subShaderIndex).GetChannels().GetChannelMask();
}

void DrawMeshSubsetWithCurrentPass(Mesh& mesh, int32_t subMeshIndex)
{
    const std::optional<ChannelMask> channels = GetCurrentPassChannelMask();
    ChannelMask missing = ChannelMask::None;
    // The mesh is asked for a buffer only once a mask is known; lacking either, nothing is drawn.
    if (VBO* vbo = channels ? mesh.GetSharedVBO(*channels, missing) : nullptr)
        SubmitMeshSubset(*vbo, mesh, subMeshIndex);
}

void DrawChunkWithCurrentPass()
{
    VORNA_PROFILE("Mesh.SubmitVBO", Render);
    GetGfxDevice().GetDynamicVBO().DrawChunk(ShadeLang::GetCurrentChannels());
}

void DrawMeshNow(Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int32_t subMeshIndex)
{
    // Position and rotation can't scale, so normals keep their length and needn't be normalised.
    DrawPlaced(mesh, Matrix4x4f().SetTR(position, rotation), TransformType::NoScale, subMeshIndex);
}

void DrawMeshNowMatrix(Mesh& mesh, const Matrix4x4f& matrix, int32_t subMeshIndex)
{
    DrawPlaced(mesh, matrix, TransformType::UniformScale, subMeshIndex);
}

} // namespace Vorna
