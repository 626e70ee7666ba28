#pragma once

#include "Platform/Direct3D9/Direct3D9.h"

#include <array>
#include <functional>
#include <set>

namespace Vorna::D3D9 {

/// Steers a Direct3D library that draws like the real one, but can pose as another card and lose its device. Like a
/// strict driver, it refuses a reset while anything is left in the default pool, and a present inside a scene.
struct TestAdapter {
    static constexpr char kSymbol[] = "gTestAdapter";

    std::function<void(Caps&)> changeCaps;
    std::set<Format> missingFormats;
    uint32_t vendorId = 0;
    uint64_t driverVersion = 0;
    /// Set it to `DeviceLost`, then to `DeviceNotReset`; a reset makes it `Ok`.
    Result cooperativeLevel = Result::Ok;

    // What it has seen.
    CreateFlags createFlags{};
    PresentParameters parameters;
    TextureDescription lastTexture;
    bool softwareVertexProcessing = false;
    int32_t assemblies = 0;
    int32_t linkedPrograms = 0; ///< As of the last draw.
    int32_t presentsInScene = 0;
    std::vector<uint32_t> userPrimitiveCounts;
    std::array<Vector4f, 256> vertexConstants{}; ///< As last set.
};

} // namespace Vorna::D3D9
