/*
 * Keeps a record of what each texture unit holds and sends OpenGL only the differences. Enabling,
 * binding, texture matrices and coordinate generation act on the selected unit, so
 * SelectTextureUnit has to come before them. An empty record means that the state is unknown, and
 * makes the next call send it in full. Changing a texture's own parameters borrows unit 0, and a
 * unit's stamp is cleared when it is borrowed, disabled or loses its texture.
 */
#include "Runtime/GfxDevice/opengl/GfxDeviceGL.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>

namespace Vorna {

namespace {

// Picks out z: a point (x, y, z, 1) gives the coordinate z.
constexpr Vector4f kDepthPlane{0.0f, 0.0f, 1.0f, 0.0f};

// The mode generates the first coordinateCount of S, T and R. Sphere maps make two, and a count of
// 0 means no generation at all.
struct TexGen {
    GLenum mode;
    size_t coordinateCount;
};

constexpr TexGen kTexGens[] = {{GL_NONE, 0},       {GL_SPHERE_MAP, 2},     {GL_OBJECT_LINEAR, 3},
                               {GL_EYE_LINEAR, 3}, {GL_REFLECTION_MAP, 3}, {GL_NORMAL_MAP, 3}};

void SendTexGen(TexGenMode mode)
{
    constexpr GLenum kCoordinates[] = {GL_S, GL_T, GL_R};
    constexpr GLenum kSwitches[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
    const TexGen& texGen = LookUp(kTexGens, mode);
    for (size_t i = 0; i < std::size(kCoordinates); ++i) {
        if (i < texGen.coordinateCount)
            glTexGeni(kCoordinates[i], GL_TEXTURE_GEN_MODE, texGen.mode);
        // Coordinates past the count are switched off, so going from a reflection map to a sphere
        // map doesn't leave R generated.
        SetGLCapability(kSwitches[i], i < texGen.coordinateCount);
    }
    // OpenGL's own object plane for R is all zeros and would make R constant. The eye plane can't
    // be sent here, as it would be taken through the current matrix, so ResetTextureUnits does
    // that.
    if (mode == TexGenMode::ObjectLinear)
        glTexGenfv(GL_R, GL_OBJECT_PLANE, kDepthPlane.GetPtr());
}

void DisableAllTextureTargets()
{
    // For a unit in an unknown state. A target the device doesn't know is left alone, since
    // disabling it would raise an OpenGL error.
    const GraphicsCaps& caps = GetGraphicsCaps();
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    if (caps.has3DTextures)
        glDisable(GL_TEXTURE_3D);
    if (caps.hasCubeMaps)
        glDisable(GL_TEXTURE_CUBE_MAP);
    if (caps.hasNonPowerOfTwoTextures)
        glDisable(GL_TEXTURE_RECTANGLE);
}

GLenum GetWrapMode(TextureWrapMode wrap, GLenum target)
{
    const GLenum clampToEdge = GetGraphicsCaps().hasClampToEdge ? GL_CLAMP_TO_EDGE : GL_CLAMP;
    // Rectangle textures can't repeat, and OpenGL rejects GL_REPEAT for them, so they clamp to the
    // edge instead.
    const GLenum repeat = target != GL_TEXTURE_RECTANGLE ? GL_REPEAT : clampToEdge;
    const GLenum modes[] = {repeat, clampToEdge, GL_CLAMP};
    return LookUp(modes, wrap);
}

void SendWrapMode(GLenum target, GLenum mode)
{
    glTexParameteri(target, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, mode);
}

void SendFilter(GLenum target, const SamplerSettings& sampler)
{
    constexpr GLenum kMipFilters[] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    const GLenum filter = sampler.filter == TextureFilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Rectangle textures have a single level and take no mipmap filter, whatever the settings say.
    const bool hasMipMaps = sampler.hasMipMaps && target != GL_TEXTURE_RECTANGLE;
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, hasMipMaps ? LookUp(kMipFilters, sampler.filter) : filter);
}

} // namespace

void GfxDeviceGL::ResetTextureUnits()
{
    // Empties every record, so the next call for a unit sends its state even if it equals the old
    // one.
    m_TextureUnits = {};
    m_SelectedUnit.Forget();
    // OpenGL takes an eye plane through the world matrix, which is sent again after the reset.
    m_UnsentWorld.reset();
    // OpenGL multiplies an eye plane by the inverse of the model-view matrix. With the identity
    // loaded, the plane is stored just as given.
    glLoadIdentity();
    for (int32_t unit = 0; unit < GetGraphicsCaps().maxTexUnits; ++unit) {
        SelectTextureUnit(unit);
        glTexGenfv(GL_R, GL_EYE_PLANE, kDepthPlane.GetPtr());
    }
}

void GfxDeviceGL::SelectTextureUnit(int32_t unit)
{
    // With a single unit there is nothing to select, and the multitexture call may not exist.
    if (GetGraphicsCaps().maxTexUnits > 1 && m_SelectedUnit.Update(unit))
        glActiveTextureARB(GL_TEXTURE0 + unit);
}

void GfxDeviceGL::EnableTextureTarget(int32_t unit, TextureDimension dimension)
{
    Cached<TextureDimension>& enabled = m_TextureUnits[unit].enabled;
    // Has to be read before Update overwrites it, as it tells which target to turn off. Update
    // comes first in the test below, so the record also follows units past the limit.
    const std::optional<TextureDimension> previous = enabled.Get();
    // The units that only programs see have nothing to enable.
    if (!enabled.Update(dimension) || unit >= GetGraphicsCaps().maxTexUnits)
        return;

    // OpenGL uses the enabled target of the highest rank, a cube map before a 2D texture for
    // example. A target left on could therefore hide the new one, and when the previous one is
    // unknown all have to go.
    if (!previous)
        DisableAllTextureTargets();
    else if (*previous != TextureDimension::None)
        glDisable(GetTextureTarget(*previous));
    if (dimension != TextureDimension::None)
        glEnable(GetTextureTarget(dimension));
}

void GfxDeviceGL::SetTexture(int32_t unit, TextureID texture, TextureDimension dimension, KeepCache keepCache)
{
    SelectTextureUnit(unit);
    if (keepCache == KeepCache::No)
        GetTextureUnitStamp(unit) = {};
    EnableTextureTarget(unit, dimension);

    // Texture and dimension are compared as a pair, so the same texture under another target is
    // bound again.
    const bool changed = m_TextureUnits[unit].bound.Update({texture, dimension});
    GetStats().CountTextureCall(changed);
    if (changed) {
        glBindTexture(GetTextureTarget(dimension), GetTextureName(texture));
        GetStats().NoteTextureUsed(texture);
    }
}

void GfxDeviceGL::DisableTextureUnit(int32_t unit)
{
    const bool changed = !m_TextureUnits[unit].enabled.Is(TextureDimension::None);
    GetStats().CountTextureCall(changed);
    if (!changed)
        return;
    SelectTextureUnit(unit);
    // The texture stays bound and its record stays valid: setting the same texture again enables
    // the target without another bind.
    EnableTextureTarget(unit, TextureDimension::None);
    GetTextureUnitStamp(unit) = {};
}

void GfxDeviceGL::SetTextureTransform(int32_t unit, const TextureTransform& transform)
{
    // Comes before the limit check, because units past maxTexCoords have no texture matrix but
    // programs can still use their scale and offset.
    GetPendingParameters().Update(transform.textureName, transform.scaleOffset);
    if (unit >= GetGraphicsCaps().maxTexCoords)
        return;

    // The matrix and the coordinate generation go to the selected unit, and nothing here selects
    // one, so the caller must have done it.
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(transform.matrix.GetPtr());
    glMatrixMode(GL_MODELVIEW);

    // A vertex program writes the texture coordinates itself, so generation is turned off while
    // one is active.
    const TexGenMode mode = IsGpuProgramActive(GpuProgramKind::Vertex) ? TexGenMode::None : transform.texGen;
    if (m_TextureUnits[unit].texGen.Update(mode))
        SendTexGen(mode);
}

bool GfxDeviceGL::IsTexGenActive(int32_t unit) const
{
    // A unit in an unknown state counts as not generating.
    return m_TextureUnits[unit].texGen.Get().value_or(TexGenMode::None) > TexGenMode::None;
}

void GfxDeviceGL::SetTextureMipBias(int32_t unit, float bias)
{
    if (m_TextureUnits[unit].mipBias.Update(bias) && GetGraphicsCaps().hasMipLevelBias)
        glTexEnvf(GL_TEXTURE_FILTER_CONTROL, GL_TEXTURE_LOD_BIAS, bias);
}

std::unique_ptr<TextureCombiners> GfxDeviceGL::CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                                      const TextureCombinerOptions&)
{
    // A null result tells the caller that these stages can't run here. The count is checked first,
    // so too many stages are turned down without looking at each one.
    const bool canRun = std::ssize(stages) <= GetGraphicsCaps().maxTexUnits &&
                        std::ranges::all_of(stages, CombinerUnitGL::CanRun) && AreTextureBindingsUsable(stages);
    return canRun ? std::make_unique<TextureCombiners>(stages) : nullptr;
}

void GfxDeviceGL::SetTextureCombiners(const TextureCombiners& combiners, int32_t firstUnit)
{
    const std::span<const TextureCombinerDesc> stages = combiners.GetStages();
    const bool hasFragmentProgram = IsGpuProgramActive(GpuProgramKind::Fragment);
    // The unit is also the index of the stage; firstUnit doesn't shift it. With 3 stages and a
    // firstUnit of 2, unit 2 gets stage 2, the units from 3 on are disabled, and units 0 and 1
    // stay as they are.
    for (int32_t unit = firstUnit, unitCount = GetGraphicsCaps().maxTexUnits; unit < unitCount; ++unit) {
        if (unit >= std::ssize(stages)) {
            DisableTextureUnit(unit);
            continue;
        }
        GetShaderContext().ApplyTexture(unit, stages[unit].binding);
        // A fragment program takes the place of the combiners, so only the textures matter to it.
        if (!hasFragmentProgram)
            m_TextureUnits[unit].combiner.Apply(stages[unit]);
    }
    SelectTextureUnit(0);
}

void GfxDeviceGL::SetTextureParams(TextureID texture, TextureDimension dimension, const SamplerSettings& sampler)
{
    SetTexture(0, texture, dimension, KeepCache::No);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLenum target = GetTextureTarget(dimension);
    // OpenGL takes no anisotropy below 1, so a level of 0 is raised to 1, and a level above the
    // device's limit is lowered to it.
    if (caps.hasAnisoFilter && target != GL_TEXTURE_3D)
        glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::clamp(sampler.anisoLevel, 1, caps.maxAnisoLevel));

    const GLenum wrap = GetWrapMode(sampler.wrap, target);
    SendWrapMode(target, wrap);
    if (target == GL_TEXTURE_3D || target == GL_TEXTURE_CUBE_MAP)
        glTexParameteri(target, GL_TEXTURE_WRAP_R, wrap);
    SendFilter(target, sampler);
}

void GfxDeviceGL::SetTextureBorderColor(TextureID texture, TextureDimension dimension, const ColorRGBA& color)
{
    if (!GetGraphicsCaps().hasBorderColor)
        return;
    SetTexture(0, texture, dimension, KeepCache::No);
    glTexParameterfv(GetTextureTarget(dimension), GL_TEXTURE_BORDER_COLOR, color.GetPtr());
    // A border shows only with this wrap mode. SetTextureParams sets the wrap mode too, so calling
    // it afterwards takes the border away again.
    SendWrapMode(GetTextureTarget(dimension), GL_CLAMP_TO_BORDER);
}

bool GfxDeviceGL::IsTexture(TextureID texture) const
{
    return glIsTexture(GetTextureName(texture));
}

void GfxDeviceGL::DeleteTexture(TextureID texture)
{
    const GLuint name = GetTextureName(texture);
    glDeleteTextures(1, &name);
    // OpenGL unbinds a deleted texture, so the records that name it are wrong now. If they stayed,
    // a later texture with the same ID would pass for bound already. The whole unit is emptied,
    // and its other states are sent again as well.
    for (int32_t unit = 0; unit < kMaxTextureUnits; ++unit) {
        if (const auto& bound = m_TextureUnits[unit].bound.Get(); bound && bound->first == texture) {
            m_TextureUnits[unit] = {};
            GetTextureUnitStamp(unit) = {};
        }
    }
}

} // namespace Vorna
