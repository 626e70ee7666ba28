#pragma once

#include "Runtime/Camera/RenderHooks.h"

namespace Vorna {

class MonoBehaviour;

/// For as long as it lives, every camera calls the script's OnPreCullObject before it culls, and its OnRenderObject
/// ahead of the render queues that the method's RenderBeforeQueues attribute names, or else after the opaque objects.
class ScriptRenderHook final : RenderQueueHook {
public:
    explicit ScriptRenderHook(MonoBehaviour& behaviour);
    ~ScriptRenderHook();
    ScriptRenderHook(const ScriptRenderHook&) = delete;
    ScriptRenderHook& operator=(const ScriptRenderHook&) = delete;

private:
    void RenderBefore(int32_t queue, const ShaderReplacement& replacement) override;
    void BeforeCull() override;

    MonoBehaviour& m_Behaviour;
};

} // namespace Vorna
