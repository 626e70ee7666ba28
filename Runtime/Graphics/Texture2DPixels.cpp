/*
 * Reads, writes, captures, compresses and encodes a texture's pixels in memory, after checking the
 * arguments a script passes. Small checks log one complaint and return a bool, and the methods
 * chain them with && so that the first failure ends the chain and the pixel routine is not
 * reached. Writes through SetPixel, SetPixels and ReadPixels stay in memory, and sending them to
 * the device is a separate call to Apply or ApplyNoMipMaps. Compress is the exception, as it
 * redefines the texture and uploads it itself.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/PNGEncoding.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

// Reading and changing the pixels of a texture, with the checks that a script's arguments need.

namespace Vorna {
namespace {

// Shared by several checks below, so the same text can mean missing pixels, a bad image index or a
// compressed format without a decoder.
constexpr std::string_view kNoReference = "Unable to retrieve image reference";
constexpr std::string_view kUnsupportedFormat =
    "Unsupported image format - the texture needs to be either ARGB32, RGB24 or Alpha8";

/// Logs the complaint unless the condition holds.
bool Require(bool condition, std::string_view complaint, const Texture2D& texture,
             std::source_location where = std::source_location::current())
{
    // The default argument for the source location is evaluated where Require is called, so the
    // log points at the check that failed and not at this helper.
    if (!condition)
        LogError(complaint, &texture, where);
    return condition;
}

bool CheckReadable(const MipChain& image, const Texture2D& texture)
{
    // DXT is the one compressed family that can be read. Another compressed format is reported as
    // a missing reference before its format is looked at.
    const bool hasDecoder = IsDXTTextureFormat(image.format) || !IsCompressedTextureFormat(image.format);
    return Require(image.HasPixels() && hasDecoder, kNoReference, texture) &&
           Require(IsPixelReadableFormat(image.format), kUnsupportedFormat, texture);
}

bool CheckHasPlainPixels(const MipChain& image, const Texture2D& texture)
{
    // The format comes first, so a compressed texture gets the format message whether or not its
    // pixels are in memory. Unlike CheckReadable this refuses DXT too, since single texels cannot
    // be written into compressed blocks.
    return Require(!IsCompressedTextureFormat(image.format), kUnsupportedFormat, texture) &&
           Require(image.HasPixels(), kNoReference, texture);
}

bool CheckWritableFormat(const Texture2D& texture)
{
    return Require(IsPixelWritableFormat(texture.GetTextureFormat()), kUnsupportedFormat, texture);
}

/// For what is read from the screen or goes into a file.
bool CheckColorImage(const ImageReference& image, const Texture2D& texture)
{
    const TextureFormat format = texture.GetTextureFormat();
    return Require(format == TextureFormat::ARGB32 || format == TextureFormat::RGB24,
                   "Unsupported image format - the texture needs to be ARGB32 or RGB24", texture) &&
           Require(image.HasData(), kNoReference, texture);
}

bool CheckPositiveSize(const PixelRect& rect, const Texture2D& texture)
{
    return Require(rect.width > 0 && rect.height > 0, "Width and height must be positive", texture);
}

bool CheckColorCount(size_t count, const PixelRect& rect, const Texture2D& texture)
{
    // The product is taken in 64 bits, as 65536 * 65536 would overflow 32, and cmp_greater_equal
    // compares it correctly with the unsigned count. Two negative sides would give a positive
    // product, so callers run CheckPositiveSize first.
    return Require(std::cmp_greater_equal(count, int64_t{rect.width} * rect.height),
                   "Array size must be at least width*height", texture);
}

/// Empty when the rectangle lies inside an image of that size.
std::string DescribeOverhang(const PixelRect& rect, int32_t width, int32_t height)
{
    // Returns the first violated limit as text, rows before columns and negative corners last.
    // With y = 6 and height = 4 in an image 8 high the result is "6 + 4 > 8". The sums are 64-bit,
    // so a huge corner or size cannot wrap round and appear to fit.
    if (int64_t{rect.y} + rect.height > height)
        return FormatString("%d + %d > %d", rect.y, rect.height, height);
    if (int64_t{rect.x} + rect.width > width)
        return FormatString("%d + %d > %d", rect.x, rect.width, width);
    if (rect.x < 0 || rect.y < 0)
        return FormatString("%d < 0", rect.y < 0 ? rect.y : rect.x);
    return {};
}

bool CheckInsideLevel(const PixelRect& rect, int32_t width, int32_t height, const Texture2D& texture)
{
    const std::string overhang = DescribeOverhang(rect, width, height);
    if (!overhang.empty())
        LogError("Texture rectangle is out of bounds (" + overhang + ")", &texture);
    return overhang.empty();
}

} // namespace

std::string Texture2D::GetNotReadableMessage() const
{
    return FormatString("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can "
                        "make the texture readable in the Texture Import Settings.",
                        GetName().c_str());
}

PixelWrap Texture2D::GetPixelWrap() const
{
    // Any wrap mode other than Repeat is treated as Clamp.
    return m_TextureSettings.m_WrapMode == TextureWrapMode::Repeat ? PixelWrap::Repeat : PixelWrap::Clamp;
}

bool Texture2D::CheckImageIndex(int32_t imageIndex) const
{
    if (imageIndex >= 0 && imageIndex < m_ImageCount)
        return true;
    LogError(FormatString("GetPixel called on an undefined image (valid values are 0 - %d", m_ImageCount - 1), this);
    return false;
}

bool Texture2D::CheckMipLevel(int32_t mipLevel) const
{
    return Require(mipLevel >= 0 && mipLevel < CountMipmaps(), "Invalid mip level", *this);
}

ColorRGBA Texture2D::GetPixel(int32_t imageIndex, int32_t x, int32_t y) const
{
    const MipChain image = GetImage(imageIndex);
    // White stands for a failed read, so a caller cannot tell it from a white texel except by the
    // log.
    if (!CheckImageIndex(imageIndex) || !CheckReadable(image, *this))
        return ColorRGBA::kWhite;
    return ReadPixel(image, x, y, GetPixelWrap());
}

ColorRGBA Texture2D::GetPixelBilinear(float u, float v) const
{
    const MipChain image = GetImage();
    return CheckReadable(image, *this) ? ReadPixelBilinear(image, u, v, GetPixelWrap()) : ColorRGBA::kWhite;
}

void Texture2D::SetPixel(int32_t imageIndex, int32_t x, int32_t y, const ColorRGBA& color)
{
    const ImageReference image = GetImageReference(imageIndex);
    if (CheckImageIndex(imageIndex) && CheckHasPlainPixels(GetImage(imageIndex), *this) && CheckWritableFormat(*this))
        WritePixel(image, x, y, GetPixelWrap(), color);
}

bool Texture2D::GetPixels(const PixelRect& rect, std::span<ColorRGBA> colors, int32_t mipLevel,
                          int32_t imageIndex) const
{
    // An empty rectangle succeeds before any other check, so even a bad mip level or image index
    // goes unreported with it.
    if (rect.width == 0 || rect.height == 0)
        return true;
    const MipChain image = GetImage(imageIndex);
    // The order matters: the mip level is validated before the level's size is asked for. The
    // rectangle must fit both the full size and the level. On a 64x64 texture, x = 10 with width
    // 10 passes the first test, but at level 2, which is 16 wide, it fails with "10 + 10 > 16".
    if (!CheckPositiveSize(rect, *this) || !CheckInsideLevel(rect, m_Width, m_Height, *this) ||
        !CheckMipLevel(mipLevel) ||
        !CheckInsideLevel(rect, image.GetLevelWidth(mipLevel), image.GetLevelHeight(mipLevel), *this) ||
        !Require(imageIndex >= 0 && imageIndex < m_ImageCount, kNoReference, *this))
        return false;
    // Tested before CheckReadable, whose general message would otherwise hide the advice about the
    // import settings. A readable texture without pixels still gets the general one.
    if (!image.data && !m_IsReadable) {
        LogError(GetNotReadableMessage(), this);
        return false;
    }
    if (!CheckReadable(image, *this) || !CheckColorCount(colors.size(), rect, *this))
        return false;
    ReadPixelRect(image, mipLevel, rect, colors);
    return true;
}

void Texture2D::SetPixels(const PixelRect& rect, std::span<const ColorRGBA> colors, int32_t mipLevel,
                          int32_t imageIndex)
{
    if (rect.width == 0 || rect.height == 0)
        return;
    const ImageReference image = GetImageReference(imageIndex, mipLevel);
    // Measured against the chosen level, not the full texture, and without logging, so that the
    // complaints about size, colour count and mip level come first.
    const bool isInside = DescribeOverhang(rect, image.GetWidth(), image.GetHeight()).empty();
    if (CheckPositiveSize(rect, *this) && CheckColorCount(colors.size(), rect, *this) && CheckMipLevel(mipLevel) &&
        CheckHasPlainPixels(GetImage(imageIndex), *this) &&
        Require(isInside, "Texture rectangle is out of bounds", *this) && CheckWritableFormat(*this))
        WritePixelRect(image, rect, colors);
}

void Texture2D::ReadPixels(int32_t imageIndex, const DeviceRect& source, int32_t destinationX, int32_t destinationY,
                           ReadPixelsFlags flags)
{
    if (imageIndex < 0 || imageIndex >= m_ImageCount) {
        LogError(FormatString("ReadPixels called on undefined image %d (valid values are 0 - %d", imageIndex,
                              m_ImageCount - 1),
                 this);
        return;
    }
    const ImageReference image = GetImageReference(imageIndex);
    if (!CheckColorImage(image, *this))
        return;

    // A negative destination copies nothing, yet the mip maps are still rebuilt below if the flags
    // ask for it.
    if (destinationX >= 0 && destinationY >= 0) {
        // The limits are the room right of and beyond the destination: in a texture 64 wide,
        // destinationX = 48 leaves 16 columns.
        const DeviceRect clipped = ClipCopySource(source, m_Width - destinationX, m_Height - destinationY);
        // The flip comes last in the chain, so it runs just when the readback has succeeded. After
        // a failed one it would turn the old pixels over.
        if (clipped.width > 0 && clipped.height > 0 &&
            GetGfxDevice().ReadbackImage(image, clipped, destinationX, destinationY) &&
            HasAny(flags, ReadPixelsFlags::Flip)) {
            // Only the rows read: the rest of the image keeps its pixels, and a rectangle lands where it was asked to.
            image.ClipImage(destinationX, destinationY, clipped.width, clipped.height).FlipImageY();
        }
    }
    if (HasAny(flags, ReadPixelsFlags::RebuildMipMaps))
        RebuildMipMaps();
}

void Texture2D::Compress(DXTQuality quality)
{
    if (!GetGraphicsCaps().hasS3TC || IsCompressedTextureFormat(m_TextureFormat) || !CheckHasPixels())
        return;
    MipChain shape = GetShape();
    // The format is chosen by the presence of an alpha channel: ARGB32 becomes DXT5 and RGB24
    // becomes DXT1.
    shape.format = HasAlphaTextureFormat(m_TextureFormat) ? TextureFormat::DXT5 : TextureFormat::DXT1;
    const ImageStack compressed(shape, 1);
    // Compression goes into a separate stack because InitTexture replaces the pixels being
    // compressed. It also comes before InitTexture, so a failed allocation or compression leaves
    // the texture as it was.
    if (!compressed || !CompressMipChain(GetImage(), compressed[0], quality) ||
        !InitTexture(m_Width, m_Height, shape.format, MipMapsIf(m_MipMap)))
        return;
    // The redefined texture has the size, format and mip setting of the stack, so the bytes can be
    // copied straight across. The levels were compressed along with the first one, which is why
    // the upload does not rebuild them.
    std::ranges::copy(compressed.GetBytes(), GetImage().data);
    ApplyNoMipMaps();
}

bool Texture2D::EncodeToPNG(std::vector<uint8_t>& file) const
{
    const ImageReference image = GetImageReference();
    // The buffer is passed to the encoder after the format and data checks, so a texture that they
    // refuse leaves it untouched.
    return CheckColorImage(image, *this) &&
           Require(ConvertImageToPNGBuffer(image, file), "Failed to encode to PNG", *this);
}

} // namespace Vorna
