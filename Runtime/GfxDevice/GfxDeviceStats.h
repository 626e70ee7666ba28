#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"

#include <set>

namespace Vorna {

/// How often a piece of state was really changed, and how often the call was filtered out.
struct StateChangeCount {
    int32_t changes = 0;
    int32_t redundant = 0;
};

struct UploadCount {
    void Add(size_t size)
    {
        ++uploads;
        bytes += static_cast<int64_t>(size);
    }

    int32_t uploads = 0;
    int64_t bytes = 0;
};

struct GfxFrameStats {
    int32_t drawCalls = 0;
    int32_t triangles = 0; ///< Lines count as triangles.
    int32_t vertices = 0;
    StateChangeCount textures;
    StateChangeCount lights;
    StateChangeCount vertexPrograms;
    StateChangeCount fragmentPrograms;
    int32_t renderTextureSwitches = 0;
    UploadCount vertexBuffers;
    UploadCount indexBuffers;
    std::set<TextureID> usedTextures;
};

struct ScreenParams {
    int32_t width = 0;
    int32_t height = 0;
    int32_t backBufferBytesPerPixel = 0;
    int32_t frontBufferBytesPerPixel = 0;
    int32_t depthBytesPerPixel = 0;
    int32_t antiAliasing = 0;
};

/// Video memory is reckoned in kilobytes of this many bytes.
inline constexpr int64_t kKilobyte = 1024;

/// What the screen's buffers take with so many samples per pixel; the front buffer has one.
int64_t CountScreenBytes(const ScreenParams& screen, int64_t samples);

/// The work of the current frame, counted only while `statisticsEnabled`, and the memory that the screen and the
/// render textures take, which is always known.
struct GfxDeviceStats {
    void ResetFrameStats() { frame = {}; }
    void SetScreenParams(const ScreenParams& screen);

    void AddDrawStats(int32_t primitives, int32_t vertices);
    void AddVertexUpload(size_t bytes);
    void AddIndexUpload(size_t bytes);
    void NoteTextureUsed(TextureID texture);
    void CountTextureCall(bool changed) { Count(frame.textures, changed); }
    void CountLightCall(bool changed) { Count(frame.lights, changed); }
    /// For light calls that a caller knows would change nothing, and so leaves out.
    void CountRedundantLightCalls(int32_t count)
    {
        if (statisticsEnabled)
            frame.lights.redundant += count;
    }
    void CountProgramCall(GpuProgramKind kind, bool changed);
    void CountRenderTextureSwitch();

    bool statisticsEnabled = false;
    GfxFrameStats frame;
    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t screenAntiAliasing = 0;
    int64_t screenBytes = 49152;
    int64_t renderTextureBytes = 0;

private:
    void Count(StateChangeCount& count, bool changed) const
    {
        if (statisticsEnabled)
            ++(changed ? count.changes : count.redundant);
    }
};

} // namespace Vorna
