/*
 * Gives scripts the pixels of Texture2D and Cubemap. A script call lands in a small function that
 * adapts the arguments and hands them to the texture; colors come back in a new managed array from
 * ReadColors, and written ones arrive as a span. Both classes share Create, ReadColors and Upload,
 * since a Cubemap passes as a Texture2D whose image index is the face. Setting pixels and
 * uploading them are separate script calls, so a script calls Apply after its last SetPixel or
 * SetPixels.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/TextureAtlas.h"
#include "Runtime/Graphics/TextureLoading.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/Log.h"

// Texture2D and Cubemap. The textures themselves check coordinates, faces, levels and formats.

namespace Vorna {
namespace {

// T is Texture2D or Cubemap; for the latter, CreateCubemap passes one size as both width and
// height.
template <class T> T* Create(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    T* texture = CreateObject<T>();
    // InitTexture judges size and format. The object already exists by then, so a refusal has to
    // destroy it before raising, as nothing after the raise would run.
    if (!texture->InitTexture(width, height, format, MipMapsIf(mipmap))) {
        DestroyObject(texture);
        RaiseMonoException("Failed to create texture because of invalid parameters.");
    }
    return texture;
}

/// A refused read gives zeros, but none when the rectangle is both larger than the texture and costly.
MonoArray* ReadColors(const Texture2D& texture, const PixelRect& rect, int32_t mipLevel, int32_t image = 0)
{
    // For a 1024 x 1024 texture the limit is 4194304 pixels, the larger of the two values. A
    // refused 2048 x 2048 read still gets that many zeros, while 4096 x 4096 asks for 16777216 and
    // gets an empty array. A 4096 x 4096 texture raises the limit to its own size, so a full read
    // always fits.
    constexpr int64_t kMaxRefusedPixels = 2048 * 2048;
    const int64_t limit = std::max(kMaxRefusedPixels, int64_t{texture.GetDataWidth()} * texture.GetDataHeight());
    // Negative sides count as zero, and the product is taken in 64 bits: 65536 x 65536 would wrap
    // to 0 in 32 bits and slip under the limit.
    const int64_t count = int64_t{std::max(rect.width, 0)} * std::max(rect.height, 0);
    MonoArray* colors = CreateMonoArray(count <= limit ? count : 0, GetCommonScriptingClasses().color);
    // Runs even when the array was left empty: a count above the limit means more pixels than the
    // texture has, so GetPixels refuses the rectangle instead of filling the span.
    texture.GetPixels(rect, GetMonoArrayElements<ColorRGBA>(colors), mipLevel, image);
    return colors;
}

void Upload(Texture2D& texture, bool updateMipmaps)
{
    if (updateMipmaps)
        texture.Apply();
    else
        texture.ApplyNoMipMaps();
}

// Texture2D

Texture2D& GetReadable(Texture2D& self)
{
    // Runs ahead of the members bound through Readable below. The message goes in as an argument
    // to "%s", so a percent sign in it is not taken for a format.
    if (!self.IsReadable())
        RaiseMonoException("%s", self.GetNotReadableMessage().c_str());
    return self;
}

ColorRGBA GetPixel(const Texture2D& self, int32_t x, int32_t y)
{
    // The leading 0 is the image, which is the face in GetFacePixel; a Texture2D uses just the
    // first.
    return self.GetPixel(0, x, y);
}

void SetPixel(Texture2D& self, int32_t x, int32_t y, const ColorRGBA& color)
{
    self.SetPixel(0, x, y, color);
}

MonoArray* GetPixels(const Texture2D& self, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mipLevel)
{
    return ReadColors(self, {x, y, width, height}, mipLevel);
}

void SetPixels(Texture2D& self, int32_t x, int32_t y, int32_t width, int32_t height, std::span<const ColorRGBA> colors,
               int32_t mipLevel)
{
    self.SetPixels({x, y, width, height}, colors, mipLevel);
}

void Apply(Texture2D& self, bool updateMipmaps)
{
    // Compressed formats take the path without mipmap rebuilding, whatever the script asked:
    // Apply(true) on a DXT1 texture ends in ApplyNoMipMaps.
    Upload(self, updateMipmaps && !IsCompressedTextureFormat(self.GetTextureFormat()));
}

bool Resize(Texture2D& self, int32_t width, int32_t height, TextureFormat format, bool hasMipMap)
{
    return self.Resize(width, height, format, hasMipMap);
}

bool ResizeKeepingFormat(Texture2D& self, int32_t width, int32_t height)
{
    return self.Resize(width, height);
}

void Compress(Texture2D& self, bool highQuality)
{
    self.Compress(highQuality ? DXTQuality::High : DXTQuality::Normal);
}

bool LoadImage(Texture2D& self, std::span<const uint8_t> file)
{
    // The format is looked at before loading, because the load may change it. A DXT texture is
    // compressed again at high quality; for other formats the empty optional asks for no
    // compression.
    const bool wasCompressed = IsDXTTextureFormat(self.GetTextureFormat());
    return LoadImageIntoTexture(self, file, wasCompressed ? std::optional(DXTQuality::High) : std::nullopt);
}

std::optional<std::vector<uint8_t>> EncodeToPNG(const Texture2D& self)
{
    // A failed encoding returns an empty optional, so a partly filled vector never reaches the
    // script.
    std::vector<uint8_t> file;
    return self.EncodeToPNG(file) ? std::optional(std::move(file)) : std::nullopt;
}

std::optional<std::vector<Rectf>> PackTextures(Texture2D& self, std::vector<Texture2D*> textures, int32_t padding,
                                               int32_t maximumSize)
{
    // An unreadable texture is logged and its entry set to null, not erased, so the list keeps its
    // length and the other textures their positions. Entries that are already null pass without a
    // message.
    for (Texture2D*& texture : textures) {
        if (texture && !texture->IsReadable())
            LogError("Texture atlas needs textures to have Readable flag set!", std::exchange(texture, nullptr));
    }
    // The size limit and the padding change places here: scripts give the padding first.
    return PackTextureAtlas(self, textures, maximumSize, padding, AtlasUpload::Yes);
}

void ReadPixels(Texture2D& self, const Rectf& source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    // Older games flip the picture by themselves.
    static const int32_t kFirstFlippingVersion = ParseVersion("2.5a1");
    // Flip needs both an inverted projection on the device and a game built with 2.5a1 or later.
    // The two flags are independent, so a read may flip and rebuild mipmaps at once.
    ReadPixelsFlags flags = recalculateMipMaps ? ReadPixelsFlags::RebuildMipMaps : ReadPixelsFlags::None;
    if (GetGfxDevice().GetInvertProjectionMatrix() && GetBuildSettings().GetVersionNumber() >= kFirstFlippingVersion)
        flags = flags | ReadPixelsFlags::Flip;

    // Fractions are cut off, not rounded: a source x of 10.9 reads from column 10.
    const DeviceRect rect{TruncateToInt(source.x), TruncateToInt(source.y), TruncateToInt(source.width),
                          TruncateToInt(source.height)};
    self.ReadPixels(0, rect, destX, destY, flags);
}

void BindTexture2D(ScriptApi& api)
{
    api.Enum<TextureFormat>("TextureFormat")
        .Values({
            {"Alpha8", TextureFormat::Alpha8},
            {"ARGB4444", TextureFormat::ARGB4444},
            {"RGB24", TextureFormat::RGB24},
            {"RGBA32", TextureFormat::RGBA32},
            {"ARGB32", TextureFormat::ARGB32},
            {"ARGBFloat", TextureFormat::ARGBFloat},
            {"RGB565", TextureFormat::RGB565},
            {"BGR24", TextureFormat::BGR24},
            {"Alpha16", TextureFormat::Alpha16},
            {"DXT1", TextureFormat::DXT1},
            {"DXT3", TextureFormat::DXT3},
            {"DXT5", TextureFormat::DXT5},
            {"CompressedRGB2Bit", TextureFormat::CompressedRGB2Bit},
            {"CompressedRGBA2Bit", TextureFormat::CompressedRGBA2Bit},
            {"CompressedRGB4Bit", TextureFormat::CompressedRGB4Bit},
            {"CompressedRGBA4Bit", TextureFormat::CompressedRGBA4Bit},
        });

    using Readable = Through<&GetReadable>;
    // Members under Readable raise an exception on an unreadable texture before their own function
    // runs. Those bound with plain Method skip that check; PackTextures tests its source textures
    // itself.
    api.Class("sealed class Texture2D : Texture")
        .Members({
            Constructor<&Create<Texture2D>>(
                "Internal_Create(width, height, format = TextureFormat.ARGB32, mipmap = true)"),
            Property<&Texture2D::CountMipmaps>("mipmapCount"),
            Property<&Texture2D::GetTextureFormat>("format"),

            Readable::Method<&GetPixel>("GetPixel(x, y)"),
            Readable::Method<&SetPixel>("SetPixel(x, y, color)"),
            Readable::Method<&Texture2D::GetPixelBilinear>("GetPixelBilinear(u, v)"),
            Readable::Method<&GetPixels>("Color[] GetPixels(x, y, width, height, mipLevel = 0)"),
            Readable::Method<&SetPixels>("SetPixels(x, y, width, height, colors, mipLevel = 0)"),
            Readable::Method<&ReadPixels>("ReadPixels(source, destX, destY, recalculateMipMaps = true)"),
            Readable::Method<&Apply>("Apply(updateMipmaps = true)"),
            Readable::Method<&ResizeKeepingFormat>("Internal_ResizeWH(width, height) as Resize"),
            Readable::Method<&EncodeToPNG>("EncodeToPNG()"),

            Method<&Resize>("Resize(width, height, format, hasMipMap)"),
            Method<&Compress>("Compress(highQuality)"),
            Method<&LoadImage>("LoadImage(data)"),
            Method<&PackTextures>("PackTextures(textures, padding, maximumAtlasSize = 2048)"),
        });
}

// Cubemap

Cubemap* CreateCubemap(int32_t size, TextureFormat format, bool mipmap)
{
    return Create<Cubemap>(size, size, format, mipmap);
}

PixelRect GetWholeFace(const Cubemap& cubemap, int32_t mipLevel)
{
    // Scripts may name any level; past the bits of an int, every side is one pixel.
    const int32_t level = std::clamp(mipLevel, 0, std::numeric_limits<int32_t>::digits);
    // A 256 pixel face has a side of 64 at level 2. The clamp serves this size alone: callers hand
    // the script's own level to the texture, which can still refuse it. Level 40 thus yields a 1 x
    // 1 rectangle, and level -3 one of the full face.
    const int32_t side = CalculateMipMapSide(cubemap.GetDataWidth(), level);
    return {0, 0, side, side};
}

ColorRGBA GetFacePixel(const Cubemap& self, CubemapFace face, int32_t x, int32_t y)
{
    return self.GetPixel(ToUnderlying(face), x, y);
}

void SetFacePixel(Cubemap& self, CubemapFace face, int32_t x, int32_t y, const ColorRGBA& color)
{
    self.SetPixel(ToUnderlying(face), x, y, color);
}

MonoArray* GetFacePixels(const Cubemap& self, CubemapFace face, int32_t mipLevel)
{
    // The array is sized for the whole face at that level, so scripts pass no rectangle.
    return ReadColors(self, GetWholeFace(self, mipLevel), mipLevel, ToUnderlying(face));
}

void SetFacePixels(Cubemap& self, std::span<const ColorRGBA> colors, CubemapFace face, int32_t mipLevel)
{
    self.SetPixels(GetWholeFace(self, mipLevel), colors, mipLevel, ToUnderlying(face));
}

void BindCubemap(ScriptApi& api)
{
    api.Enum<CubemapFace>("CubemapFace")
        .Values({
            {"PositiveX", CubemapFace::PositiveX},
            {"NegativeX", CubemapFace::NegativeX},
            {"PositiveY", CubemapFace::PositiveY},
            {"NegativeY", CubemapFace::NegativeY},
            {"PositiveZ", CubemapFace::PositiveZ},
            {"NegativeZ", CubemapFace::NegativeZ},
        });

    // The format getter is a lambda because a pointer to the inherited function would name
    // Texture2D, not Cubemap, as its class. Apply goes straight to Upload, without the test for
    // compressed formats that Texture2D has.
    api.Class("sealed class Cubemap : Texture")
        .Members({
            Constructor<&CreateCubemap>("Internal_Create(size, format = TextureFormat.ARGB32, mipmap = true)"),
            Property<[](const Cubemap& self) { return self.GetTextureFormat(); }>("format"),

            Method<&GetFacePixel>("GetPixel(face, x, y)"),
            Method<&SetFacePixel>("SetPixel(face, x, y, color)"),
            Method<&GetFacePixels>("Color[] GetPixels(face, mipLevel = 0)"),
            Method<&SetFacePixels>("SetPixels(colors, face, mipLevel = 0)"),
            Method<[](Cubemap& self, bool updateMipmaps) { Upload(self, updateMipmaps); }>(
                "Apply(updateMipmaps = true)"),
        });
}

// Nothing else here refers to the two Bind functions; without its group object, a class would not
// be bound.
const BindingGroup kTexture2DGroup(BindTexture2D);
const BindingGroup kCubemapGroup(BindCubemap);

} // namespace
} // namespace Vorna
