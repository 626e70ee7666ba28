/*
 * Builds a texture from a callback in one pass: create the object, allocate its pixels, fill them,
 * upload. The public functions differ in the class they ask for and in what the image count stands
 * for: a single image, slices or faces.
 */
#include "Runtime/Graphics/GeneratedTextures.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/TextureRect.h"

namespace Vorna {
namespace {

// Rows follow each other without padding, and the pointer starts anew at each image. In a 4 by 2
// RGB24 image, texel (1, 1) is at byte (4 + 1) * 3 = 15.
void FillTexels(const Texture2D& texture, const TexelGenerator& generator)
{
    const int32_t bytesPerTexel = GetBytesPerPixel(texture.GetTextureFormat());
    for (int32_t index = 0; index < texture.GetImageCount(); ++index) {
        const MipChain image = texture.GetImage(index);
        uint8_t* bytes = image.data;
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x, bytes += bytesPerTexel)
                generator({bytes, x, y, index});
        }
    }
}

template <class T>
T* Generate(int32_t width, int32_t height, int32_t imageCount, TextureFormat format, const TexelGenerator& generator)
{
    T* texture = CreateObject<T>();
    texture->SetHideFlags(HideFlags::HideAndDontSave);
    texture->InitTexture(width, height, format, TextureInitFlags::None, imageCount);
    FillTexels(*texture, generator);
    // The upload comes last, as it takes the pixels that the generator has just written. The
    // generator is not kept, so it may capture the caller's locals by reference.
    texture->ApplyNoMipMaps();
    return texture;
}

} // namespace

Texture2D* CreateBuiltinTexture(int32_t width, int32_t height, TextureFormat format, const TexelGenerator& generator)
{
    return Generate<Texture2D>(width, height, 1, format, generator);
}

Texture3D* CreateBuiltinVolume(int32_t width, int32_t height, int32_t depth, TextureFormat format,
                               const TexelGenerator& generator)
{
    return Generate<Texture3D>(width, height, depth, format, generator);
}

Cubemap* CreateBuiltinCubemap(int32_t size, TextureFormat format, const TexelGenerator& generator)
{
    Cubemap* cubemap = Generate<Cubemap>(size, size, kCubemapFaceCount, format, generator);
    cubemap->SetWrapMode(TextureWrapMode::Clamp);
    return cubemap;
}

TextureRect* CreateBuiltinRect(int32_t width, int32_t height, TextureFormat format, const TexelGenerator& generator)
{
    return Generate<TextureRect>(width, height, 1, format, generator);
}

} // namespace Vorna
