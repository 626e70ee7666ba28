/*
 * Passes a texture's new coordinate scale or mip bias to the environments in m_Users, whose
 * setters make the next bind send it, and finds default textures through a registered lookup.
 */
#include "Runtime/ShadeLang/TextureSource.h"

#include "Runtime/ShadeLang/TexEnv.h"

namespace Vorna::ShadeLang {

namespace {

DefaultTextureLookup gDefaultTextureLookup = nullptr;

} // namespace

void TextureSource::PublishUVScale(Vector2f uvScale)
{
    for (TexEnv& user : m_Users)
        user.SetUVScale(uvScale);
}

void TextureSource::PublishMipBias(float bias)
{
    for (TexEnv& user : m_Users)
        user.SetMipBias(bias);
}

void SetDefaultTextureLookup(DefaultTextureLookup lookup)
{
    gDefaultTextureLookup = lookup;
}

TextureID GetDefaultTextureID(TextureDimension dimension)
{
    // None until a lookup is registered.
    return gDefaultTextureLookup ? gDefaultTextureLookup(dimension) : TextureID::None;
}

} // namespace Vorna::ShadeLang
