/*
 * Keeps the counters of the frame and the size of the screen's buffers. The counting methods do
 * nothing while statistics are off; the screen figures are stored regardless.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>

namespace Vorna {

int64_t CountScreenBytes(const ScreenParams& screen, int64_t samples)
{
    // Samples multiply only the back and depth buffers. With 4 bytes in each of the three, one
    // sample takes (4 + 4) * 1 + 4 = 12 bytes per pixel, and four take 36.
    const int64_t bytesPerPixel =
        (screen.backBufferBytesPerPixel + screen.depthBytesPerPixel) * samples + screen.frontBufferBytesPerPixel;
    return bytesPerPixel * screen.width * screen.height;
}

void GfxDeviceStats::SetScreenParams(const ScreenParams& screen)
{
    screenWidth = screen.width;
    screenHeight = screen.height;
    screenAntiAliasing = screen.antiAliasing;
    // An anti-aliasing level of 0 still means one sample per pixel.
    screenBytes = CountScreenBytes(screen, std::max(screen.antiAliasing, 1));
}

void GfxDeviceStats::AddDrawStats(int32_t primitives, int32_t vertices)
{
    if (!statisticsEnabled)
        return;
    ++frame.drawCalls;
    frame.triangles += primitives;
    frame.vertices += vertices;
}

void GfxDeviceStats::AddVertexUpload(size_t bytes)
{
    if (statisticsEnabled)
        frame.vertexBuffers.Add(bytes);
}

void GfxDeviceStats::AddIndexUpload(size_t bytes)
{
    if (statisticsEnabled)
        frame.indexBuffers.Add(bytes);
}

void GfxDeviceStats::NoteTextureUsed(TextureID texture)
{
    if (statisticsEnabled)
        frame.usedTextures.insert(texture);
}

void GfxDeviceStats::CountProgramCall(GpuProgramKind kind, bool changed)
{
    // Count tests statisticsEnabled itself. A kind other than Vertex goes to the fragment counter.
    Count(kind == GpuProgramKind::Vertex ? frame.vertexPrograms : frame.fragmentPrograms, changed);
}

void GfxDeviceStats::CountRenderTextureSwitch()
{
    if (statisticsEnabled)
        ++frame.renderTextureSwitches;
}

} // namespace Vorna
