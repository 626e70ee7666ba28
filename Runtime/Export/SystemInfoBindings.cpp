/*
 * Publishes facts about the machine and its graphics device to scripts as the read-only static
 * class SystemInfo. Most graphics values are read straight from the fields of GraphicsCaps, while
 * the answers that depend on more than one condition are worked out by the two functions here.
 */
#include "Platform/System/SystemInfo.h"
#include "Runtime/Camera/ImageEffects/FilterChain.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Scalar.h"

namespace Vorna {
namespace {

bool SupportsRenderTextureFormat(RenderTextureFormat format)
{
    // When render textures are disabled the answer is false for every format, and the device's
    // capabilities are not consulted.
    return RenderTexture::IsEnabled() && GetGraphicsCaps().SupportsRenderTextureFormat(format);
}

bool SupportsShadows()
{
    // Shadows need fragment programs and a depth render texture. Asking through the function above
    // means that disabling render textures also turns this false, even on a device that supports
    // the depth format.
    return GetGraphicsCaps().hasFragmentPrograms && SupportsRenderTextureFormat(RenderTextureFormat::Depth);
}

void BindSystemInfo(ScriptApi& api)
{
    using Caps = Through<&GetGraphicsCaps>;
    api.Class("static class SystemInfo")
        .Members({
            StaticProperty<&GetOperatingSystemDescription>("operatingSystem"),
            StaticProperty<&GetProcessorDescription>("processorType"),
            StaticProperty<&GetProcessorCount>("processorCount"),
            StaticProperty<&GetPhysicalMemoryMB>("systemMemorySize"),

            StaticProperty<[] { return TruncateToInt(GetGraphicsCaps().videoMemoryMB); }>("graphicsMemorySize"),
            Caps::Property<&GraphicsCaps::rendererString>("graphicsDeviceName"),
            Caps::Property<&GraphicsCaps::vendorString>("graphicsDeviceVendor"),
            Caps::Property<&GraphicsCaps::fullVersionString>("graphicsDeviceVersion"),
            Caps::Property<&GraphicsCaps::shaderLevel>("graphicsShaderLevel"),

            Caps::Property<&GraphicsCaps::hasVertexPrograms>("supportsVertexPrograms"),
            StaticProperty<&SupportsShadows>("supportsShadows"),
            StaticProperty<&SupportsImageEffects>("supportsImageEffects"),
            StaticProperty<&RenderTexture::IsEnabled>("supportsRenderTextures"),
            StaticMethod<&SupportsRenderTextureFormat>("SupportsRenderTextureFormat(format)"),
        });
}

const BindingGroup kGroup(BindSystemInfo);

} // namespace
} // namespace Vorna
