/*
 * Translates the device's render states into fixed-function OpenGL calls, mostly by looking an
 * enumeration up in a table and switching a capability. Materials, the constant colour and parts
 * of the lights are compared with what was sent last, and a call is skipped when nothing changed.
 * Such a record must be forgotten whenever OpenGL's value changes behind it. The world matrix is
 * only stored until LoadUnsentWorldMatrix is called, and the matrix mode is left at GL_MODELVIEW
 * so that this load reaches the right matrix.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace Vorna {

namespace {

// Each table is in the order of its enumeration.
constexpr GLenum kCompareFunctions[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
constexpr GLenum kBlendFactors[] = {
    GL_ZERO,
    GL_ONE,
    GL_DST_COLOR,
    GL_SRC_COLOR,
    GL_ONE_MINUS_DST_COLOR,
    GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR,
    GL_DST_ALPHA,
    GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE,
    GL_ONE_MINUS_SRC_ALPHA,
    GL_CONSTANT_COLOR,
    GL_ONE_MINUS_CONSTANT_COLOR,
    GL_CONSTANT_ALPHA,
    GL_ONE_MINUS_CONSTANT_ALPHA,
};
// SendColorMaterial doesn't look up Off, so GL_NONE only holds the first place and is not sent.
constexpr GLenum kTrackedColors[] = {GL_NONE, GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE};
// SendFogMode doesn't look up Off either, so the first entry is there to keep the others in their
// places.
constexpr GLenum kFogModes[] = {GL_LINEAR, GL_LINEAR, GL_EXP, GL_EXP2};
constexpr GLenum kFogParameters[] = {GL_FOG_START, GL_FOG_END, GL_FOG_DENSITY};

constexpr ColorRGBA kNoLight{0.0f, 0.0f, 0.0f, 0.0f};

void SendMaterialColor(GLenum name, const ColorRGBA& color, Cached<ColorRGBA>& sent)
{
    if (sent.Update(color))
        glMaterialfv(GL_FRONT, name, color.GetPtr());
}

void SendSpotCone(GLenum light, float angle)
{
    constexpr float kAllAround = 180.0f;
    // The narrower the cone, the faster it must fade to be dark by its rim: a cone of no width falls off with
    // the sharpest exponent, and each degree of width softens it.
    constexpr float kSharpestExponent = 18.0f;
    constexpr float kSofteningPerDegree = 0.1f;
    // A cutoff of 180 is OpenGL's special value for a light that shines all around. The exponent
    // has no effect then and can stay as it was.
    if (angle == VertexLight::kNoSpotCone) {
        glLightf(light, GL_SPOT_CUTOFF, kAllAround);
        return;
    }
    const float halfAngle = angle * 0.5f; // the cutoff is measured from the axis, not across the cone
    glLightf(light, GL_SPOT_CUTOFF, halfAngle);
    // A cone of 60 degrees gets a cutoff of 30 and an exponent of 18 - 6 = 12. At 180 degrees the
    // cutoff reaches 90, the widest that OpenGL takes for a cone, and the exponent reaches 0, the
    // lowest it takes.
    glLightf(light, GL_SPOT_EXPONENT, kSharpestExponent - angle * kSofteningPerDegree);
}

} // namespace

// Culling and matrices

void GfxDeviceGL::SendCullMode(CullMode mode)
{
    // A value other than Off, Front and Back changes nothing.
    if (mode == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else if (mode == CullMode::Front || mode == CullMode::Back) {
        glCullFace(mode == CullMode::Front ? GL_FRONT : GL_BACK);
        glEnable(GL_CULL_FACE);
    }
}

void GfxDeviceGL::SendFrontFace(Winding winding)
{
    glFrontFace(winding == Winding::Clockwise ? GL_CW : GL_CCW);
}

void GfxDeviceGL::SendProjectionMatrix(const Matrix4x4f& projection)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.GetPtr());
    // LoadUnsentWorldMatrix loads without choosing a matrix, so leaving the projection selected
    // would make the next world matrix overwrite it.
    glMatrixMode(GL_MODELVIEW);
}

void GfxDeviceGL::SendWorldMatrix(const Matrix4x4f& world)
{
    // A later matrix replaces one still waiting, so several changes in a row cost one load.
    // Whatever depends on the model-view matrix must call LoadUnsentWorldMatrix first.
    m_UnsentWorld = world;
}

void GfxDeviceGL::LoadUnsentWorldMatrix()
{
    if (m_UnsentWorld)
        glLoadMatrixf(m_UnsentWorld->GetPtr());
    // Emptied after loading, so calling again without a new matrix does nothing.
    m_UnsentWorld.reset();
}

// Tests and blending

void GfxDeviceGL::SendDepthTest(CompareFunction compare)
{
    if (compare != CompareFunction::Disabled)
        glDepthFunc(LookUp(kCompareFunctions, compare));
    // With the depth test off OpenGL doesn't write depth either, whatever SendDepthWrite has set.
    SetGLCapability(GL_DEPTH_TEST, compare != CompareFunction::Disabled);
}

void GfxDeviceGL::SendDepthWrite(bool enabled)
{
    glDepthMask(enabled);
}

void GfxDeviceGL::SendAlphaTest(CompareFunction compare, float reference)
{
    // The reference goes out only together with a comparison. One given along with Disabled is
    // dropped, so it has to be passed again when the test is turned on.
    if (compare != CompareFunction::Disabled)
        glAlphaFunc(LookUp(kCompareFunctions, compare), reference);
    SetGLCapability(GL_ALPHA_TEST, compare != CompareFunction::Disabled);
}

void GfxDeviceGL::SendAlphaToCoverage(bool enabled)
{
    SetGLCapability(GL_SAMPLE_ALPHA_TO_COVERAGE, enabled);
}

void GfxDeviceGL::SendBlending(bool enabled)
{
    SetGLCapability(GL_BLEND, enabled);
}

void GfxDeviceGL::SendBlendFactors(BlendFactor source, BlendFactor destination)
{
    glBlendFunc(LookUp(kBlendFactors, source), LookUp(kBlendFactors, destination));
}

void GfxDeviceGL::SendBlendColor(const ColorRGBA& color)
{
    glBlendColor(color.r, color.g, color.b, color.a);
}

void GfxDeviceGL::SendColorWriteMask(ColorWriteMask mask)
{
    glColorMask(HasAny(mask, ColorWriteMask::Red), HasAny(mask, ColorWriteMask::Green),
                HasAny(mask, ColorWriteMask::Blue), HasAny(mask, ColorWriteMask::Alpha));
}

void GfxDeviceGL::SendPolygonOffset(PolygonOffset offset)
{
    glPolygonOffset(offset.factor, offset.units);
    // A default offset turns the capability off; a difference in the factor or the units alone is
    // enough to turn it on.
    SetGLCapability(GL_POLYGON_OFFSET_FILL, offset != PolygonOffset{});
}

void GfxDeviceGL::SendViewport(const DeviceRect& viewport)
{
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void GfxDeviceGL::SendScissorEnabled(bool enabled)
{
    SetGLCapability(GL_SCISSOR_TEST, enabled);
}

void GfxDeviceGL::SendScissorRect(const DeviceRect& rect)
{
    glScissor(rect.x, rect.y, rect.width, rect.height);
}

// Lighting

void GfxDeviceGL::SendNormalizationMode(NormalizationMode mode)
{
    // Rescaling is the cheaper way, good for normals that were of unit length before a uniform
    // scale. Where the device lacks it, Rescale falls back to GL_NORMALIZE, which gives such
    // normals the same length. The two are never on together, and GL_RESCALE_NORMAL isn't touched
    // where it is unknown, as that would raise an OpenGL error.
    const bool canRescale = GetGraphicsCaps().hasRescaleNormal;
    const bool rescales = canRescale && mode == NormalizationMode::Rescale;
    SetGLCapability(GL_NORMALIZE, mode != NormalizationMode::None && !rescales);
    if (canRescale)
        SetGLCapability(GL_RESCALE_NORMAL, rescales);
}

void GfxDeviceGL::SendLighting(bool enabled)
{
    SetGLCapability(GL_LIGHTING, enabled);
}

void GfxDeviceGL::SendSeparateSpecular(bool enabled)
{
    if (!GetGraphicsCaps().hasSeparateSpecular)
        return;
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, enabled ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    // The light model covers vertices lit by OpenGL itself. The colour sum adds the secondary
    // colour when lighting is off or a vertex program writes it.
    SetGLCapability(GL_COLOR_SUM, enabled);
}

void GfxDeviceGL::SendColorMaterial(ColorMaterialMode mode)
{
    // The tracked property is chosen before tracking is enabled. The other way round, the current
    // colour would at once overwrite whichever property was tracked before.
    if (mode != ColorMaterialMode::Off)
        glColorMaterial(GL_FRONT_AND_BACK, LookUp(kTrackedColors, mode));
    SetGLCapability(GL_COLOR_MATERIAL, mode != ColorMaterialMode::Off);
    // Must be set before ForgetTrackedColors, which reads it. The colours of the previous mode
    // need no care here: they were forgotten when that mode was set and again after each
    // SetMaterial.
    m_Material.tracked = mode;
    m_Material.ForgetTrackedColors();
}

void GfxDeviceGL::SetMaterial(const LightingMaterial& material)
{
    SendMaterialColor(GL_AMBIENT, material.ambient, m_Material.ambient);
    SendMaterialColor(GL_DIFFUSE, material.diffuse, m_Material.diffuse);
    SendMaterialColor(GL_SPECULAR, material.specular, m_Material.specular);
    SendMaterialColor(GL_EMISSION, material.emission, m_Material.emission);
    // The record holds the shininess as the material gives it, while OpenGL gets the specular
    // power made from it.
    if (m_Material.shininess.Update(material.shininess))
        glMaterialf(GL_FRONT, GL_SHININESS, material.GetSpecularPower());
    // The current colour replaces a tracked property, so what was just sent is not what OpenGL
    // will hold. Forgetting it makes the next SetMaterial send it again, even if the value is the
    // same.
    m_Material.ForgetTrackedColors();
}

void GfxDeviceGL::SentMaterial::ForgetTrackedColors()
{
    using enum ColorMaterialMode;
    // AmbientAndDiffuse appears in two tests because it tracks two properties, and both records
    // have to go.
    if (tracked == Ambient || tracked == AmbientAndDiffuse)
        ambient.Forget();
    if (tracked == Diffuse || tracked == AmbientAndDiffuse)
        diffuse.Forget();
    if (tracked == Specular)
        specular.Forget();
    if (tracked == Emission)
        emission.Forget();
}

void GfxDeviceGL::SetConstantColor(const ColorRGBA& color)
{
    if (m_ConstantColor.Update(color))
        glColor4fv(color.GetPtr());
}

void GfxDeviceGL::SetConstantColorBytes(ColorRGBA32 color)
{
    // The bytes bypass the record. If it stayed, setting red, then blue as bytes, then red again
    // would skip the last call and keep drawing in blue.
    m_ConstantColor.Forget();
    glColor4ub(color.r, color.g, color.b, color.a);
}

void GfxDeviceGL::SendAmbient(const ColorRGBA& color)
{
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, color.GetPtr());
}

void GfxDeviceGL::SendLightEnabled(int32_t index, bool enabled)
{
    // Vertex programs read a light's colour whether it is enabled or not.
    if (!enabled)
        glLightfv(GL_LIGHT0 + index, GL_DIFFUSE, kNoLight.GetPtr());
    // Enabling doesn't bring the colour back: a light that was off stays black until SendLight
    // sends its colour.
    SetGLCapability(GL_LIGHT0 + index, enabled);
}

void GfxDeviceGL::SendLight(int32_t index, const VertexLight& light)
{
    const GLenum name = GL_LIGHT0 + index;
    // OpenGL keeps a light's place and direction in the eye space of the moment.
    LoadUnsentWorldMatrix();
    // A w of 0 marks a directional light. OpenGL wants the direction towards the light, so the
    // stored one is turned round: (0, -1, 0, 0) is sent as (0, 1, 0, 0). The position goes out on
    // every call, without a comparison, because its meaning changes with the matrix.
    const Vector4f position = light.position.w == 0.0f ? Vector4f(-light.position.GetXYZ(), 0.0f) : light.position;
    glLightfv(name, GL_POSITION, position.GetPtr());
    if (light.spotAngle != VertexLight::kNoSpotCone)
        glLightfv(name, GL_SPOT_DIRECTION, light.spotDirection.GetPtr());
    glLightfv(name, GL_DIFFUSE, light.color.GetPtr());
    glLightfv(name, GL_SPECULAR, light.color.GetPtr());
    glLightfv(name, GL_AMBIENT, kNoLight.GetPtr());

    SentLight& sent = m_Lights[index];
    // The constant term of 1 keeps the light finite at its centre. With a quadratic term of 0.25,
    // brightness at distance 2 is 1 / (1 + 0.25 * 4), or one half.
    if (sent.quadraticAttenuation.Update(light.quadraticAttenuation)) {
        glLightf(name, GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(name, GL_QUADRATIC_ATTENUATION, light.quadraticAttenuation);
    }
    if (sent.spotAngle.Update(light.spotAngle))
        SendSpotCone(name, light.spotAngle);
}

// Fog

void GfxDeviceGL::SendFogMode(FogMode mode)
{
    // Fragment programs apply fog whether it is enabled or not.
    if (mode == FogMode::Off)
        glFogf(GL_FOG_DENSITY, 0.0f);
    else
        glFogi(GL_FOG_MODE, LookUp(kFogModes, mode));
    // The density set to 0 for Off is still there when fog comes back, so exponential fog stays
    // invisible until SendFogParameter sends a density.
    SetGLCapability(GL_FOG, mode != FogMode::Off);
}

void GfxDeviceGL::SendFogParameter(FogParameter parameter, float value)
{
    glFogf(LookUp(kFogParameters, parameter), value);
}

void GfxDeviceGL::SendFogColor(const ColorRGBA& color)
{
    glFogfv(GL_FOG_COLOR, color.GetPtr());
}

} // namespace Vorna
