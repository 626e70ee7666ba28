#pragma once

namespace Vorna {

class Renderer;

/// What skips its updates while none of its renderers is seen: a renderer tells it when the renderer's visibility
/// changes, and when the renderer goes away. The animation system supplies it. Main thread only.
class CullingAnimation {
public:
    /// A camera sees the renderer. The animation may update at once, which may run scripts.
    virtual void CullingRendererBecameVisible() = 0;
    /// No camera sees the renderer any more, or it left the scene. May run scripts too.
    virtual void CullingRendererVisibilityChanged() = 0;
    virtual void RemoveCullingRenderer(Renderer& renderer) = 0;
    /// Whether to skip updates while unseen.
    virtual void SetAnimateOnlyIfVisible(bool onlyIfVisible) = 0;

protected:
    ~CullingAnimation() = default;
};

} // namespace Vorna
