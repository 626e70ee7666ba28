#pragma once

#include "Runtime/Camera/RenderLayer.h"

namespace Vorna {

/// Has the camera of its game object draw the lens flares over its picture, each fading in and out as it comes into
/// view or goes behind something solid.
class FlareLayer final : public RenderLayer {
    VORNA_CLASS(FlareLayer, RenderLayer)

public:
    ~FlareLayer() override;

    void RenderAfter(const ShaderReplacement& replacement) override;

private:
    void AddToManager() override;
    void RemoveFromManager() override;

    int32_t m_CameraID = 0; ///< Kept, so that the camera's entry goes even when the camera went first.
};

} // namespace Vorna
