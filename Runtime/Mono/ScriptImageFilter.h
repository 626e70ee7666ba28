#pragma once

#include "Runtime/BaseClasses/LazyPtr.h"
#include "Runtime/Camera/ImageEffects/ImageFilters.h"

namespace Vorna {

class Camera;
class MonoBehaviour;

/// For as long as it lives, the script's OnRenderImage filters the picture of the camera beside it, if there is one.
/// Scripts take their turns in the order of the components.
class ScriptImageFilter final : ImageFilter {
public:
    explicit ScriptImageFilter(MonoBehaviour& behaviour);
    ~ScriptImageFilter();
    ScriptImageFilter(const ScriptImageFilter&) = delete;
    ScriptImageFilter& operator=(const ScriptImageFilter&) = delete;

private:
    void RenderImage(RenderTexture* source, RenderTexture* destination) override;
    int32_t GetQueue() const override;

    MonoBehaviour& m_Behaviour;
    LazyPtr<Camera> m_Camera;
};

} // namespace Vorna
