#include "Tests/BuiltinResources/Studio.h"

#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {
namespace {

void Write(const GeneratedTexel& texel, const ColorRGBA& color)
{
    const ColorRGBA32 bytes(color);
    std::memcpy(texel.bytes, &bytes, sizeof bytes);
}

void SetGlobal(std::string_view name, const ColorRGBA& value)
{
    ShadeLang::GetGlobalProperties()->SetVector(FastPropertyName(name), {value.r, value.g, value.b, value.a});
}

bool IsDrawn(ShadeLang::LightMode mode, bool hasPixelLight)
{
    using enum ShadeLang::LightMode;
    return mode == Always ||
           (hasPixelLight ? mode == PixelOrNone || mode == Pixel : mode == Vertex || mode == VertexOrNone);
}

} // namespace

Studio::Studio(PixelSize size) : PictureFixture(size)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, size.width, size.height));
    m_Camera.SetBackgroundColor(kBackground);
    LookFrom(Vector3f(0, 0, -0.5f) + kToCamera * kCameraDistance, -kToCamera);
    ShaderKeywords::Enable(ShaderKeyword::Directional);
    SetShadowKeywordsOff();
}

Studio::~Studio()
{
    EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
}

Material& Studio::MakeMaterial(std::string_view shaderName)
{
    return *Material::CreateMaterial(*GetScriptMapper().FindShader(shaderName));
}

Texture* Studio::MakeTexture(const std::function<ColorRGBA(Vector2f)>& getColor)
{
    constexpr int32_t kSide = 64;
    return CreateBuiltinTexture(kSide, kSide, TextureFormat::RGBA32, [&](const GeneratedTexel& texel) {
        Write(texel, getColor(Vector2f(texel.x + 0.5f, texel.y + 0.5f) / kSide));
    });
}

Texture* Studio::MakeTexture(const ColorRGBA& color)
{
    return MakeTexture([&](Vector2f) { return color; });
}

ColorRGBA Studio::GetColorOfAxis(const Vector3f& axis)
{
    return ColorRGBA(1 + axis.x, 1 + axis.y, 1 + axis.z, 2) / 2;
}

Texture* Studio::MakeCubemap()
{
    return CreateBuiltinCubemap(8, TextureFormat::RGBA32, [](const GeneratedTexel& texel) {
        const Vector3f axis = std::array{Vector3f::kXAxis, Vector3f::kYAxis, Vector3f::kZAxis}[texel.image / 2];
        Write(texel, GetColorOfAxis(texel.image % 2 == 0 ? axis : -axis));
    });
}

void Studio::Set(Material& material, std::string_view property, Texture* texture)
{
    if (const FastPropertyName name(property); material.HasProperty(name))
        material.SetTexture(name, texture);
}

void Studio::Set(Material& material, std::string_view property, const ColorRGBA& color)
{
    if (const FastPropertyName name(property); material.HasProperty(name))
        material.SetColor(name, color);
}

void Studio::LookFrom(const Vector3f& position, const Vector3f& direction)
{
    Transform& transform = *m_Camera.QueryComponent<Transform>();
    transform.SetPosition(position);
    transform.SetRotation(FromToQuaternion(Vector3f::kZAxis, direction));
}

void Studio::PlaceObject(const Matrix4x4f& objectToWorld)
{
    m_ObjectToWorld = objectToWorld;
}

void Studio::Draw(Material& material, LightKind light, std::string_view mesh)
{
    Draw(material, light, *GetBuiltinResource<Mesh>(mesh));
}

void Studio::Draw(Material& material, LightKind light, Mesh& mesh)
{
    m_Camera.StandaloneSetup();
    m_Camera.Clear();

    const ColorRGBA color = material.GetColor(FastPropertyName("_Color"));
    const ColorRGBA ambient = color * kAmbient / 2;
    const Vector3f eye = m_Camera.GetPosition();
    SetGlobal("_PPLAmbient", {ambient.r, ambient.g, ambient.b, color.a});
    SetGlobal("_ModelLightColor0", kLight * color);
    SetGlobal("_SpecularLightColor0", kLight * material.GetColor(FastPropertyName("_SpecColor")));
    SetGlobal("_ObjectSpaceLightPos0", {kToLight.x, kToLight.y, kToLight.z, 0});
    SetGlobal("_ObjectSpaceCameraPos", {eye.x, eye.y, eye.z, 1});
    if (m_ObjectToWorld) {
        Matrix4x4f worldToObject;
        InvertMatrix4x4(*m_ObjectToWorld, worldToObject);
        GetGfxDevice().SetWorldMatrix(m_Camera.GetWorldToCameraMatrix());
        SetupObjectMatrix(*m_ObjectToWorld, TransformType::NonUniformScale);
        SetupObjectSpace(*m_ObjectToWorld, worldToObject, eye);
        const Vector3f toLight = worldToObject.MultiplyVector3(kToLight);
        SetGlobal("_ObjectSpaceLightPos0", {toLight.x, toLight.y, toLight.z, 0});
    }

    GfxDevice& device = GetGfxDevice();
    device.SetAmbient(kAmbient / 2);
    device.SetLight(0, {.position = {-kToLight, 0}, .color = kLight, .type = LightType::Directional}, KeepCache::No);
    device.EnableLight(0);

    const ShadeLang::IntShader& shader = material.GetShader()->GetParsedShader();
    bool isFirstPass = true;
    for (int32_t pass = 0; pass < shader.GetSubShader(0).GetPassCount(); ++pass) {
        if (!IsDrawn(shader.GetSubShader(0).GetPass(pass).GetLightMode(),
                     light == LightKind::Pixel && shader.IsPixelLit()) ||
            !CheckShouldRenderPass(pass, material))
            continue;
        SetupPassAmbientState(std::exchange(isFirstPass, false), color);
        ASSERT_TRUE(material.SetPass(pass));
        DrawMeshSubsetWithCurrentPass(mesh, 0);
    }
}

ColorRGBA Studio::Shoot(Material& material, LightKind light)
{
    Draw(material, light);
    return m_Window.Capture().GetCenter();
}

} // namespace Vorna
