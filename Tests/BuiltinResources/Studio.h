#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Pictures/DeviceWindow.h"
#include "Tests/Support/Resources/EngineWithResources.h"

#include <optional>

namespace Vorna {

class Mesh;

/// A camera that looks at the middle of a unit cube's front face, from the right, and one directional light from above.
/// It hands the passes their inputs itself, so what is seen is the shader's doing alone.
class Studio : public PictureFixture {
protected:
    static constexpr ColorRGBA kBackground{0.1f, 0.2f, 0.3f, 1};
    static constexpr ColorRGBA kAmbient{0.1f, 0.1f, 0.2f, 1};
    static constexpr ColorRGBA kLight{0.4f, 0.35f, 0.3f, 1};
    static constexpr Vector3f kToLight{0, 0.8f, -0.6f};
    static constexpr Vector3f kToCamera{0.6f, 0, -0.8f};
    static constexpr float kCameraDistance = 2;

    enum class LightKind { Pixel, Vertex };

    /// The default size has a pixel in the very middle.
    explicit Studio(PixelSize size = {65, 65});
    ~Studio() override;

    static Material& MakeMaterial(std::string_view shaderName);
    /// `getColor` takes the coordinates of a texel's centre.
    static Texture* MakeTexture(const std::function<ColorRGBA(Vector2f)>& getColor);
    static Texture* MakeTexture(const ColorRGBA& color);
    /// Each face has the colour of its axis.
    static Texture* MakeCubemap();
    static ColorRGBA GetColorOfAxis(const Vector3f& axis);

    /// These two leave a material alone whose shader lacks the property.
    static void Set(Material& material, std::string_view property, Texture* texture);
    static void Set(Material& material, std::string_view property, const ColorRGBA& color);

    void LookFrom(const Vector3f& position, const Vector3f& direction);
    /// Draws the mesh with this object-to-world matrix from now on, rather than where it stands.
    void PlaceObject(const Matrix4x4f& objectToWorld);
    /// Clears the camera's viewport, and draws a mesh at the origin with the passes that such a light calls for.
    void Draw(Material& material, LightKind light = LightKind::Pixel, std::string_view mesh = "Cube.fbx");
    void Draw(Material& material, LightKind light, Mesh& mesh);
    ColorRGBA Shoot(Material& material, LightKind light = LightKind::Pixel);

    LogCapture m_Log;
    std::optional<Matrix4x4f> m_ObjectToWorld;
    EngineWithResources m_Engine;
    Camera& m_Camera = AttachComponent<Camera>(MakeGameObject<Transform>());
};

} // namespace Vorna
