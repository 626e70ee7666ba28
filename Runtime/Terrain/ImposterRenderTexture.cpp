#include "Runtime/Terrain/ImposterRenderTexture.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"

#include <bit>
#include <cmath>

namespace Vorna {

namespace {

/// Keeps the camera's view and projection on the device after its clear, for the draws into a strip.
constexpr RenderFlags kStripRenderFlags = RenderFlags::SetTarget | RenderFlags::DontRestore;

} // namespace

float DeltaAngleRad(float a, float b)
{
    const float d = Repeat(b - a, kTwoPi);
    return d > kPi ? d - kTwoPi : d;
}

// Layout -------------------------------------------------------------------------------------------------------------

namespace {

/// Each strip's share of the texture is its prototype's aspect times the texture height, and one texel more.
float SumStripWidths(std::span<const float> aspectRatios)
{
    float total = 0;
    for (const float aspect : aspectRatios)
        total += ImposterRenderTexture::kTextureHeight * aspect + 1;
    return total;
}

} // namespace

int32_t ImposterRenderTexture::ComputeTextureWidth(std::span<const float> aspectRatios)
{
    const float rounded = std::round(SumStripWidths(aspectRatios));
    // An empty prototype list has no strip to read; one texel is a texture the device takes.
    if (!(rounded >= 1))
        return 1;
    if (rounded >= kMaxTextureWidth)
        return kMaxTextureWidth;
    const auto wanted = static_cast<uint32_t>(rounded);
    const uint32_t upper = std::bit_ceil(wanted);
    const uint32_t lower = upper / 2;
    // A tie goes up.
    return static_cast<int32_t>(wanted - lower < upper - wanted ? lower : upper);
}

std::vector<Rectf> ImposterRenderTexture::ComputeAreas(std::span<const float> aspectRatios, int32_t textureWidth)
{
    const float total = SumStripWidths(aspectRatios);
    const float texel = 1.0f / static_cast<float>(textureWidth);
    std::vector<Rectf> areas;
    areas.reserve(aspectRatios.size());
    float x = 0;
    for (const float aspect : aspectRatios) {
        const float share = kTextureHeight * aspect / total;
        areas.push_back({x + texel, 0, share - 2 * texel, 1});
        x += share;
    }
    return areas;
}

// Life ---------------------------------------------------------------------------------------------------------------

bool ImposterRenderTexture::IsUsable()
{
    return RenderTexture::IsEnabled() && GetGraphicsCaps().hasVertexPrograms;
}

ImposterRenderTexture::ImposterRenderTexture(const TreeDatabase& database) : m_Database(database)
{
    if (!IsUsable())
        return;
    m_Supported = true;

    std::vector<float> aspectRatios;
    aspectRatios.reserve(database.GetPrototypes().size());
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        aspectRatios.push_back(prototype.treeAspectRatio);
    const int32_t width = ComputeTextureWidth(aspectRatios);
    m_Areas = ComputeAreas(aspectRatios, width);
    CreateTexture(width);
    CreateCamera();
}

ImposterRenderTexture::~ImposterRenderTexture()
{
    if (Camera* camera = GetCamera())
        DestroyObject(camera->GetGameObjectPtr());
    if (RenderTexture* texture = GetTexture())
        DestroyObject(texture);
}

RenderTexture* ImposterRenderTexture::GetTexture() const
{
    return m_TextureID != 0 ? dynamic_pptr_cast<RenderTexture*>(FindObject(m_TextureID)) : nullptr;
}

Camera* ImposterRenderTexture::GetCamera() const
{
    return m_CameraID != 0 ? dynamic_pptr_cast<Camera*>(FindObject(m_CameraID)) : nullptr;
}

void ImposterRenderTexture::CreateTexture(int32_t width)
{
    RenderTexture& texture = *CreateObject<RenderTexture>();
    m_TextureID = texture.GetInstanceID();
    texture.SetHideFlags(HideFlags::DontSave);
    texture.SetWidth(width);
    texture.SetHeight(kTextureHeight);
    texture.SetColorFormat(RenderTextureFormat::ARGB32);
    texture.SetDepthFormat(DepthBufferFormat::Depth16);
    texture.SetIsCubemap(false);
    texture.SetName("Tree Imposter Texture");
    texture.SetIsPowerOfTwo(true);
    texture.SetMipMap(true);
    texture.SetMipMapBias(-1);
}

void ImposterRenderTexture::CreateCamera()
{
    GameObject& object = CreateGameObject("Imposter Camera", {"Camera"});
    Camera& camera = *object.QueryComponent<Camera>();
    m_CameraID = camera.GetInstanceID();
    camera.SetTargetTexture(GetTexture());
    camera.SetClearFlags(CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(kClearColor);
    camera.SetOrthographic(true);
    // Drawing no scene objects also keeps the terrains from culling inside the imposter's renders.
    camera.SetCullingMask(0);
    // It renders only when asked.
    camera.SetEnabled(false);
    object.SetHideFlags(HideFlags::HideAndDontSave);
}

// Rendering ----------------------------------------------------------------------------------------------------------

bool ImposterRenderTexture::IsRenderDue() const
{
    const RenderTexture* texture = GetTexture();
    return !texture || !texture->IsCreated() || std::isinf(m_LastAngleX) || std::isinf(m_LastAngleY);
}

void ImposterRenderTexture::InvalidateAngles()
{
    m_LastAngleX = std::numeric_limits<float>::infinity();
    m_LastAngleY = std::numeric_limits<float>::infinity();
}

void ImposterRenderTexture::UpdateImposters(const Camera& camera, std::span<Light* const> lights)
{
    Camera* imposterCamera = GetCamera();
    if (!m_Supported || !imposterCamera || !GetTexture())
        return;
    const Transform* viewTransform = camera.QueryComponent<Transform>();
    const Vector3f angles = QuaternionToEuler(viewTransform ? viewTransform->GetRotation() : Quaternionf::kIdentity);
    // Only pitch and yaw change what a tree looks like from far away; the roll turns the billboards instead.
    if (!IsRenderDue() && std::abs(DeltaAngleRad(m_LastAngleX, angles.x)) < kMinAngleChange &&
        std::abs(DeltaAngleRad(m_LastAngleY, angles.y)) < kMinAngleChange)
        return;
    m_LastAngleX = angles.x;
    m_LastAngleY = angles.y;

    Transform& transform = *imposterCamera->QueryComponent<Transform>();
    transform.SetLocalEulerAngles({angles.x * kDegreesPerRadian, angles.y * kDegreesPerRadian, 0});
    m_CameraMatrix = imposterCamera->GetCameraToWorldMatrix();

    RenderManager& renderManager = GetRenderManager();
    Camera* previous = renderManager.GetCurrentCamera();

    imposterCamera->SetNormalizedViewportRect({0, 0, 1, 1});
    imposterCamera->SetClearFlags(CameraClearFlags::SolidColor);
    imposterCamera->StandaloneRender(kStripRenderFlags);

    const std::vector<TreeDatabase::Prototype>& prototypes = m_Database.GetPrototypes();
    for (size_t i = 0; i < prototypes.size() && i < m_Areas.size(); ++i)
        RenderPrototype(*imposterCamera, lights, m_Areas[i], prototypes[i]);

    // Without a camera before, the screen is the target again and no camera is current: the hidden one is not for
    // scripts or effects to see, nor its texture to stay bound once it goes.
    if (previous) {
        previous->StandaloneSetup();
    } else {
        renderManager.SetCurrentCamera(nullptr);
        RenderTexture::SetActive(nullptr);
    }
}

void ImposterRenderTexture::RenderPrototype(Camera& camera, std::span<Light* const> lights, const Rectf& area,
                                            const TreeDatabase::Prototype& prototype)
{
    Mesh* mesh = prototype.mesh;
    if (prototype.imposterMaterials.empty() || !mesh)
        return;
    const FastPropertyName color("_Color");
    const FastPropertyName halfOverCutoff("_HalfOverCutoff");
    const FastPropertyName bendTree("_TerrainEngineBendTree");

    // The tree's mesh stands at the origin; the camera looks at its middle from well outside its bounds.
    Transform& transform = *camera.QueryComponent<Transform>();
    transform.SetPosition({0, prototype.treeHeight / 2, 0});
    transform.SetPosition(
        transform.GetPosition() +
        transform.TransformDirection(Vector3f(0, 0, -1) * ((prototype.treeWidth + prototype.treeHeight) * 2)));

    camera.SetClearFlags(CameraClearFlags::Nothing);
    camera.SetNormalizedViewportRect(area);
    // A tree without height or width has a strip of no width, which the camera does not set up: its draws would
    // land in the strip drawn before.
    if (!camera.IsViewportValid())
        return;
    camera.SetAspect(prototype.treeAspectRatio);
    camera.SetOrthographicSize(prototype.treeHeight / 2);
    camera.StandaloneRender(kStripRenderFlags);
    SetupVertexLights(lights);

    for (size_t m = 0; m < prototype.imposterMaterials.size(); ++m) {
        Material* material = prototype.imposterMaterials[m].GetIfLoaded();
        if (!material)
            continue;
        material->SetColor(color, prototype.materialColors[m]);
        material->SetFloat(halfOverCutoff, prototype.halfOverCutoff[m]);
        // The imposter shows the tree unbent.
        material->SetMatrix(bendTree, Matrix4x4f::kIdentity);
        // The scene's ambient on this material, as a mesh tree has it; else the strip takes whatever object was lit
        // last.
        GetRenderSettings().SetupObjectAmbient(ColorRGBA(0, 0, 0, 0), prototype.materialColors[m]);
        for (int32_t pass = 0; pass < material->GetPassCount(); ++pass) {
            if (!CheckShouldRenderPass(pass, *material))
                continue;
            SetupPassAmbient(pass, *material);
            if (material->SetPass(pass))
                DrawMeshNow(*mesh, Vector3f(0, 0, 0), Quaternionf::kIdentity, static_cast<int32_t>(m));
        }
    }
}

} // namespace Vorna
