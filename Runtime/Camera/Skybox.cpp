/*
 * Draws the sky as a cube centred on the camera and scaled to its far distance. RenderSkybox
 * chooses the shader, replaces the projection where that would cut the cube, and sets the world
 * matrix. It then draws one face per pass for a shader with exactly six passes, or else the whole
 * cube in each pass. Both ways share one table of corners, and the matrices are pushed before and
 * popped after. The component itself just stores a material.
 */
#include "Runtime/Camera/Skybox.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MaterialPasses.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Frustum.h"

#include <cstring>
#include <span>

namespace Vorna {

namespace {

// DrawFace copies these as raw bytes, so the layout must stay that of a vertex chunk with a
// position and one pair of texture coordinates.
struct SkyVertex {
    float x, y, z, u, v;
};

using SkyFace = SkyVertex[4];

/// In the order of a six-sided sky's passes: +z, -z, +x, -x, +y, -y.
constexpr SkyFace kFaces[] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};
constexpr int32_t kFaceCount = std::size(kFaces);
constexpr int32_t kFaceVertexCount = std::size(kFaces[0]);

// As fractions of the distance to the far plane.
constexpr float kCubeSize = 0.576f; ///< Just under 1 / sqrt(3), which keeps the corners inside.
// A near plane farther out than this is pulled in, to stay well in front of the cube's faces.
constexpr float kFarthestNearPlane = 0.1f;

/// Such a plane would cut into the cube.
bool HasObliqueFarPlane(const Camera& camera)
{
    Matrix4x4f clipToView;
    if (camera.IsOrthographic() || !InvertMatrix4x4(camera.GetProjectionMatrix(), clipToView))
        return false;

    constexpr float kTiltTolerance = 0.000001f;
    const FrustumCorners corners = GetFrustumCorners(clipToView);
    // The last four corners are the far face. On a plane that faces the camera squarely they share
    // one depth, so a first corner off their average shows a tilt.
    const std::span<const Vector3f, 4> farFace = std::span(corners).last<4>();
    const float average = ((farFace[0].z + farFace[1].z) + (farFace[2].z + farFace[3].z)) / 4;
    return Abs(average - farFace[0].z) >= kTiltTolerance;
}

void DrawFace(const MaterialPasses& sky, int32_t face)
{
    DynamicVBO& buffer = GetGfxDevice().GetDynamicVBO();
    const std::optional<ChunkMemory> chunk =
        buffer.GetChunk(ChannelMask::Vertex | ChannelMask::TexCoord0, kFaceVertexCount, 0, ChunkPrimitive::Quads);
    // Without a chunk this one face is left out, and the next is still tried.
    if (!chunk)
        return;

    std::memcpy(chunk->vertices.data(), kFaces[face], sizeof(SkyFace));
    buffer.ReleaseChunk(kFaceVertexCount, 0);
    // The pass must be set before the draw, which asks for the channels that the current shader
    // wants.
    sky.SetPass(face);
    buffer.DrawChunk(ShadeLang::GetCurrentChannels());
}

void DrawSixSided(const MaterialPasses& sky, bool writeDepth)
{
    // When the sky stands in for a depth clear, it must pass against whatever depth is left from
    // before and write its own. Otherwise it fills just what nothing nearer has covered, and
    // leaves the depths alone.
    const CompareFunction depthTest = writeDepth ? CompareFunction::Always : CompareFunction::LessEqual;
    const DepthWriteMode depthWrite = writeDepth ? DepthWriteMode::On : DepthWriteMode::Off;
    for (int32_t face = 0; face < kFaceCount; ++face) {
        const std::shared_ptr<ShadeLang::Pass> pass = sky.FindPass(face);
        if (!pass)
            return;

        ShadeLang::RenderState& state = pass->GetRenderState();
        // The pass is not this draw's own, so its states are swapped for the length of one face
        // and put back afterwards.
        const CompareFunction ownTest = std::exchange(state.depthTest, depthTest);
        const DepthWriteMode ownWrite = std::exchange(state.depthWrite, depthWrite);
        DrawFace(sky, face);
        state.depthTest = ownTest;
        state.depthWrite = ownWrite;
    }
}

void DrawCube(const MaterialPasses& sky)
{
    GfxDevice& device = GetGfxDevice();
    for (int32_t pass = 0; sky.FindPass(pass); ++pass) {
        sky.SetPass(pass);
        device.ImmediateBegin(ImmediatePrimitive::Quads);
        for (const SkyFace& face : kFaces) {
            for (const SkyVertex& vertex : face) {
                // The corner of the unscaled cube is also the direction from its centre, which is
                // what a cube map is looked up with.
                device.ImmediateTexCoordAll(vertex.x, vertex.y, vertex.z);
                device.ImmediateVertex(vertex.x, vertex.y, vertex.z);
            }
        }
        device.ImmediateEnd();
    }
}

} // namespace

template <class Visitor> void Skybox::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", MetaFlags::Simple);
}

VORNA_REGISTER_CLASS(Skybox);

Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::RenderSkybox(Material* material, bool depthWriteOverride, const ShaderReplacement& replacement)
{
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (!material || !camera)
        return;
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material->GetShader(), replacement.shader, replacement.tag);
    if (!shader)
        return;

    GfxDevice& device = GetGfxDevice();
    device.PushMatrices();
    // For a far plane at 1000, a near plane at 200 comes in to 100. The projection is rebuilt from
    // the camera's settings for this, or when the far plane is tilted; otherwise the one in force
    // stays.
    const float nearClip = Min(camera->GetNear(), camera->GetFar() * kFarthestNearPlane);
    if (nearClip != camera->GetNear() || HasObliqueFarPlane(*camera))
        device.SetProjectionMatrix(camera->BuildProjectionMatrix(nearClip));

    // With a far plane at 1000 the faces lie 576 away, and the corners 576 * sqrt(3), about 998.
    const float size = camera->GetFar() * kCubeSize;
    // Scaled first and then moved to the camera, so that the sky stays around the eye as the
    // camera travels.
    device.MultWorldMatrix(Matrix4x4f().SetTranslate(camera->GetPosition()).Scale({size, size, size}));
    device.SetGlobalPolygonOffset({});
    device.SetDepthWriteOverride(depthWriteOverride);

    const MaterialPasses sky{material, shader, subShaderIndex};
    // Six passes are taken to mean a texture for each face, whatever the shader is.
    if (shader->GetParsedShader().GetSubShader(subShaderIndex).GetPassCount() == kFaceCount)
        DrawSixSided(sky, depthWriteOverride);
    else
        DrawCube(sky);
    device.PopMatrices();
}

} // namespace Vorna
