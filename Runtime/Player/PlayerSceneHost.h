#pragma once

#include "Runtime/Persistence/SceneHost.h"

namespace Vorna {

/// Passes a change of scene on to the subsystems.
class PlayerSceneHost final : public SceneHost {
public:
    void WillCleanUpScene() override;
    void WillLoadScene() override;
    void ResetInputAxes() override;
    void DidUnloadOldAssets() override;
    void WillRunLoadCalls() override;
    void DidLoadScene() override;
    void DidCleanUpScene() override;
    void IntegrateAsyncLevelLoad(int32_t levelIndex, std::string_view path) override;
};

} // namespace Vorna
