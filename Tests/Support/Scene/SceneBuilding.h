#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Primitives.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"

// Scenes in a few lines, on any device. They need an EngineWithResources.

namespace Vorna {

class Texture2D;

inline const FastPropertyName kColorProperty("_Color"), kMainTextureProperty("_MainTex");

Transform& TransformOf(const Component& component);
/// In degrees. Gives the component back.
template <class T> T& Turn(T& component, const Vector3f& eulerAngles)
{
    TransformOf(component).SetLocalEulerAngles(eulerAngles);
    return component;
}

/// At z = -10, looking along z. It is orthographic, shows x and y from -1 to 1, and clears to black.
Camera& AddCamera();
/// White, and shining along z.
Light& AddLight(LightType type, const Vector3f& position = {}, float intensity = 0.5f);
MeshRenderer& AddPrimitive(PrimitiveType type, Material& material, const Vector3f& position = {},
                           const Vector3f& scale = Vector3f::kOne);
/// A square of 10 by 10 cells that faces the camera.
MeshRenderer& AddWall(Material& material, const Vector3f& position = {}, float side = 2);

/// With a built-in shader, such as "Diffuse".
Material& MakeBuiltinMaterial(std::string_view shaderName, const ColorRGBA& color = ColorRGBA::kWhite);
/// `body` is what stands between the braces of a shader.
Material& MakeMaterialFromText(std::string_view body);
/// One colour, whatever the lights. `state` goes into its only pass.
Material& MakeUnlitMaterial(const ColorRGBA& color, std::string_view state = "");
/// Unfiltered and clamped, from rows of texels with the lowest first.
Texture2D& MakeTexture(int32_t width, std::initializer_list<ColorRGBA> texels);

/// What the player does to draw a frame, short of presenting it.
void RenderScene();

} // namespace Vorna
