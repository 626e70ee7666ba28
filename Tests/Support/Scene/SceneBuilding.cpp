/*
 * Builds small scenes out of cameras, lights, primitives, materials and textures, and draws them.
 * The functions return references to objects they have just made, so that a test can go on to
 * change them. Materials come either from a registered shader or from shader text, which
 * MakeUnlitMaterial wraps around a fragment of its own. RenderScene then runs the updates and
 * cameras of one frame.
 */
#include "Tests/Support/Scene/SceneBuilding.h"

#include "BuiltinResources/PrimitiveMeshes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Engine/EngineFixture.h"

namespace Vorna {

Transform& TransformOf(const Component& component)
{
    // The object must have a Transform, as the result is dereferenced unchecked. The makers here
    // that call MakeGameObject ask for one.
    return *component.QueryComponent<Transform>();
}

Camera& AddCamera()
{
    Camera& camera = AttachComponent<Camera>(MakeGameObject<Transform>("Camera"));
    TransformOf(camera).SetPosition({0, 0, -10});
    camera.SetOrthographic(true);
    // This is half the height of the view, hence y from -1 to 1.
    camera.SetOrthographicSize(1);
    // Measured from the camera at z = -10, so the view ends at z = 90.
    camera.SetFar(100);
    camera.SetBackgroundColor(ColorRGBA::kBlack);
    return camera;
}

Light& AddLight(LightType type, const Vector3f& position, float intensity)
{
    Light& light = AttachComponent<Light>(MakeGameObject<Transform>("Light"));
    TransformOf(light).SetPosition(position);
    light.SetType(type);
    light.SetIntensity(intensity);
    return light;
}

MeshRenderer& AddPrimitive(PrimitiveType type, Material& material, const Vector3f& position, const Vector3f& scale)
{
    MeshRenderer& renderer = *CreatePrimitive(type)->QueryComponent<MeshRenderer>();
    renderer.SetMaterial(&material, 0);
    TransformOf(renderer).SetLocalTRS(position, {}, scale);
    return renderer;
}

MeshRenderer& AddWall(Material& material, const Vector3f& position, float side)
{
    // The scale is relative to the plane's own side, so a `side` of kPlaneSide gives a scale of 1.
    // The plane lies flat and faces up; -90 degrees about x turn its face towards -z, where the
    // camera is.
    return Turn(AddPrimitive(PrimitiveType::Plane, material, position, Vector3f::kOne * (side / kPlaneSide)),
                {-90, 0, 0});
}

Material& MakeBuiltinMaterial(std::string_view shaderName, const ColorRGBA& color)
{
    Shader* shader = GetScriptMapper().FindShader(std::string(shaderName));
    // Names are known once EngineWithResources has registered them. Throwing here puts the wrong
    // name into the test's output.
    if (!shader)
        throw std::invalid_argument("No built-in shader is called " + std::string(shaderName));
    Material& material = *Material::CreateMaterial(*shader);
    material.SetColor(kColorProperty, color);
    return material;
}

Material& MakeMaterialFromText(std::string_view body)
{
    return *Material::CreateMaterialFromSource("Shader \"Test\" { " + std::string(body) + " }");
}

Material& MakeUnlitMaterial(const ColorRGBA& color, std::string_view state)
{
    // `state` lands inside the pass, after the colour: "ZWrite Off" gives "Pass { Color [_Color]
    // ZWrite Off }". The closing braces here end the pass and the subshader; MakeMaterialFromText
    // adds the one for the shader.
    Material& material = MakeMaterialFromText("Properties { _Color (\"\", Color) = (1, 1, 1, 1) } SubShader { Pass { "
                                              "Color [_Color] " +
                                              std::string(state) + " } }");
    material.SetColor(kColorProperty, color);
    return material;
}

Texture2D& MakeTexture(int32_t width, std::initializer_list<ColorRGBA> texels)
{
    // `width` must be above zero and divide the number of texels: 6 texels at width 2 make 3 rows.
    const int32_t height = static_cast<int32_t>(texels.size()) / width;
    Texture2D& texture = *CreateBuiltinTexture(width, height, TextureFormat::RGBA32, [&](const GeneratedTexel& texel) {
        // Row by row from y = 0: at width 2, the texel x = 1, y = 2 is element 5.
        const ColorRGBA32 color(texels.begin()[texel.y * width + texel.x]);
        std::memcpy(texel.bytes, &color, sizeof color);
    });
    texture.SetFilterMode(TextureFilterMode::Point);
    texture.SetWrapMode(TextureWrapMode::Clamp);
    return texture;
}

void RenderScene()
{
    // Renderers and skinned meshes are brought up to date before any camera looks at them.
    // Offscreen cameras go first, so that their textures are ready for the others, and
    // intermediate renderers are cleared only after the last camera.
    Renderer::UpdateAllRenderers();
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes();
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
    GetScene().ClearIntermediateRenderers();
}

} // namespace Vorna
