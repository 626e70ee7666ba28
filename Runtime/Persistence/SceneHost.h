#pragma once

#include <cstdint>
#include <string_view>

namespace Vorna {

/// What a change of scene has to tell the floors above. The player derives its own; this one serves a program that has
/// nothing but the object model.
class SceneHost {
public:
    virtual ~SceneHost() = default;

    /// Before the objects of the old scene are destroyed: cullers forget them.
    virtual void WillCleanUpScene() {}
    /// Before anything of the new scene is woken: what the old scene's materials asked for no longer counts.
    virtual void WillLoadScene() {}
    /// What was pressed during the load is not meant for the new scene.
    virtual void ResetInputAxes() {}
    /// After the unused assets have gone: render resources and script garbage follow, and renderers are updated.
    virtual void DidUnloadOldAssets() {}
    /// Before the delayed calls of a load: the physics applies its settings to its scene again.
    virtual void WillRunLoadCalls() {}
    /// The last step of a load: the quality settings are applied.
    virtual void DidLoadScene() {}
    /// The old scene's objects are gone: the physics makes its scene anew if nothing is left in it.
    virtual void DidCleanUpScene() {}

    /// The loader thread has read a level. Replaces the present scene with it, by `CleanupScene` and
    /// `IntegrateLoadedScene`.
    virtual void IntegrateAsyncLevelLoad(int32_t levelIndex, std::string_view path);
};

/// Null brings back the plain one.
void SetSceneHost(SceneHost* host);
SceneHost& GetSceneHost();

} // namespace Vorna
