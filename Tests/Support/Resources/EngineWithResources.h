#pragma once

#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Persistence/PlayerPersistentManager.h"
#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {

/// A ScopedEngine that loads from the built-in resources file of the build, knows its shaders by name, and has the
/// textures that shaders fall back on. Make a device first.
class EngineWithResources {
public:
    EngineWithResources();
    ~EngineWithResources();

private:
    PlayerPersistentManager m_PersistentManager;
    std::optional<ScopedEngine> m_Engine;
};

} // namespace Vorna
