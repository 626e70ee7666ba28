#pragma once

#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

namespace Vorna {

/// An engine with a recording device, which the terrain's textures (base map, plant atlas) are handed to. Every object
/// goes before the device does.
class TerrainFixture : public EngineFixture {
protected:
    ~TerrainFixture() override { DestroyAllObjects(); }

    ScopedRecordingDevice device;
};

} // namespace Vorna
