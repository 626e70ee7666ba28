/*
 * Lets a shader pass read the picture drawn so far, or draw into a texture of its own, and hands
 * the result on as a global shader texture. Both kinds fit a shared texture to the wanted size,
 * remember where drawing goes, fill the texture, switch back and then publish it. A grab does this
 * in one call, while an off-screen pass is split between BeginOffscreen and a callback at the end
 * of the pass, with gBeforeOffscreen carrying the interrupted target across.
 */
#include "Runtime/Camera/ImageEffects/SpecialPassHost.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageEffects/Blit.h"
#include "Runtime/Camera/ImageEffects/FilterChain.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ClearRenderTarget.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/SpecialPasses.h"

namespace Vorna {

namespace {

using ShadeLang::TargetOptions;

constexpr ColorRGBA kUnclearedColor{1, 1, 0, 0};
// At a border scale of 1, a grab texture 512 texels wide gives a _BorderSize of 51.2.
constexpr float kBorderShare = 0.1f;

/// Where drawing goes at the time of its construction.
struct DrawTarget {
    // The initializers read the device, so constructing one is what takes the snapshot. A null
    // texture stands for the screen.
    PPtr<RenderTexture> texture = RenderTexture::GetActive();
    CubemapFace face = RenderTexture::GetActiveCubeFace();
    DeviceRect viewport = GetGfxDevice().GetViewport();

    void Activate() const
    {
        RenderTexture::SetActive(texture, face);
        GetGfxDevice().SetViewport(viewport);
    }
};

/// The texture that all passes of one kind share. It is borrowed for as long as the size stays.
class SharedTarget {
public:
    explicit constexpr SharedTarget(const char* property) : m_Property(property) {}

    /// Null when the device cannot create it.
    RenderTexture* GetTargetTexture(const TargetOptions& options)
    {
        const TempBufferDescription wanted = Describe(options);
        RenderTexture* texture = m_Texture.GetIfLoaded();
        // Only the size is compared, because Describe asks for the same depth format each time. A
        // texture that has been destroyed counts as none.
        if (!texture || texture->GetDataWidth() != wanted.width || texture->GetDataHeight() != wanted.height) {
            GetRenderBufferManager().ReleaseTempBuffer(texture);
            m_Texture = texture = GetRenderBufferManager().GetTempBuffer(wanted);
        }
        // After a failure m_Texture keeps its texture, so the next request of that size tries to
        // create it again.
        return texture->IsCreated() || texture->Create() ? texture : nullptr;
    }

    /// Projects it from the camera onto the renderer that is being drawn.
    void PublishTexture() const
    {
        const BaseRenderer* renderer = GetCurrentRenderer();
        const Camera* camera = GetRenderManager().GetCurrentCamera();
        RenderTexture* texture = m_Texture.GetIfLoaded();
        if (!renderer || !camera || !texture)
            return;

        const FastPropertyName name(m_Property);
        // Takes clip coordinates from -1..1 to 0..1: -1 * 0.5 + 0.5 is 0, and 1 * 0.5 + 0.5 is 1.
        const Matrix4x4f clipToTexture = Matrix4x4f().SetTranslate({0.5f, 0.5f, 0.5f}).Scale({0.5f, 0.5f, 0.5f});
        // Comes before the lookup, whose result is used without a check.
        texture->SetGlobalShaderProperty(name);
        ShadeLang::TexEnv& env = *ShadeLang::FindGlobalTexEnv(name);
        env.SetScale({static_cast<float>(texture->GetDataWidth()), static_cast<float>(texture->GetDataHeight())});
        // Read from right to left: object to world, world to clip, clip to texture. It has to
        // start in object space because ObjectLinear generates the coordinates from untransformed
        // vertices.
        env.SetMatrix(clipToTexture * camera->GetWorldToClipMatrix() * renderer->GetMatrix());
        env.SetTexGen(TexGenMode::ObjectLinear);
    }

    void Forget() { m_Texture = nullptr; }

private:
    static TempBufferDescription Describe(const TargetOptions& options)
    {
        // A fixed size wins and makes the texture square. Otherwise 1280 at a scale of 0.5 gives
        // 640, and a result that rounds to 0 becomes 1.
        const auto side = [&options](int32_t full) {
            const int32_t scaled = RoundfToInt(static_cast<float>(full) * options.textureScale);
            return options.textureSize > 0 ? options.textureSize : std::max(scaled, 1);
        };
        const RenderTexture* active = RenderTexture::GetActive();
        const DeviceRect window = RectfToRectInt(GetRenderManager().GetWindowRect());
        return {.width = side(active ? active->GetDataWidth() : window.width),
                .height = side(active ? active->GetDataHeight() : window.height),
                .depthFormat = DepthBufferFormat::Depth24};
    }

    const char* m_Property;
    PPtr<RenderTexture> m_Texture;
};

constinit SharedTarget gGrabTarget("_GrabTexture");
constinit SharedTarget gOffscreenTarget("_OffScreenTexture");
// Holds a value only while an off-screen pass is open.
constinit std::optional<DrawTarget> gBeforeOffscreen;
PassScriptFactory gPassScriptFactory = nullptr;

RenderTexture* GetPictureSoFar()
{
    if (RenderTexture* active = RenderTexture::GetActive())
        return active;
    // The screen is no texture to sample, so the camera has to copy it into one first.
    Camera* camera = GetRenderManager().GetCurrentCamera();
    return camera ? camera->CopyScreenToFilterTarget() : nullptr;
}

void EndOffscreenPass()
{
    // Emptied as it is read, so a second call without a new pass does nothing. Publishing waits
    // until the texture is no longer the target.
    if (const std::optional<DrawTarget> interrupted = std::exchange(gBeforeOffscreen, std::nullopt)) {
        interrupted->Activate();
        gOffscreenTarget.PublishTexture();
    }
}

ClearBuffers GetBuffers(const ShadeLang::OffscreenClear& clear)
{
    return (clear.clearsColor ? ClearBuffers::Color : ClearBuffers::None) |
           (clear.clearsDepth ? ClearBuffers::Depth : ClearBuffers::None);
}

class CameraPassHost final : public ShadeLang::SpecialPassHost {
    bool SupportsTexturePasses() const override { return SupportsImageEffects(); }

    void Grab(const TargetOptions& options) override
    {
        static const FastPropertyName kBorderSize("_BorderSize");

        // PublishTexture needs a renderer for its matrix, so without one the copy would be wasted.
        RenderTexture* target = GetCurrentRenderer() ? gGrabTarget.GetTargetTexture(options) : nullptr;
        if (!target)
            return;

        // Before the copy, whose shader would be asked for the scale.
        const float borderSize = options.borderScale.Get() * static_cast<float>(target->GetDataWidth()) * kBorderShare;
        ShadeLang::GetGlobalProperties()->SetFloat(kBorderSize, borderSize);

        // Must precede the copy, which leaves its destination active.
        const DrawTarget interrupted;
        if (RenderTexture* source = GetPictureSoFar())
            BlitCopy(source, target);
        interrupted.Activate();
        gGrabTarget.PublishTexture();
    }

    void BeginOffscreen(const TargetOptions& options, const ShadeLang::OffscreenClear& clear) override
    {
        // Must precede the switch of target, because the size is measured from the target that is
        // active now.
        RenderTexture* target = gOffscreenTarget.GetTargetTexture(options);
        if (!target)
            return;

        // Constructs the snapshot in place, so it has to run before SetActive.
        gBeforeOffscreen.emplace();
        RenderTexture::SetActive(target);
        ClearRenderTarget(ClearBuffers::ColorAndDepth, kUnclearedColor);
        if (const Camera* camera = GetRenderManager().GetCurrentCamera()) {
            GetGfxDevice().SetProjectionMatrix(camera->GetProjectionMatrix());
            GetGfxDevice().SetWorldMatrix(camera->GetWorldToCameraMatrix());
        }
        // A second clear, over the full one above. A pass that clears only colour gets its own
        // colour and keeps the depth from the first.
        if (const ClearBuffers buffers = GetBuffers(clear); buffers != ClearBuffers::None)
            ClearRenderTarget(buffers, ColorRGBA(clear.color.Get()));
        // Not reached without a target; the pass then draws where drawing already went.
        ShadeLang::SetPassEndCallback(EndOffscreenPass);
    }

    std::shared_ptr<ShadeLang::PassScript> CreatePassScript(const std::string& scriptName) override
    {
        return gPassScriptFactory ? gPassScriptFactory(scriptName) : nullptr;
    }
};

// Has no state of its own; what passes share lives in the variables above.
CameraPassHost gHost;

} // namespace

void InitializeSpecialPasses()
{
    ShadeLang::SetSpecialPassHost(&gHost);
}

void CleanupSpecialPasses()
{
    // The host goes first, so that no new pass borrows the textures being forgotten.
    ShadeLang::SetSpecialPassHost(nullptr);
    gGrabTarget.Forget();
    gOffscreenTarget.Forget();
    // Dropped without being activated, which turns a late EndOffscreenPass into a no-op.
    gBeforeOffscreen.reset();
}

void SetPassScriptFactory(PassScriptFactory factory)
{
    gPassScriptFactory = factory;
}

} // namespace Vorna
