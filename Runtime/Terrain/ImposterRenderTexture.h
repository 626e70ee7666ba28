#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Vorna {

class Camera;
class Light;
class RenderTexture;

/// The signed angle from a to b in radians, wrapped into (-pi, pi].
float DeltaAngleRad(float a, float b);

/// The picture of far trees: one render texture, a row of vertical strips in it, one per tree prototype, each holding
/// that prototype's mesh as seen from the viewing camera's direction. A hidden orthographic camera renders them; the
/// texture renders again only once the view's pitch or yaw has turned by a tenth of a degree, or after
/// `InvalidateAngles`. A move or a roll reuses it.
///
/// The strips are fixed at construction: a renderer whose prototypes change makes a new instance. Without render
/// textures or vertex programs the instance is inert (`IsSupported` false, no texture, no camera). Owns its texture
/// and its camera's game object. Main thread only, inside the rendering of a camera.
class ImposterRenderTexture {
public:
    static constexpr int32_t kTextureHeight = 256;
    static constexpr int32_t kMaxTextureWidth = 2048;
    /// What lies outside and between the strips.
    static constexpr ColorRGBA kClearColor{0.2f, 0.2f, 0.2f, 0};
    /// The smallest turn of pitch or yaw that renders the strips again: a tenth of a degree.
    static constexpr float kMinAngleChange = 0.0017453292f;

    explicit ImposterRenderTexture(const TreeDatabase& database);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    /// Whether render textures and vertex programs could be had when it was made.
    static bool IsUsable();

    /// Renders the strips again for this camera when its direction has turned enough or the texture was lost.
    /// Leaves the camera that was current as it was.
    void UpdateImposters(const Camera& camera, std::span<Light* const> lights);
    /// Makes the next update render.
    void InvalidateAngles();

    bool IsSupported() const { return m_Supported; }
    /// Null when not supported, or once the texture was destroyed from outside.
    RenderTexture* GetTexture() const;
    /// One strip per prototype in prototype order, in normalised texture coordinates.
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    /// The imposter camera's camera-to-world matrix at the last render, identity before it. Its first column is the
    /// billboards' right vector and its second their up vector.
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    /// Null when not supported, or once the camera was destroyed from outside.
    Camera* GetCamera() const;
    /// Whether the next update renders whatever the camera's direction.
    bool IsRenderDue() const;

    /// The texture width for the prototypes' aspect ratios: their summed strip widths rounded to the nearer power of
    /// two (a tie goes up), at most `kMaxTextureWidth`, and at least one texel.
    static int32_t ComputeTextureWidth(std::span<const float> aspectRatios);
    /// The strips for those aspect ratios in a texture of that width, each one texel short of its share at both sides.
    static std::vector<Rectf> ComputeAreas(std::span<const float> aspectRatios, int32_t textureWidth);

private:
    void CreateTexture(int32_t width);
    void CreateCamera();
    void RenderPrototype(Camera& camera, std::span<Light* const> lights, const Rectf& area,
                         const TreeDatabase::Prototype& prototype);

    const TreeDatabase& m_Database;
    std::vector<Rectf> m_Areas;
    // By instance id: the clean-up of every object may take them before this goes.
    int32_t m_CameraID = 0;
    int32_t m_TextureID = 0;
    bool m_Supported = false;
    float m_LastAngleX = std::numeric_limits<float>::infinity();
    float m_LastAngleY = std::numeric_limits<float>::infinity();
    Matrix4x4f m_CameraMatrix = Matrix4x4f::kIdentity;
};

} // namespace Vorna
