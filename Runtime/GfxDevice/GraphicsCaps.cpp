/*
 * Answers queries on the capabilities, prints them to the console, and holds the one record that
 * the whole program shares.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Utilities/Log.h"

namespace Vorna {

bool GraphicsCaps::SupportsRenderTextureFormat(RenderTextureFormat format) const
{
    // A negative number turns into a huge index, so the single upper bound rejects it as well.
    const auto index = static_cast<size_t>(format);
    return hasRenderToTexture && index < supportsRenderTextureFormat.size() && supportsRenderTextureFormat[index];
}

void GraphicsCaps::PrintIdentity(const char* apiName) const
{
    PrintToConsole("%s:\n", apiName);
    PrintToConsole("    Version:  %s\n", fullVersionString.c_str());
    PrintToConsole("    Renderer: %s\n", rendererString.c_str());
    PrintToConsole("    Vendor:   %s\n", vendorString.c_str());
}

void GraphicsCaps::PrintVideoMemory() const
{
    // The fraction is cut off: 255.9 prints as 255.
    PrintToConsole("    VRAM:     %i MB\n", static_cast<int32_t>(videoMemoryMB));
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps caps;
    return caps;
}

} // namespace Vorna
