#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/RenderHooks.h"

namespace Vorna {

class Camera;

/// A component that draws along with the camera of its game object: the one that is there when it is switched on.
class RenderLayer : public Behaviour, public CameraRenderHook {
    VORNA_ABSTRACT_CLASS(RenderLayer, Behaviour)

public:
    ~RenderLayer() override;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    LazyPtr<Camera> m_Camera;
};

} // namespace Vorna
