/*
 * Holds the value of a texture property and sends it to a device unit only when needed. Each
 * setter raises the version, directly or through RebuildMatrix or SetMatrixName, and ApplyTexture
 * skips SendToUnit when the unit's stamp still carries this id and version. The current lightmap
 * and the value of a matrix property are read at bind time, so environments that use either are
 * sent on every bind.
 */
#include "Runtime/ShadeLang/TexEnv.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderContext.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/TextureSource.h"

namespace Vorna::ShadeLang {

namespace {

constexpr Vector2f kUnitScale{1.0f, 1.0f};

constinit CurrentLightmap gLightmap;

bool IsNegligible(float value)
{
    return Abs(value) < 0.000001f;
}

bool IsNegligible(Vector2f value)
{
    return IsNegligible(value.x) && IsNegligible(value.y);
}

bool IsConcrete(TextureDimension dimension)
{
    return dimension != TextureDimension::None && dimension != TextureDimension::Any;
}

/// A transform of texture coordinates in both of its forms: for the fixed function and for programs.
struct UVTransform {
    // Applies a further scale and offset after the transform so far. The whole matrix row is
    // scaled, translation included, before the offset is added, and scaleOffset follows suit:
    // scale 2 and offset 0.5, followed by 0.5 and 0.25, give scale 1 and offset 0.5 * 0.5 + 0.25 =
    // 0.5.
    void Append(Vector2f scale, Vector2f offset)
    {
        for (int axis = 0; axis < 2; ++axis) {
            for (int column = 0; column < 4; ++column)
                matrix(axis, column) *= scale[axis];
            matrix(axis, 3) += offset[axis];
            scaleOffset[axis] *= scale[axis];
            scaleOffset[axis + 2] += offset[axis];
        }
        isIdentity = false;
    }

    Matrix4x4f matrix;
    Vector4f scaleOffset;
    bool isIdentity;
};

} // namespace

int32_t TexEnv::NewUniqueID()
{
    // To the device, 0 is nobody.
    static uint32_t last = 0;
    // The counter is unsigned, so it wraps from its maximum to 0 and is then moved on to 1.
    if (++last == 0)
        ++last;
    return static_cast<int32_t>(last);
}

// The texture stays None here. Unless one is set before, the first ApplyTexture picks the default
// for the declared dimension.
TexEnv::TexEnv(const TexEnvDesc& desc)
    : m_State{.dimension = desc.dimension,
              .declaredDimension = desc.declaredDimension,
              .defaultTextureName = desc.defaultTextureName,
              .matrixName = desc.matrixName,
              .texGen = desc.texGen,
              .isIdentity = !desc.hasMatrix,
              .usesLightmap = desc.usesLightmap,
              .matrix = desc.matrix}
{
}

// The id and version come from their own initialisers and not from the source, so a unit that
// remembers the source does not mistake the copy for it.
TexEnv::TexEnv(const TexEnv& other) : m_State(other.m_State)
{
    if (other.m_UserNode.is_attached())
        m_UserNode.link_before(other.m_UserNode);
}

void TexEnv::SetTexture(TextureSource* texture)
{
    State& state = Change();
    // For null, the current mip bias is carried over, and the other values fall back to the
    // defaults of TextureSourceInfo.
    const TextureSourceInfo info =
        texture ? texture->DescribeForShaders() : TextureSourceInfo{.mipBias = state.mipBias};
    state.instanceID = info.instanceID;
    state.texture = info.instanceID != 0 ? TextureID{info.instanceID} : GetGlobalTextureID(state.defaultTextureName);
    state.dimension = info.dimension;
    state.uvScale = info.uvScale;
    state.mipBias = info.mipBias;
    if (texture)
        texture->m_Users.push_back(m_UserNode);
    else
        m_UserNode.remove_from_list();
}

void TexEnv::SetTextureAndScale(TextureID texture, Vector2f uvScale)
{
    // Leaves the former texture's users first, or its next PublishUVScale would overwrite the
    // scale set here.
    m_UserNode.remove_from_list();
    State& state = Change();
    state.texture = texture;
    state.uvScale = uvScale;
    state.mipBias = 0.0f;
}

void TexEnv::SetScale(Vector2f scale)
{
    const bool isNeutral = IsNegligible(scale - kUnitScale);
    m_State.scale = isNeutral ? kUnitScale : scale;
    // Setters can only clear this flag. A scale back at 1 says nothing of the offset, the rotation
    // or a matrix set by hand, so only ResetMatrix raises it again.
    m_State.isIdentity &= isNeutral;
    RebuildMatrix();
}

void TexEnv::SetOffset(Vector2f offset)
{
    const bool isNeutral = IsNegligible(offset);
    m_State.offset = isNeutral ? Vector2f() : offset;
    m_State.isIdentity &= isNeutral;
    RebuildMatrix();
}

void TexEnv::SetPivot(Vector2f pivot)
{
    // The identity flag needs no change: with scale 1 and no rotation, the pivot cancels out of
    // the origin.
    m_State.pivot = pivot;
    RebuildMatrix();
}

void TexEnv::SetRotation(float degrees)
{
    m_State.rotation = degrees;
    m_State.isIdentity &= IsNegligible(degrees);
    RebuildMatrix();
}

void TexEnv::SetScaleOffsetComponent(int32_t index, float value)
{
    // Index 3, for example, is the second component of the offset, since 3 % 2 is 1.
    State& state = Change();
    (index < 2 ? state.scale : state.offset)[index % 2] = value;
    state.isIdentity = false;
    // A rotation spreads each scale over both rows, so the whole matrix has to be built anew.
    if (state.rotation != 0.0f)
        return RebuildMatrix();
    for (int axis = 0; axis < 2; ++axis) {
        state.matrix(axis, axis) = state.scale[axis];
        state.matrix(axis, 3) = state.offset[axis];
    }
}

// The axes are the rotated unit vectors times their scale, and the origin is chosen so that the
// pivot lands on itself plus the offset. With scale 2, pivot 0.5, no rotation and no offset, the
// origin is 0.5 - 2 * 0.5 = -0.5, and 0.5 maps to 2 * 0.5 - 0.5 = 0.5.
void TexEnv::RebuildMatrix()
{
    State& state = Change();
    const float angle = DegreesToRadians(state.rotation);
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const Vector2f uAxis = Vector2f(cosine, -sine) * state.scale.x;
    const Vector2f vAxis = Vector2f(sine, cosine) * state.scale.y;
    const Vector2f origin = state.offset + state.pivot - uAxis * state.pivot.x - vAxis * state.pivot.y;
    state.matrix.SetTranslateAndBasis({origin.x, origin.y, 0.0f}, {uAxis.x, uAxis.y, 0.0f}, {vAxis.x, vAxis.y, 0.0f},
                                      Vector3f::kZAxis);
}

void TexEnv::SetMatrix(const Matrix4x4f& matrix)
{
    m_State.matrix = matrix;
    // The empty name detaches any matrix property, which would otherwise win over the matrix just
    // stored. The call also raises the version, which the direct write to m_State does not.
    SetMatrixName({});
}

void TexEnv::SetMatrixName(FastPropertyName name)
{
    State& state = Change();
    state.matrixName = name;
    state.isIdentity = false;
}

void TexEnv::ResetMatrix()
{
    State& state = Change();
    state.matrix.SetIdentity();
    state.matrixName = {};
    state.scale = kUnitScale;
    state.offset = state.pivot = {};
    state.rotation = 0.0f;
    state.isIdentity = true;
}

void TexEnv::ApplyTexture(int32_t unit, FastPropertyName name)
{
    // Has to come before the stamp is made, because UseDefaultTexture raises the version.
    if (m_State.texture == TextureID::None)
        UseDefaultTexture();

    GfxDevice& device = GetGfxDevice();
    BindingStamp& unitStamp = device.GetTextureUnitStamp(unit);
    const BindingStamp stamp{m_UniqueID, m_Version};
    // The unit already has this state, yet it must still end up selected, and parameters waiting
    // for the tiling still need it.
    if (unitStamp == stamp) {
        device.SelectTextureUnit(unit);
        device.GetPendingParameters().Update(name, m_PublishedScaleOffset);
        return;
    }
    // Records the version from before the increment below, which makes this stamp stale at once
    // for environments that depend on outside values.
    unitStamp = stamp;
    SendToUnit(device, unit, name);
    // These depend on values that change without the environment hearing of it.
    if (m_State.matrixName.IsValid() || m_State.usesLightmap)
        ++m_Version;
}

void TexEnv::UseDefaultTexture()
{
    State& state = Change();
    state.texture = GetDefaultTextureID(state.declaredDimension);
    // A concrete dimension is kept. Otherwise the declared one is used, and Tex2D if that is not
    // concrete either.
    if (!IsConcrete(state.dimension))
        state.dimension = IsConcrete(state.declaredDimension) ? state.declaredDimension : TextureDimension::Tex2D;
}

void TexEnv::SendToUnit(GfxDevice& device, int32_t unit, FastPropertyName name)
{
    const State& state = m_State;
    const bool hasMatrixProperty = state.matrixName.IsValid();
    // A matrix property replaces only the matrix; programs still get the stored scale and offset.
    UVTransform uv{.matrix = hasMatrixProperty ? GetShaderContext().LookupMatrix(state.matrixName) : state.matrix,
                   .scaleOffset = {state.scale.x, state.scale.y, state.offset.x, state.offset.y},
                   .isIdentity = state.isIdentity && !hasMatrixProperty};
    if (state.uvScale != kUnitScale)
        uv.Append(state.uvScale, {});

    TextureID texture = state.texture;
    // Comes after the texture's own scale, so the tiling acts on coordinates already scaled.
    // Without a lightmap texture the environment's own texture is bound.
    if (state.usesLightmap) {
        const Vector4f& tiling = gLightmap.scaleOffset;
        if (tiling != CurrentLightmap::kWholeTexture)
            uv.Append({tiling.x, tiling.y}, {tiling.z, tiling.w});
        if (gLightmap.texture != TextureID::None)
            texture = gLightmap.texture;
    }

    device.SetTexture(unit, texture, state.dimension, KeepCache::Yes);
    device.SetTextureTransform(unit, {.dimension = state.dimension,
                                      .texGen = state.texGen,
                                      .isIdentity = uv.isIdentity,
                                      .matrix = uv.matrix,
                                      .textureName = name,
                                      .scaleOffset = uv.scaleOffset});
    // Kept with the texture's scale and any lightmap tiling included, for the binds that skip this
    // method.
    m_PublishedScaleOffset = uv.scaleOffset;
    device.SetTextureMipBias(unit, state.mipBias);
}

void SetCurrentLightmap(const Vector4f& scaleOffset, TextureID texture)
{
    gLightmap = {scaleOffset, texture};
}

void ClearCurrentLightmap()
{
    gLightmap = {};
}

const CurrentLightmap& GetCurrentLightmap()
{
    return gLightmap;
}

} // namespace Vorna::ShadeLang
