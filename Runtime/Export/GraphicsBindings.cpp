/*
 * Exposes mesh drawing, texture drawing, blits and frustum tests to scripts as two static classes.
 * Mesh calls with a position and rotation are reduced to the matrix form, which queues an
 * intermediate renderer for a camera. The other adapters repack arguments or check them before
 * handing over to the engine function that does the work. A missing blit material is logged and
 * the call dropped, whereas a plane array that is too short raises an exception.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageEffects/Blit.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/ScreenElements/ScreenTexture.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/ShaderMarshal.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Frustum.h"
#include "Runtime/Math/Intersection.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/Log.h"

// Graphics and GeometryUtility.

namespace Vorna {
namespace {

void DrawMeshMatrix(Mesh* mesh, const Matrix4x4f& matrix, PPtr<Material> material, int32_t layer, Camera* camera,
                    int32_t subMeshIndex, const ScriptPropertyBlock* properties, bool castShadows, bool receiveShadows)
{
    // The constructor takes its arguments in another order than this function: the shadow flags
    // come before the sub-mesh index. The camera is no part of the renderer and is given only when
    // it is queued.
    auto renderer = std::make_unique<IntermediateRenderer>(matrix, mesh, material, layer, castShadows, receiveShadows,
                                                           subMeshIndex);
    // Properties are optional, and null leaves the renderer without a block. This has to happen
    // before the move below, after which the local pointer is empty and the queue owns the
    // renderer.
    if (properties)
        renderer->SetPropertyBlock(*properties);
    AddIntermediateRenderer(std::move(renderer), camera);
}

// Takes no scale, so a scaled mesh has to go through DrawMeshMatrix. The temporary matrix lives
// until that call returns.
void DrawMeshTR(Mesh* mesh, const Vector3f& position, const Quaternionf& rotation, PPtr<Material> material,
                int32_t layer, Camera* camera, int32_t subMeshIndex, const ScriptPropertyBlock* properties,
                bool castShadows, bool receiveShadows)
{
    DrawMeshMatrix(mesh, Matrix4x4f().SetTR(position, rotation), material, layer, camera, subMeshIndex, properties,
                   castShadows, receiveShadows);
}

void DrawTexture(const Rectf& screenRect, Texture* texture, const Rectf& sourceRect, int32_t left, int32_t right,
                 int32_t top, int32_t bottom, const ColorRGBA& color, Material* material)
{
    // The four borders travel as one value in the order left, right, top, bottom. The material is
    // optional in the script signature, so it is passed on as a pointer and never dereferenced
    // here.
    DrawGUITexture(screenRect, texture, sourceRect, {left, right, top, bottom}, ColorRGBA32(color), material);
}

void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int32_t pass)
{
    // The check guards the dereference below. It logs and returns, so the script carries on and
    // the destination is not drawn to by this call.
    if (!material)
        return LogError("Graphics.Blit: material is null");
    Blit(source, destination, *material, pass);
}

// Follows the same null rule as BlitMaterial. The offsets are a view of memory owned by the
// caller, so they are valid only for the length of the call.
void BlitTaps(Texture* source, RenderTexture* destination, Material* material, std::span<const Vector2f> offsets)
{
    if (!material)
        return LogError("Graphics.BlitMultiTap: material is null");
    BlitMultiTap(source, destination, *material, offsets);
}

void BindGraphics(ScriptApi& api)
{
    // The argument names in each declaration follow the order of the C++ parameters, so a
    // parameter added or moved in an adapter needs the same change in its string.
    api.Class("static class Graphics")
        .Members({
            StaticMethod<&DrawMeshTR>("Internal_DrawMeshTR(mesh, position, rotation, material, layer, camera, "
                                      "subMeshIndex, properties, castShadows, receiveShadows)"),
            StaticMethod<&DrawMeshMatrix>("Internal_DrawMeshMatrix(mesh, matrix, material, layer, camera, "
                                          "subMeshIndex, properties, castShadows, receiveShadows)"),
            StaticMethod<&DrawMeshNow>("Internal_DrawMeshNow1(mesh, position, rotation, subMeshIndex)"),
            StaticMethod<&DrawMeshNowMatrix>("Internal_DrawMeshNow2(mesh, matrix, subMeshIndex)"),
            StaticMethod<[](const std::vector<Light*>& lights) { SetupVertexLights(lights); }>(
                "SetupVertexLights(lights)"),

            StaticMethod<&DrawTexture>("DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, "
                                       "topBorder, bottomBorder, color, material = null)"),
            StaticMethod<&BlitCopy>("Blit(source, destination)"),
            StaticMethod<&BlitMaterial>("Internal_BlitMaterial(source, destination, material, pass)"),
            StaticMethod<&BlitTaps>("Internal_BlitMultiTap(source, destination, material, offsets)"),
        });
}

void ExtractPlanes(std::span<Plane> planes, const Matrix4x4f& worldToProjection)
{
    // The copy below writes without checking the size of its target, so the length is tested
    // first. With six planes, an array of 5 raises, while an array of 8 has its first six elements
    // overwritten and keeps the last two.
    if (planes.size() < kFrustumPlaneCount)
        RaiseSystemException("ArgumentException", "The array must have room for six planes.");
    std::ranges::copy(ExtractProjectionPlanes(worldToProjection), planes.begin());
}

void BindGeometryUtility(ScriptApi& api)
{
    api.Class("static class GeometryUtility")
        .Members({
            StaticMethod<&ExtractPlanes>("Internal_ExtractPlanes(planes, worldToProjection)"),
            StaticMethod<&IntersectAABBFrustum>("TestPlanesAABB(planes, bounds)"),
        });
}

// Both are set up during static initialisation, in this order within the file.
const BindingGroup kGraphicsGroup(BindGraphics);
const BindingGroup kGeometryUtilityGroup(BindGeometryUtility);

} // namespace
} // namespace Vorna
