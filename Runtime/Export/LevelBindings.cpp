/*
 * Publishes level loading to scripts as static members of Application. The kGroup object carries
 * BindLevels, which declares the priority enum and then the class on the ScriptApi it receives.
 * Loading and the level queries go to free functions of the level code, the priority goes through
 * the preload manager, and the streaming queries are answered on the spot.
 */
#include "Runtime/Application/Levels.h"
#include "Runtime/Export/Frame/CheckRange.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Persistence/PreloadManager.h"

// The members of Application that are about levels.

namespace Vorna {
namespace {

// Valid indices run from 0 to GetLevelCount() - 1. With 3 levels, 2 passes while 3 and -1 fail.
bool HasLevel(int32_t index)
{
    return index >= 0 && index < GetLevelCount();
}

// A C# enum variable can hold any integer, so the value passes through CheckRange, with Lowest and
// Highest as its bounds, before the loader gets it.
void SetLoadingPriority(PreloadManager& loader, ThreadPriority priority)
{
    loader.SetThreadPriority(CheckRange(priority, ThreadPriority::Lowest, ThreadPriority::Highest, "ThreadPriority"));
}

void BindLevels(ScriptApi& api)
{
    api.Enum<ThreadPriority>("ThreadPriority")
        .Values({
            {"Lowest", ThreadPriority::Lowest},
            {"BelowNormal", ThreadPriority::BelowNormal},
            {"Normal", ThreadPriority::Normal},
            {"Highest", ThreadPriority::Highest},
        });

    // LoadLevel and LoadLevelAdditive differ only in the flag they give PlayerLoadLevel. Progress
    // by index is 1 or 0, never a fraction.
    api.Class("static class Application")
        .Members({
            StaticProperty<&GetLevelCount>("levelCount"),
            StaticProperty<&GetLoadedLevel>("loadedLevel"),
            StaticProperty<&GetLoadedLevelName>("loadedLevelName"),
            StaticProperty<&IsLoadingLevel>("isLoadingLevel"),

            StaticMethod<[](int32_t index) { PlayerLoadLevel(index, false); }>("LoadLevel(index)"),
            StaticMethod<[](int32_t index) { PlayerLoadLevel(index, true); }>("LoadLevelAdditive(index)"),
            StaticMethod<&PlayerLoadLevelByName>("LoadLevelName(name, additive)"),
            Through<&GetPreloadManager>::Property<&PreloadManager::GetThreadPriority, &SetLoadingPriority>(
                "backgroundLoadingPriority"),

            // Every level of this player is on the disk from the start.
            StaticMethod<&HasLevel>("CanStreamedLevelBeLoaded(index)"),
            StaticMethod<[](std::string_view name) { return ResolveLevelPaths(name).has_value(); }>(
                "CanStreamedLevelBeLoadedByName(name) as CanStreamedLevelBeLoaded"),
            StaticMethod<[](int32_t index) { return HasLevel(index) ? 1.0f : 0.0f; }>(
                "GetStreamProgressForLevel(index)"),
            StaticMethod<[](MonoString*) { return 1.0f; }>(
                "GetStreamProgressForLevelByName(name) as GetStreamProgressForLevel"),
            StaticProperty<[] { return 0; }>("streamedBytes"),
        });
}

const BindingGroup kGroup(BindLevels);

} // namespace
} // namespace Vorna
