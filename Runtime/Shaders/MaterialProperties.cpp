/*
 * Reads and writes single values of a material by property name. Each setter puts the value into
 * the runtime sheet, which passes read, and then into the saved entry if FindForChange gives one.
 * A colour is a plain vector in the sheet but a ColorRGBA when saved, hence the conversions.
 */
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"

namespace Vorna {

float Material::GetFloat(FastPropertyName name)
{
    return ValueOrNeutral(GetProperties().FindFloat(name));
}

void Material::SetFloat(FastPropertyName name, float value)
{
    // On a material without a sheet this first builds one from the values saved so far, then
    // changes the entry.
    GetProperties().SetFloat(name, value);
    if (float* saved = FindForChange(*this, m_SavedProperties.m_Floats, name))
        *saved = value;
}

ColorRGBA Material::GetColor(FastPropertyName name)
{
    return ColorRGBA(ValueOrNeutral(GetProperties().FindVector(name)));
}

void Material::SetColor(FastPropertyName name, const ColorRGBA& color)
{
    GetProperties().SetVector(name, color.ToVector4());
    if (ColorRGBA* saved = FindForChange(*this, m_SavedProperties.m_Colors, name))
        *saved = color;
}

void Material::SetColorComponent(FastPropertyName name, int32_t index, float value)
{
    GetProperties().SetVectorComponent(name, index, value);
    if (ColorRGBA* saved = FindForChange(*this, m_SavedProperties.m_Colors, name)) {
        // Goes through a vector to reach a component by index, from 0 to 3. Index 3 with 0.5 turns
        // (1, 1, 1, 1) into (1, 1, 1, 0.5).
        Vector4f components = saved->ToVector4();
        components[index] = value;
        *saved = ColorRGBA(components);
    }
}

Matrix4x4f Material::GetMatrix(FastPropertyName name)
{
    return ValueOrNeutral(GetProperties().FindMatrix(name));
}

Texture* Material::GetTexture(FastPropertyName name) const
{
    // Does not build the runtime sheet. A texture set under a name with no saved entry is in that
    // sheet alone, and so is not found here.
    return m_SavedProperties.GetTexEnv(name).texture;
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    GetProperties().SetTexture(name, texture);
    if (VornaTexEnv* saved = FindForChange(*this, m_SavedProperties.m_TexEnvs, name))
        saved->texture = texture;
}

void Material::SetTextureScale(FastPropertyName name, Vector2f scale)
{
    GetProperties().GetTexEnvEntry(name).SetScale(scale);
    if (VornaTexEnv* saved = FindForChange(*this, m_SavedProperties.m_TexEnvs, name))
        saved->placement.scale = scale;
}

void Material::SetTextureOffset(FastPropertyName name, Vector2f offset)
{
    GetProperties().GetTexEnvEntry(name).SetOffset(offset);
    if (VornaTexEnv* saved = FindForChange(*this, m_SavedProperties.m_TexEnvs, name))
        saved->placement.offset = offset;
}

void Material::SetTextureScaleOffsetComponent(FastPropertyName name, int32_t index, float value)
{
    GetProperties().GetTexEnvEntry(name).SetScaleOffsetComponent(index, value);
    if (VornaTexEnv* saved = FindForChange(*this, m_SavedProperties.m_TexEnvs, name)) {
        // The index must be 0 to 3. Index 1 is below 2 and odd, so it means scale.y; index 2 is
        // even and means offset.x.
        Vector2f& pair = index < 2 ? saved->placement.scale : saved->placement.offset;
        (index % 2 == 0 ? pair.x : pair.y) = value;
    }
}

void Material::SetTextureRotation(FastPropertyName name, float degrees)
{
    GetProperties().GetTexEnvEntry(name).SetRotation(degrees);
    if (VornaTexEnv* saved = FindForChange(*this, m_SavedProperties.m_TexEnvs, name))
        saved->placement.rotation = degrees;
}

} // namespace Vorna
