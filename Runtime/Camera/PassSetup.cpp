/*
 * Puts the device and the global shader properties into the state that a pass draws with.
 * SetupObjectMatrix works on the device's world matrix, while the object-space functions write
 * matrices and the camera's position to the global sheet. SetupPassAmbientState splits an object's
 * passes in two: the first overwrites the target and takes ambient light and fog, later ones add
 * to it. Overrides, sheet values and keywords are global and outlast the draw, so a caller must
 * set what its own draw depends on.
 */
#include "Runtime/Camera/PassSetup.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Settings/QualitySettings.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {

namespace {

void SetupBasePass(ShadeLang::BuiltinPropertySheet& globals, const ColorRGBA& materialColor)
{
    // Undoes the blending, depth and offset overrides that an additive pass may have left on the
    // device.
    SetupOpaqueOverrides();

    // Four channels at a time, one in each lane.
    const RenderSettings& settings = GetRenderSettings();
    const Lanes ambient = LoadLanes(settings.GetAmbientLight().GetPtr());
    const Lanes fog = LoadLanes(settings.GetFogColor().GetPtr());
    globals.SetBuiltinLanes(BuiltinVector::MultiAmbient, ambient);
    // An ambient channel of 0.2 and a material channel of 0.5 give 0.1.
    globals.SetBuiltinLanes(BuiltinVector::ModelAmbient, ambient * LoadLanes(materialColor.GetPtr()));
    globals.SetBuiltinLanes(BuiltinVector::AddFog, fog);
    globals.SetBuiltinLanes(BuiltinVector::MultiplyFog, fog);
}

void SetupAdditivePass(GfxDevice& device, ShadeLang::BuiltinPropertySheet& globals)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Source and target are summed: 0.3 in the target and 0.2 from the pass give 0.5.
    device.SetBlendOverride(BlendFactor::One, BlendFactor::One);
    device.SetDepthWriteOverride(false);
    // The same geometry is drawn again at the same depth, so an offset keeps small depth
    // differences from hiding parts of it.
    device.SetGlobalPolygonOffset({caps.passOffsetFactor, caps.passOffsetUnits});

    using enum BuiltinVector;
    for (const BuiltinVector drawnAlready : {PPLAmbient, MultiAmbient, AddFog, MultiModelAmbient})
        globals.SetBuiltinVector(drawnAlready, {});
    // One, not zero, is the value that leaves a product unchanged.
    globals.SetBuiltinVector(MultiplyFog, {1, 1, 1, 1});
}

/// Every draw sets "_FirstPass", mostly to what it holds already. The sheet's value stamp tells whether it still does:
/// it stays the same only while no float or vector of the sheet changes.
class FirstPassFlag {
public:
    void Set(ShadeLang::PropertySheet& globals, bool firstPass)
    {
        static const FastPropertyName kName("_FirstPass");

        // Both must match: the stamp shows that the stored value is intact, the flag that it is
        // the wanted one. The initial stamp matches no sheet, so the first call writes.
        if (globals.GetValueStamp() == m_StampAfterSet && firstPass == m_IsFirstPass)
            return;
        globals.SetFloat(kName, firstPass ? 1 : 0);
        // Read after SetFloat, since that write can move the stamp as well.
        m_StampAfterSet = globals.GetValueStamp();
        m_IsFirstPass = firstPass;
    }

private:
    uint64_t m_StampAfterSet = 0; ///< No sheet has it.
    bool m_IsFirstPass = false;
};

FirstPassFlag gFirstPassFlag;

/// Of the keywords that say where shadows come from, exactly one is on.
void SelectShadowKeywords(ShaderKeyword source, bool filtered)
{
    using enum ShaderKeyword;
    // Cleared first, since keywords outlast the draw that enabled them and an old source would
    // stay on beside the new one. ShadowsPCF4 is no source; it comes on top when filtering is
    // wanted.
    for (const ShaderKeyword keyword : {ShadowsOff, ShadowsNative, ShadowsScreen, ShadowsCube, ShadowsPCF4})
        ShaderKeywords::Disable(keyword);
    ShaderKeywords::Enable(source);
    if (filtered)
        ShaderKeywords::Enable(ShadowsPCF4);
}

} // namespace

void SetupObjectMatrix(const Matrix4x4f& matrix, TransformType type)
{
    GfxDevice& device = GetGfxDevice();
    // This multiplies onto the current world matrix, so a caller that draws several objects saves
    // the matrix before each one and restores it after.
    device.MultWorldMatrix(matrix);
    // A component's scale is baked into its own copy of the mesh, but a matrix given with a mesh to draw may scale.
    device.SetNormalizationMode(IsScaled(type) ? NormalizationMode::Normalize : NormalizationMode::None);
    device.SetOddNegativeScale(HasAny(type, TransformType::NegativeScale));
}

void SetupObjectMatrixForTransform(const Transform& transform)
{
    Matrix4x4f matrix;
    const TransformType type = transform.CalculateTransformMatrixNoScale(matrix);
    // The matrix has no scale, so there is nothing to normalise; only the mirroring counts.
    SetupObjectMatrix(matrix, type & TransformType::NegativeScale);
}

void SetupObjectSpace(const Matrix4x4f& objectToWorld, const Matrix4x4f& worldToObject, const Vector3f& cameraPosition)
{
    ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    globals.SetBuiltinMatrix(BuiltinMatrix::Object2World, objectToWorld);
    globals.SetBuiltinMatrix(BuiltinMatrix::World2Object, worldToObject);
    globals.SetBuiltinVector(BuiltinVector::ObjectSpaceCameraPos, {worldToObject.MultiplyPoint3(cameraPosition), 1});
}

void SetupRigidObjectSpace(const Matrix4x4f& objectToWorld, const Vector3f& cameraPosition)
{
    ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    globals.SetBuiltinMatrix(BuiltinMatrix::Object2World, objectToWorld);
    // The inverse is worked out where the shaders read it, rather than copied there.
    Matrix4x4f& worldToObject = globals.GetBuiltinMatrix(BuiltinMatrix::World2Object);
    worldToObject = InvertRigidMatrix(objectToWorld);
    // The shuffle below takes lanes 0 to 2 from its first operand; index 4 is lane 0 of the
    // second, a 1. A camera at (3, 4, 5) in object space is stored as (3, 4, 5, 1).
    const Lanes cameraInObject = MultiplyPoint3(worldToObject, LoadLanes(cameraPosition));
    // A point's last coordinate is 1.
    globals.SetBuiltinLanes(BuiltinVector::ObjectSpaceCameraPos,
                            __builtin_shufflevector(cameraInObject, Lanes{1, 1, 1, 1}, 0, 1, 2, 4));
}

Matrix4x4f SetupObjectSpaceCamera(const Vector3f& cameraPosition, const BaseRenderer& renderer)
{
    Matrix4x4f objectToWorld, worldToObject;
    renderer.GetMatrixAndInverse(objectToWorld, worldToObject);
    SetupObjectSpace(objectToWorld, worldToObject, cameraPosition);
    return worldToObject;
}

ShadeLang::PassOptions GetRenderOptionsMask()
{
    using enum ShadeLang::PassOptions;
    return GetQualitySettings().GetCurrent().softVegetation ? SoftVegetation : None;
}

bool CheckShouldRenderPass(int32_t passIndex, const Material& material)
{
    const ShadeLang::SubShader& subShader = material.GetShader()->GetParsedShader().GetSubShader(0);
    // The range tests come first, so GetPass is called with valid indices only. A pass that
    // requires no option is drawn at any quality level, one that requires SoftVegetation only
    // where softVegetation is on.
    return passIndex >= 0 && passIndex < subShader.GetPassCount() &&
           HasAll(GetRenderOptionsMask(), subShader.GetPass(passIndex).GetParsedTags().requiredOptions);
}

ColorRGBA GetColorOrWhite(Material& material, FastPropertyName name)
{
    // White changes nothing in a product, so a material without the colour takes the ambient light
    // as it is.
    const Vector4f* color = material.GetProperties().FindVector(name);
    return color ? ColorRGBA(*color) : ColorRGBA::kWhite;
}

void SetupOpaqueOverrides()
{
    GfxDevice& device = GetGfxDevice();
    // One and Zero make the new colour replace the target's.
    device.SetBlendOverride(BlendFactor::One, BlendFactor::Zero);
    device.SetDepthWriteOverride(true);
    device.SetGlobalPolygonOffset({});
}

void SetupPassAmbientState(bool firstPass, const ColorRGBA& materialColor)
{
    ShadeLang::BuiltinPropertySheet& globals = *ShadeLang::GetGlobalProperties();
    if (firstPass)
        SetupBasePass(globals, materialColor);
    else
        SetupAdditivePass(GetGfxDevice(), globals);
    gFirstPassFlag.Set(globals, firstPass);
}

void SetupPassAmbient(int32_t passIndex, Material& material)
{
    static const FastPropertyName kColor("_Color");

    SetupPassAmbientState(passIndex == 0, GetColorOrWhite(material, kColor));
}

ChosenShader ChooseReplacementShader(Shader& materialShader, Shader* replacement, std::string_view tag)
{
    if (!replacement)
        return {&materialShader, materialShader.GetParsedShader().GetActiveSubShaderIndex()};
    // With no tag to match, each material gets the replacement's first subshader.
    if (tag.empty())
        return {replacement, 0};

    // The match is by value: if the material's shader has "Opaque" under the tag, the
    // replacement's subshader with "Opaque" under it is chosen. A shader without the tag yields an
    // empty value, which isn't looked up; that and a failed search both give a null shader.
    const std::string value = materialShader.GetTag(tag, false, "");
    const int32_t subShaderIndex = value.empty() ? -1 : replacement->FindSubShaderWithTagValue(tag, value);
    return subShaderIndex >= 0 ? ChosenShader{replacement, subShaderIndex} : ChosenShader{};
}

void SetShadowKeywordsOff()
{
    SelectShadowKeywords(ShaderKeyword::ShadowsOff, false);
}

void SetShadowKeywords(LightType lightType, bool screenSpace, bool soft)
{
    using enum ShaderKeyword;
    const ShaderKeyword shadowMap = lightType == LightType::Point ? ShadowsCube : ShadowsNative;
    // Screen space takes precedence over the light's type: a point light gets ShadowsScreen there,
    // and ShadowsCube otherwise.
    SelectShadowKeywords(screenSpace ? ShadowsScreen : shadowMap, soft);
}

} // namespace Vorna
