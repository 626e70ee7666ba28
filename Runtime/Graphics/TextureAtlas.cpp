/*
 * Packs a list of textures into one atlas texture and reports where each ended up. Duplicates and
 * nulls are removed first, the remaining images are laid out, the atlas is redefined to that
 * layout and filled, and the slots are then mapped back to the positions in the caller's list. Mip
 * maps and the optional upload come last.
 */
#include "Runtime/Graphics/TextureAtlas.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/AtlasPacker.h"

namespace Vorna {
namespace {

std::vector<const Texture2D*> FindDistinct(std::span<Texture2D* const> textures)
{
    std::vector<const Texture2D*> distinct;
    for (const Texture2D* texture : textures) {
        // Keeps the order of first appearance, because the slots refer to images by their index
        // here. The list grass, null, stone, grass becomes grass, stone.
        if (texture && std::ranges::find(distinct, texture) == distinct.end())
            distinct.push_back(texture);
    }
    return distinct;
}

ImageStack CopyImage(const MipChain& image)
{
    ImageStack copy = image.data ? ImageStack(image, 1) : ImageStack();
    // Without data the stack is empty and the count is zero, so nothing is read from the null
    // pointer.
    std::copy_n(image.data, copy.GetBytes().size(), copy.GetBytes().begin());
    return copy;
}

std::optional<AtlasLayout> DrawAtlas(Texture2D& atlas, std::span<const Texture2D* const> textures, int32_t maxSize,
                                     int32_t padding, TextureInitFlags flags)
{
    std::vector<MipChain> images;
    // Declared outside the loop because an image may point into it until FillAtlas is done.
    ImageStack formerAtlas; // Redefining the atlas frees its pixels.
    for (const Texture2D* texture : textures) {
        MipChain& image = images.emplace_back(texture->GetImage());
        if (texture->CheckHasPixels() && texture == &atlas) {
            formerAtlas = CopyImage(image);
            // The image keeps its size and format and just its pointer moves to the copy.
            image.data = formerAtlas[0].data;
        }
    }

    std::optional<AtlasLayout> layout = PackAtlas(images, maxSize, padding);
    // Each step needs the one before: the layout gives the size and format for InitTexture, and
    // GetImage must be asked after it to get the new pixels.
    const bool isDrawn =
        layout &&
        atlas.InitTexture(layout->width, layout->height, layout->format, flags | MipMapsIf(layout->hasMipMaps)) &&
        FillAtlas(*layout, images, atlas.GetImage());
    return isDrawn ? layout : std::nullopt;
}

} // namespace

std::optional<std::vector<Rectf>> PackTextureAtlas(Texture2D& atlas, std::span<Texture2D* const> textures,
                                                   int32_t maxSize, int32_t padding, AtlasUpload upload)
{
    const bool uploads = upload == AtlasUpload::Yes;
    const std::vector<const Texture2D*> distinct = FindDistinct(textures);
    // Starts with default rectangles, which the null entries keep.
    std::vector<Rectf> rects(textures.size());

    if (!distinct.empty()) {
        const std::optional<AtlasLayout> layout =
            DrawAtlas(atlas, distinct, std::min(maxSize, GetGraphicsCaps().maxTextureSize), padding,
                      uploads ? TextureInitFlags::None : TextureInitFlags::KeepDeviceState);
        if (!layout)
            return std::nullopt;
        for (const AtlasSlot& slot : layout->slots) {
            // Searches the whole list for each slot, so that a texture listed twice gets the same
            // rectangle in both places.
            for (size_t i = 0; i < textures.size(); ++i) {
                if (textures[i] == distinct[slot.image])
                    rects[i] = layout->GetUVRect(slot);
            }
        }
    } else if (!uploads) {
        return rects;
    }

    // Mip maps are rebuilt from plain pixels, so a compressed atlas keeps the levels that it was
    // filled with.
    if (!IsCompressedTextureFormat(atlas.GetTextureFormat()))
        atlas.RebuildMipMaps();
    if (uploads)
        atlas.ApplyNoMipMaps();
    else
        atlas.UpdateImageData();
    return rects;
}

} // namespace Vorna
