/*
 * Finds out which display, back-buffer, depth and multisample formats work together on the default
 * adapter, then picks among them for a screen request. The constructor questions the API once and
 * keeps the combinations that Complete accepts; Choose later works from that list alone. FindBest
 * ranks the entries with Score, and further helpers settle the present interval and the sample
 * count of the winner. The order of the format tables matters, since the earlier entry wins a tie
 * and the first depth format that fits is the one used.
 */
#include "Runtime/GfxDevice/d3d/D3D9Combos.h"

#include "Runtime/GfxDevice/AntialiasingFit.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d/D3D9Values.h"
#include "Runtime/GfxDevice/d3d/Direct3D9Device.h"

#include <algorithm>

namespace Vorna {
namespace {

using D3D9::Format;
using enum D3D9::Format;

constexpr Format kBackBufferFormats[] = {A8R8G8B8, X8R8G8B8, A2R10G10B10, R5G6B5, A1R5G5B5, X1R5G5B5};
constexpr Format kDepthFormats[] = {D24X8, D24S8, D24X4S4, D16, D15S1, D32};
constexpr Format kFormatsWithAlpha[] = {A8R8G8B8, A1R5G5B5, A4R4G4B4, A8R3G3B2, A2B10G10R10, A2R10G10B10};
constexpr uint32_t kMostSamples = 16;

bool IsLargeEnough(const D3D9::DisplayMode& mode)
{
    return mode.width >= 512 && mode.height >= 384;
}

/// False when the combination is of no use.
bool Complete(D3D9FormatCombo& combo, D3D9::Direct3D& api, D3D9::DeviceType type)
{
    const Format display = combo.adapterFormat;
    if (!api.CheckDeviceType(kDefaultAdapter, type, display, combo.backBufferFormat, combo.windowed))
        return false;

    // A depth format must be usable under the display format and also match the back buffer. Those
    // found keep the table's order, which puts the preferred one at the front.
    for (const Format depth : kDepthFormats) {
        if (api.CheckDeviceFormat(kDefaultAdapter, type, display, D3D9::Usage::DepthStencil,
                                  D3D9::ResourceType::Surface, depth) &&
            api.CheckDepthStencilMatch(kDefaultAdapter, type, display, combo.backBufferFormat, depth))
            combo.depthFormats.push_back(depth);
    }
    // In Direct3D 9, 0 means no multisampling and 1 the non-maskable kind, so plain sample counts
    // begin at 2. Counting upwards gives the sorted list that ChooseMultiSampleType searches.
    for (uint32_t samples = 0; samples <= kMostSamples; ++samples) {
        if (api.CheckDeviceMultiSampleType(kDefaultAdapter, type, combo.backBufferFormat, combo.windowed, samples))
            combo.multiSampleTypes.push_back(samples);
    }
    const D3D9::Caps caps = api.GetDeviceCaps(kDefaultAdapter, type).value;
    combo.hasImmediateInterval = caps.presentIntervalImmediate;
    combo.hasOneInterval = caps.presentIntervalOne;
    // The choosing functions call front() on both lists, so a combination that leaves either one
    // empty is dropped here.
    return !combo.depthFormats.empty() && !combo.multiSampleTypes.empty();
}

// A format without a twin that has alpha comes back unchanged, so R5G6B5 matches itself in Score.
Format WithAlpha(Format format)
{
    switch (format) {
    case X8R8G8B8: return A8R8G8B8;
    case X4R4G4B4: return A4R4G4B4;
    case X1R5G5B5: return A1R5G5B5;
    default: return format;
    }
}

// Ranges from 0 to 3. With display and adapter both at X8R8G8B8, a back buffer of A8R8G8B8 scores
// 3, A2R10G10B10 scores 2 and X8R8G8B8 scores 1.
int32_t Score(const D3D9FormatCombo& combo, Format displayFormat)
{
    return (combo.adapterFormat == displayFormat) + (combo.backBufferFormat == WithAlpha(combo.adapterFormat)) +
           (std::ranges::count(kFormatsWithAlpha, combo.backBufferFormat) > 0);
}

// Default is the fallback when the device does not report the wanted interval.
D3D9::PresentInterval ChooseInterval(const D3D9FormatCombo& combo, bool syncToVerticalBlank)
{
    using enum D3D9::PresentInterval;
    if (syncToVerticalBlank)
        return combo.hasOneInterval ? One : Default;
    return combo.hasImmediateInterval ? Immediate : Default;
}

uint32_t ChooseMultiSampleType(const D3D9FormatCombo& combo, const D3D9ScreenRequest& request, Format displayFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const ScreenParams screen{
        .width = request.size.width,
        .height = request.size.height,
        .backBufferBytesPerPixel = D3D9FormatBytes(combo.backBufferFormat),
        .frontBufferBytesPerPixel = D3D9FormatBytes(displayFormat),
        .depthBytesPerPixel = D3D9FormatBytes(combo.depthFormats.front()),
        .antiAliasing = request.fullScreen && caps.noFullscreenAntiAliasing ? 1 : request.antiAliasing,
    };
    const int32_t samples = FitAntialiasingToVideoMemory(screen, caps);
    // Takes the highest supported type that does not exceed the fitted count. With types 0, 2 and
    // 4 and a count of 3, the search stops at 4 and the entry before it, 2, is used. Below 2
    // samples, or with no type that low, the first entry serves.
    const auto above = std::ranges::upper_bound(combo.multiSampleTypes, static_cast<uint32_t>(samples));
    return samples >= 2 && above != combo.multiSampleTypes.begin() ? above[-1] : combo.multiSampleTypes.front();
}

} // namespace

D3D9Combos::D3D9Combos(D3D9::Direct3D& api, D3D9::DeviceType type)
{
    std::vector<Format> adapterFormats;
    for (const Format format : kD3D9DisplayFormats) {
        if (std::ranges::any_of(api.EnumAdapterModes(kDefaultAdapter, format), IsLargeEnough))
            adapterFormats.push_back(format);
    }
    // If no mode is large enough the member keeps its initial format, and the list of combinations
    // stays empty too.
    if (!adapterFormats.empty())
        m_PreferredAdapterFormat = adapterFormats.front();

    for (const Format adapterFormat : adapterFormats) {
        for (const Format backBufferFormat : kBackBufferFormats) {
            for (const bool windowed : {false, true}) {
                if (D3D9FormatCombo combo{adapterFormat, backBufferFormat, windowed}; Complete(combo, api, type))
                    m_Combos.push_back(std::move(combo));
            }
        }
    }
}

const D3D9FormatCombo* D3D9Combos::FindBest(Format displayFormat, bool windowed) const
{
    const D3D9FormatCombo* best = nullptr;
    for (const D3D9FormatCombo& combo : m_Combos) {
        // A window cannot change the desktop's format, so there the adapter format must equal it.
        // In full screen a different one merely loses a point in Score.
        const bool fits = combo.windowed == windowed && (!windowed || combo.adapterFormat == displayFormat);
        // Strictly greater, so the first of several equal combinations stays.
        if (fits && (!best || Score(combo, displayFormat) > Score(*best, displayFormat)))
            best = &combo;
    }
    return best;
}

D3D9::PresentParameters D3D9Combos::Choose(const D3D9ScreenRequest& request, Format displayFormat) const
{
    // The back-buffer format and D16 set here stand when FindBest returns null. A refresh rate of
    // 0 is what Direct3D 9 requires for a window.
    D3D9::PresentParameters parameters{
        .backBufferWidth = static_cast<uint32_t>(request.size.width),
        .backBufferHeight = static_cast<uint32_t>(request.size.height),
        .backBufferFormat = displayFormat,
        .backBufferCount = 1,
        .window = request.window,
        .windowed = !request.fullScreen,
        .enableAutoDepthStencil = true,
        .autoDepthStencilFormat = D16,
        .fullScreenRefreshRate = static_cast<uint32_t>(request.fullScreen ? request.refreshRate : 0),
    };
    if (const D3D9FormatCombo* combo = FindBest(displayFormat, parameters.windowed)) {
        parameters.backBufferFormat = combo->backBufferFormat;
        parameters.autoDepthStencilFormat = combo->depthFormats.front();
        parameters.presentationInterval = ChooseInterval(*combo, request.syncToVerticalBlank);
        parameters.multiSampleType = ChooseMultiSampleType(*combo, request, displayFormat);
    }
    return parameters;
}

} // namespace Vorna
