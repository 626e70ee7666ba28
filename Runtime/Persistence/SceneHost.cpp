/*
 * Keeps a pointer to the host in use, falling back on a plain one, and defines the default
 * replacement of a scene: clean up, then integrate.
 */
#include "Runtime/Persistence/SceneHost.h"

#include "Runtime/Persistence/SceneLoading.h"

namespace Vorna {
namespace {

SceneHost* gHost = nullptr;

} // namespace

void SceneHost::IntegrateAsyncLevelLoad(int32_t, std::string_view path)
{
    CleanupScene();
    IntegrateLoadedScene(path);
}

void SetSceneHost(SceneHost* host)
{
    gHost = host;
}

SceneHost& GetSceneHost()
{
    static SceneHost plainHost;
    return gHost ? *gHost : plainHost;
}

} // namespace Vorna
