/*
 * Times the building of one grass patch mesh on the null graphics device, with a single billboard
 * prototype on a small terrain. The engine lives in an inner block, so it ends before the device
 * is destroyed. The result is in microseconds, or empty on failure.
 */
#include "Benchmarks/Timing.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/null/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {

Figure MeasureGrassPatch()
{
    if (!InitializeGfxDevice({.mode = GfxDeviceMode::Batch}, {.null = CreateNullGfxDevice}, [](std::string_view) {}))
        return std::nullopt;
    Figure microseconds;
    {
        const ScopedEngine engine;
        TerrainData& data = *CreateObject<TerrainData>();
        data.GetHeightmap().SetResolution(129);
        data.GetHeightmap().SetSize({128, 20, 128});
        DetailDatabase& details = data.GetDetailDatabase();
        details.SetDetailResolution(128);

        Texture2D& grass = *CreateObject<Texture2D>();
        grass.InitTexture(32, 32, TextureFormat::ARGB32);
        grass.GetImageReference().ClearImage({80, 200, 60, 255});
        std::vector<DetailPrototype> prototypes(1);
        prototypes[0].prototypeTexture = &grass;
        prototypes[0].renderMode = DetailPrototype::RenderMode::GrassBillboard;
        details.SetDetailPrototypes(std::move(prototypes));
        // The patch decides its own sample count, and the layer below must hold exactly that
        // number squared.
        const int32_t samples = details.GetPatchSamples();
        // Fills the whole of patch 0, 0 with the same high density, so every sample asks for
        // grass.
        details.SetLayer(0, 0, samples, samples, 0, std::vector<int32_t>(size_t(samples) * samples, 255));

        const Vector3f size = data.GetHeightmap().GetSize();
        const Figure nanoseconds = TimeCall([&] {
            // Each mesh is destroyed within the timed call, so meshes do not pile up over the
            // repetitions; the figure therefore includes the destruction.
            DestroyObject(details.GenerateDetailMesh(0, 0, size, false, DetailPrototype::RenderMode::GrassBillboard));
        });
        if (nanoseconds)
            microseconds = *nanoseconds / 1e3;
    }
    DestroyGfxDevice();
    return microseconds;
}

} // namespace Vorna
