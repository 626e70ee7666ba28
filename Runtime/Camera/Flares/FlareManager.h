#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vorna {

class Camera;
class Flare;
class Shader;

/// The lens flares of every scene, and how visible each is to each camera that draws them. A camera's flares fade in
/// while nothing solid stands between it and them, and out otherwise. Lives for the process; main thread only.
class FlareManager {
public:
    static constexpr int32_t kNoFlare = 0;

    /// Made on first use.
    static FlareManager& Get();

    /// Gives the handle of a new, dark flare with no look, which the caller then updates.
    int32_t AddFlare();
    /// A directional flare lies infinitely far along `positionOrDirection`. The two ignore a handle that names none.
    void UpdateFlare(int32_t handle, const Flare* flare, const Vector3f& positionOrDirection, bool directional,
                     float brightness, uint32_t layerMask, const ColorRGBA& color);
    void DeleteFlare(int32_t handle);

    /// Starts it drawing flares, each at visibility 0; a camera already drawing them starts over.
    void AddCamera(const Camera& camera);
    void RemoveCamera(int32_t cameraInstanceID);

    /// For the render manager's current camera, after the rest of its scene.
    void RenderFlares(Shader* replacementShader, const std::string& replacementTag);

    /// From 0 to 1, for the flare of that handle; none when the camera draws no flares or the handle names none.
    std::optional<float> GetVisibility(const Camera& camera, int32_t handle) const;

private:
    struct FlareRecord {
        Vector3f position; ///< The direction of a directional flare.
        PPtr<Flare> flare;
        uint32_t layerMask = ~0u;
        float brightness = 0;
        ColorRGBA color;
        int32_t handle = kNoFlare;
        bool directional = false;
    };

    FlareManager() = default;
    std::vector<FlareRecord>::iterator Find(int32_t handle);
    void UpdateVisibility(const Camera& camera, std::vector<float>& visibility) const;
    bool IsCandidate(const Camera& camera, const FlareRecord& record) const;
    bool IsOccluded(const Camera& camera, const FlareRecord& record) const;

    std::vector<FlareRecord> m_Flares; ///< In the order of their handles.
    /// By the cameras' instance ids: a value for each record, at its index.
    std::map<int32_t, std::vector<float>> m_Visibility;
};

} // namespace Vorna
