#include "Runtime/Persistence/SceneHost.h"

#include "Runtime/Persistence/SceneLoading.h"

namespace Vorna {
namespace {

SceneHost* g_Host = nullptr;

} // namespace

void SceneHost::IntegrateAsyncLevelLoad(int32_t, std::string_view path)
{
    CleanupScene();
    IntegrateLoadedScene(path);
}

void SetSceneHost(SceneHost* host)
{
    g_Host = host;
}

SceneHost& GetSceneHost()
{
    static SceneHost plainHost;
    return g_Host ? *g_Host : plainHost;
}

} // namespace Vorna
