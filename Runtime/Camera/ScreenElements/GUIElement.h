#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace Vorna {

class Camera;
class DelayedSet;
struct ShaderReplacement;

/// Something that every camera with a `GUILayer` draws over its picture. Its transform places it in viewport units.
class GUIElement : public Behaviour {
    VORNA_ABSTRACT_CLASS(GUIElement, Behaviour)

public:
    ~GUIElement() override;

    /// For the current camera.
    virtual void RenderGUIElement(const ShaderReplacement& replacement) = 0;
    /// In pixels from the lower left corner of the camera's viewport; without a camera, of the window.
    virtual Rectf GetScreenRect(const Camera* camera) const = 0;

    bool HitTest(Vector2f point, const Camera* camera) const
    {
        return GetScreenRect(camera).Contains(point.x, point.y);
    }
    /// The local z of its transform, with 0 for NaN. The greatest is in front.
    float GetDepth() const;

    /// Those that are switched on, as of the last time that a layer drew.
    static DelayedSet& GetElementSet();

private:
    void AddToManager() final;
    void RemoveFromManager() final;
};

} // namespace Vorna
