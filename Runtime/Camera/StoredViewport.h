#pragma once

namespace Vorna {

/// How the first versions of cameras and projectors stored their lens.
struct StoredViewport {
    float orthographicSize = 100;
    float nearClip = 0.1f;
    float farClip = 1000;
    float fieldOfView = 47;
    float aspect = 1;
    bool orthographic = false;

    static constexpr const char* kTypeName = "Viewport";

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        // Misspelt in every stored file.
        transfer.Transfer(orthographicSize, "orthgraphic size");
        transfer.Transfer(nearClip, "nearClip");
        transfer.Transfer(farClip, "farClip");
        transfer.Transfer(fieldOfView, "fov");
        transfer.Transfer(aspect, "aspect");
        transfer.Transfer(orthographic, "is ortho graphic");
    }
};

} // namespace Vorna
