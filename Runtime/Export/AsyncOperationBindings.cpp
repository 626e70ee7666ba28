/*
 * Starts level loads and asset clean-up in the background and gives scripts a handle to follow
 * them. A load first resolves a name or index to file paths, then starts an operation that scripts
 * can poll for isDone and progress.
 */
#include "Runtime/Application/Levels.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Persistence/AsyncLoading.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

// Work in the background, and the calls that start it.

namespace Vorna {
namespace {

/// The index counts only without a name.
AsyncOperationPtr LoadLevelInBackground(const std::string& name, int32_t index, bool additive, bool /*unused*/)
{
    // With an empty name and index 2, the level is looked up by 2; with the name "Intro" and index
    // 2, the 2 is ignored.
    const std::optional<LevelPaths> paths = name.empty() ? ResolveLevelPaths(index) : ResolveLevelPaths(name);
    if (paths)
        return LoadLevelAsync(paths->scene, paths->sharedAssets, paths->index, additive);
    // The temporary string behind c_str() lives until the whole LogError statement ends, so the
    // pointer stays valid while the message is formatted. Scripts then get a null operation, which
    // they must check for.
    LogError(FormatString("Level %s couldn't be loaded because it has not been added to the build settings.\nTo add a "
                          "level to the build settings use the menu File->Build Settings...",
                          (name.empty() ? std::to_string(index) : name).c_str()));
    return nullptr;
}

void BindAsyncOperation(ScriptApi& api)
{
    // Clean-up passes ReleaseOperation to DeleteHandled, so an operation is let go through that
    // function.
    api.Handle<AsyncOperation>("class AsyncOperation")
        .Members({
            Method<&DeleteHandled<AsyncOperation, ReleaseOperation>>("internal InternalDestroy()"),
            Property<&AsyncOperation::IsDone>("isDone"),
            Property<&AsyncOperation::GetProgress>("progress"),
            Property<&AsyncOperation::GetPriority, &AsyncOperation::SetPriority>("priority"),
        });

    // Application also gets members from its own binding group; this one adds just the background
    // load.
    api.Class("static class Application")
        .Members({
            StaticMethod<&LoadLevelInBackground>("LoadLevelAsync(name, index, additive, unused)"),
        });

    api.Class("static class Resources")
        .Members({
            StaticMethod<&UnloadUnusedAssetsAsync>("UnloadUnusedAssets()"),
        });
}

const BindingGroup kGroup(BindAsyncOperation);

} // namespace
} // namespace Vorna
