#pragma once

#include <cstdint>

namespace Vorna {

struct GraphicsCaps;
struct ScreenParams;

/// The samples per pixel to ask for: `screen.antiAliasing`, halved until the screen's buffers leave room in video
/// memory. 0 for none.
int32_t FitAntialiasingToVideoMemory(const ScreenParams& screen, const GraphicsCaps& caps);

} // namespace Vorna
