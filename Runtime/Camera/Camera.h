#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/CullingVolume.h"
#include "Runtime/Camera/RenderHooks.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Ray.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Serialize/BitField.h"

#include <functional>
#include <memory>

namespace Vorna {

class Cubemap;
class Culler;
class FilterChain;
class ForwardRenderLoop;
class ImageFilters;
class IntermediateRenderer;
class Material;
class RenderTexture;
class ScopedTempBuffer;

enum class CameraClearFlags : uint32_t { Skybox = 1, SolidColor = 2, DepthOnly = 3, Nothing = 4 };
enum class DepthTextureMode : int32_t { None = 0, Depth = 1, DepthNormals = 2 };

enum class RenderFlags : uint32_t {
    None = 0,
    EvenIfDisabled = 1,
    SetTarget = 2,   ///< Makes the camera's target the active one, and sets the viewport.
    DontRestore = 8, ///< A stand-alone render leaves its state on the device.
    NoImageFilters = 16,
};
template <> inline constexpr bool kIsFlagEnum<RenderFlags> = true;

/// Turns the scene into a picture, on the screen or in a texture. It looks along its transform's z axis, whatever the
/// scale; view space looks down negative z. Screen points are in pixels from the bottom left, viewport points run from
/// 0 to 1, and the z of both is the distance in front of the camera.
class Camera final : public Behaviour {
    VORNA_CLASS(Camera, Behaviour)

public:
    explicit Camera(ObjectCreation creation);
    ~Camera() override;
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    /// Leaves the culling mask and the target alone.
    void Reset() override;
    /// Takes the other's pose, layer and settings, all but the cull distances.
    void CopyFrom(const Camera& other);

    // What it draws, and where.
    CameraClearFlags GetClearFlags() const { return m_Settings.clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { EditSettings().clearFlags = flags; }
    const ColorRGBA& GetBackgroundColor() const { return m_Settings.backgroundColor; }
    void SetBackgroundColor(const ColorRGBA& color) { EditSettings().backgroundColor = color; }
    uint32_t GetCullingMask() const { return m_Settings.cullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { EditSettings().cullingMask.m_Bits = mask; }
    /// 0 stands for the far clip plane.
    const LayerDistances& GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const LayerDistances& distances) { m_LayerCullDistances = distances; }
    /// The same as offsets from the far clip plane.
    LayerDistances CalculateLayerCullDistances() const;
    /// Cameras draw in ascending order of depth.
    float GetDepth() const { return m_Settings.depth; }
    /// What only this camera saw becomes invisible until it next culls.
    void SetDepth(float depth);
    /// Null for the screen.
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetReplacementShader(PPtr<Shader> shader, std::string_view tag);
    DepthTextureMode GetDepthTextureMode() const { return m_Settings.depthTextureMode; }
    void SetDepthTextureMode(DepthTextureMode mode) { m_Settings.depthTextureMode = mode; }
    /// That of an enabled `Skybox` beside it, or else the scene's. May be null.
    Material* GetSkyboxMaterial() const;

    // The lens.
    /// Vertical, in degrees.
    float GetFieldOfView() const { return m_Settings.lens.fieldOfView; }
    void SetFieldOfView(float degrees) { EditLens().fieldOfView = degrees; }
    float GetNear() const { return m_Settings.lens.nearClip; }
    void SetNear(float distance) { EditLens().nearClip = distance; }
    float GetFar() const { return m_Settings.lens.farClip; }
    void SetFar(float distance) { EditLens().farClip = distance; }
    bool IsOrthographic() const { return m_Settings.lens.orthographic; }
    void SetOrthographic(bool orthographic) { EditLens().orthographic = orthographic; }
    /// Half the height of the view.
    float GetOrthographicSize() const { return m_Settings.lens.orthographicSize; }
    void SetOrthographicSize(float size) { EditLens().orthographicSize = size; }
    /// Width over height. It follows the pixel rectangle from a reset until it is set.
    float GetAspect() const { return m_Settings.lens.aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    void WindowSizeHasChanged();

    // Matrices. One that is set stays until it is reset.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    /// What the lens would give with another near plane.
    Matrix4x4f BuildProjectionMatrix(float nearClip) const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    /// These two are all zeros where there is no inverse.
    Matrix4x4f GetCameraToWorldMatrix() const;
    Matrix4x4f GetWorldToClipInverse() const;
    Vector3f GetPosition() const;
    /// Between its last two renders.
    const Vector3f& GetVelocity() const { return m_Settings.velocity; }

    // Rectangles.
    const Rectf& GetNormalizedViewportRect() const { return m_Settings.viewport; }
    /// Clipped to the unit square.
    void SetNormalizedViewportRect(Rectf rect);
    /// All of the target texture, or of the window.
    Rectf GetRenderRectangle() const;
    /// The viewport in pixels.
    Rectf GetPixelRect() const;
    void SetPixelRect(const Rectf& rect);
    /// The same, unless the picture goes through a texture other than the target: then all of that.
    Rectf GetRenderTargetViewportRect() const;
    /// Without area or depth, a camera neither culls nor renders.
    bool IsViewportValid() const;

    // Conversions. A point that has no image gives zero.
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f WorldToScreenPoint(const Vector3f& point) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    /// From the near plane, with a direction of unit length. The point's z is ignored.
    Ray ScreenPointToRay(const Vector3f& point) const;
    Ray ViewportPointToRay(const Vector3f& point) const;
    float GetFarPlaneWorldWidth() const;

    // Rendering. It runs scripts, which may destroy the camera, and is refused from within its own render loop.
    void Cull(bool evenIfDisabled);
    VisibleList GetVisibleList() const;
    /// Draws what the last cull found. A replacement given here overrides the camera's own, and silences `OnPreRender`
    /// and `OnPostRender`.
    void Render(RenderFlags flags, const ShaderReplacement& replacement = {});
    /// Culls and renders out of turn, enabled or not.
    void StandaloneRender(RenderFlags flags, const ShaderReplacement& replacement = {});
    /// These two render the faces whose bits are set, out of turn and without image filters, and leave the view and the
    /// projection implicit. False when the target or the device does not allow it; the former is logged.
    bool RenderToCubemap(RenderTexture* cube, uint32_t faceMask);
    bool RenderToCubemapTexture(Cubemap* cubemap, uint32_t faceMask);
    /// Makes this the current camera, with its target, viewport and matrices.
    void StandaloneSetup();
    /// Gives the device the matrices and the shaders the camera's global properties.
    void SetupRender(RenderFlags flags);
    /// As the clear flags say, skybox included. For the current camera.
    void Clear(const ShaderReplacement& replacement = {});
    /// Within the viewport, to the background colour and the far depth.
    void ClearBuffers(Vorna::ClearBuffers buffers);

    ImageFilters& GetImageFilters() { return *m_ImageFilters; }
    /// Hands the filters what has been drawn so far, if that went to the screen. Gives their texture, or else null.
    RenderTexture* CopyScreenToFilterTarget();
    /// Whether its filters are at work, and the last of them writes to the screen.
    bool IsFilteringToScreen() const;

    void AddRenderLayerHook(CameraRenderHook& hook) { m_RenderLayerHooks.Add(hook); }
    void RemoveRenderLayerHook(const CameraRenderHook& hook) { m_RenderLayerHooks.Remove(hook); }
    /// They last until the end of the camera's next render.
    void AddIntermediateRenderer(std::unique_ptr<IntermediateRenderer> renderer);
    std::vector<std::unique_ptr<IntermediateRenderer>>& GetIntermediateRenderers();

private:
    struct Lens {
        float orthographicSize = 100;
        float fieldOfView = 60;
        float nearClip = 0.3f;
        float farClip = 1000;
        float aspect = 1;
        bool orthographic = false;
    };

    struct CachedMatrix {
        Matrix4x4f value;
        bool isDirty = true;
        bool isExplicit = false;
    };

    /// All that `CopyFrom` takes.
    struct Settings {
        CameraClearFlags clearFlags = CameraClearFlags::Skybox;
        ColorRGBA backgroundColor{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 5 / 255.0f};
        Rectf viewport{0, 0, 1, 1};
        BitField cullingMask{~0u};
        float depth = 0;
        Lens lens;
        bool isAspectExplicit = false;
        mutable CachedMatrix worldToCamera, projection, worldToClip;
        PPtr<RenderTexture> targetTexture;
        PPtr<RenderTexture> currentRenderTarget; ///< Of the render in progress.
        ShaderReplacement replacement;
        DepthTextureMode depthTextureMode = DepthTextureMode::None;
        Vector3f velocity;
        Vector3f lastPosition;
    };

    void AddToManager() override;
    void RemoveFromManager() override;
    void RefileInManager();

    template <class Visitor> void TransferFirstVersion(Visitor& transfer);
    void NormalizeClearFlags();
    Settings& EditSettings();
    Lens& EditLens();
    void InvalidateView();
    void InvalidateProjection();
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    std::optional<Vector3f> Unproject(const Vector3f& screenPoint) const;

    void UpdateVelocity();
    /// Publishes the texture to the shaders, and leaves it active.
    ScopedTempBuffer UpdateDepthTexture();
    bool MustDrawToScreen() const;
    void ChooseRenderTarget();
    void ActivateRenderTarget();
    void SetShaderGlobals() const;
    // These give false when a script has destroyed the camera.
    bool RenderThroughFilters(RenderFlags flags, bool isExplicit, const ShaderReplacement& replacement);
    bool RenderHooksBefore(const ShaderReplacement& replacement);
    bool RenderHooksAfter(const ShaderReplacement& replacement);
    bool DoRender(bool sendMessages, const ShaderReplacement& replacement);
    void DrawVisibleList(const ShaderReplacement& replacement);
    void RenderGUILayer(const ShaderReplacement& replacement);
    bool IsToFinishRender(RenderFlags flags) const
    {
        return HasAny(flags, RenderFlags::EvenIfDisabled) || GetEnabled();
    }
    bool RenderCubeFaces(RenderTexture* texture, uint32_t faceMask,
                         const std::function<void(CubemapFace)>& onFaceRendered);

    Settings m_Settings;
    LayerDistances m_LayerCullDistances{};
    CubemapFace m_CubeFace = CubemapFace::PositiveX; ///< For a target that is a cube map.
    HookList<CameraRenderHook> m_RenderLayerHooks;
    FilterChain* m_FilterChain = nullptr; ///< Of the innermost render in progress.

    // Shared with the calls in progress, which a script may leave without their camera.
    std::shared_ptr<Culler> m_Culler;
    std::shared_ptr<ImageFilters> m_ImageFilters;
    std::shared_ptr<ForwardRenderLoop> m_RenderLoop; ///< Made at the first render.
};

} // namespace Vorna
