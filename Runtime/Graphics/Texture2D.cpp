/*
 * Builds, loads and inspects the pixel storage of a texture. InitTexture and the reading side of
 * Transfer both get their memory from Storage::Allocate and hand it to AdoptStorage, which also
 * sets the texel size. UpdateImageData then fills the stretched and padded copies from the pixels,
 * so it has to run after the pixels change. Views of the pixels take their layout from the member
 * fields, which therefore must match the storage.
 */
#include "Runtime/Graphics/Texture2D.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Utilities/Log.h"

// The storage of a texture: defining it, reading it from a file, and looking into it.

namespace Vorna {
namespace {

// Files may hold sides up to 65536, more than the kMaxSide that InitTexture accepts.
constexpr int32_t kMaxStoredSide = 1 << 16;
// Image sizes are kept in 32-bit integers, so all images together must stay within that range.
constexpr int64_t kMaxStoredBytes = std::numeric_limits<int32_t>::max();
constexpr std::string_view kNoMemory = "Not enough memory for the texture";

constexpr bool IsInRange(auto value, auto min, auto max)
{
    return value >= min && value <= max;
}

int32_t RoundUpSide(int32_t side)
{
    return static_cast<int32_t>(NextPowerOfTwo(side));
}

MipChain GetPaddedShape(const MipChain& shape)
{
    return {shape.format, RoundUpSide(shape.width), RoundUpSide(shape.height), shape.hasMipMaps};
}

/// Blocks cannot be stretched, so compressed pixels are decoded on the way.
MipChain GetDeviceShape(const MipChain& shape)
{
    MipChain scaled = GetPaddedShape(shape);
    // One odd side is enough: DXT at 100 by 64 becomes RGBA32 at 128 by 64, while DXT at 128 by 64
    // keeps its format. The padded copy keeps the format in both cases.
    if (!AreSidesPowersOfTwo(shape.width, shape.height) && IsCompressedTextureFormat(shape.format))
        scaled.format = TextureFormat::RGBA32;
    return scaled;
}

} // namespace

VORNA_REGISTER_CLASS(Texture2D);

Texture2D::~Texture2D()
{
    DeleteDeviceTextures();
}

template <class Visitor> void Texture2D::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", MetaFlags::ReadOnly);
    transfer.Transfer(m_Height, "m_Height", MetaFlags::ReadOnly);
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize", MetaFlags::ReadOnly);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", MetaFlags::Hidden);
    transfer.Transfer(m_MipMap, "m_MipMap", MetaFlags::ReadOnly);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", MetaFlags::ReadOnly);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", MetaFlags::Hidden);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");

    // When writing, this is the byte count of the pixels. When reading, the count from the file
    // replaces it and is checked against the fields above, so those must be read first. The two
    // copies are not stored.
    TypelessBlock block{static_cast<int32_t>(m_Storage.pixels.GetBytes().size())};
    transfer.TransferTypeless(block, "image data", MetaFlags::Hidden);
    if constexpr (Visitor::kIsReading)
        AllocateForReading(block.size);
    transfer.TransferTypelessData(block, m_Storage.pixels.GetBytes());

    if (Visitor::kIsReading && m_Storage.pixels) {
        // The swap comes before UpdateImageData, because the copies are made from the pixels and
        // would otherwise take over the wrong byte order.
        if (transfer.IsByteSwapped())
            SwapPixelBytes(m_Storage.pixels.GetBytes(), m_TextureFormat);
        UpdateImageData();
    }
}

bool Texture2D::AreStoredFieldsSound(int32_t storedBytes) const
{
    // The order matters: sides and format are checked before CalculateSize works with them. The
    // signed comparison refuses a negative image size, which a plain comparison with an unsigned
    // number would take for a huge one. An image may be larger than calculated, but not smaller.
    // The image count may reach kCubemapFaceCount even when no bytes are stored, and the last test
    // multiplies in 64 bits, so it cannot overflow.
    return IsInRange(m_Width, 0, kMaxStoredSide) && IsInRange(m_Height, 0, kMaxStoredSide) &&
           IsValidTextureFormat(m_TextureFormat) &&
           IsInRange(m_TextureDimension, TextureDimension::None, TextureDimension::Any) &&
           std::cmp_greater_equal(m_CompleteImageSize, GetShape().CalculateSize()) &&
           IsInRange(m_ImageCount, 0, std::max(storedBytes, kCubemapFaceCount)) &&
           GetStorageMemorySize() <= storedBytes;
}

void Texture2D::AllocateForReading(int32_t storedBytes)
{
    FreeImageData();
    if (m_TextureDimension == TextureDimension::Tex1D)
        m_TextureDimension = TextureDimension::Tex2D;

    const bool isSound = AreStoredFieldsSound(storedBytes);
    if (isSound)
        AdoptStorage(Storage::Allocate(GetShape(), m_ImageCount, m_CompleteImageSize));
    // The storage was emptied above, so it is still empty here both when the fields were refused
    // and when the allocation failed. The fields are then reset to an empty texture, so that no
    // later view is laid out from bad values.
    if (m_Storage.pixels)
        return;

    LogError(isSound ? kNoMemory : "Texture has an invalid size, format or amount of image data", this);
    m_Width = m_Height = m_CompleteImageSize = m_ImageCount = 0;
    m_TextureFormat = TextureFormat::ARGB32;
    m_TextureDimension = TextureDimension::Tex2D;
    m_MipMap = false;
}

Texture2D::Storage Texture2D::Storage::Allocate(const MipChain& shape, int32_t imageCount, size_t stride)
{
    // The stride is tested before the product: with both factors below 2^31, the product fits into
    // a 64-bit size_t and the comparison sees its true value.
    if (imageCount < 0 || stride > kMaxStoredBytes || imageCount * stride > kMaxStoredBytes)
        return {};
    Storage storage;
    storage.pixels = {shape, imageCount, stride};
    // Copies are needed only for an image with pixels and a side that is no power of two.
    if (!storage.pixels || !storage.pixels[0].HasPixels() || AreSidesPowersOfTwo(shape.width, shape.height))
        return storage;
    storage.scaled = {GetDeviceShape(shape), imageCount};
    storage.padded = {GetPaddedShape(shape), imageCount};
    // If either copy fails, the pixels are given up too, so callers need to test only `pixels`.
    return storage.scaled && storage.padded ? std::move(storage) : Storage();
}

void Texture2D::AdoptStorage(Storage storage)
{
    m_Storage = std::move(storage);
    // The sides are read from the fields, so callers set those first. A texture of 100 by 60 gets
    // texels of 1/128 by 1/64.
    SetTexelSizeFromSides(GetGLWidth(), GetGLHeight());
}

bool Texture2D::InitTexture(int32_t width, int32_t height, TextureFormat format, TextureInitFlags flags,
                            int32_t imageCount)
{
    if (!IsInRange(width, 0, kMaxSide) || !IsInRange(height, 0, kMaxSide)) {
        LogError("Texture has out of range widht / height", this);
        return false;
    }
    if (!IsValidTextureFormat(format)) {
        LogError("TextureFormat is invalid!", this);
        return false;
    }
    const MipChain shape{format, width, height, HasAny(flags, TextureInitFlags::MipMaps)};
    // Allocated while the old storage still exists, so a failure leaves the texture as it was.
    // Both are in memory for a moment.
    Storage storage = Storage::Allocate(shape, imageCount, shape.CalculateSize());
    if (!storage.pixels) {
        LogError(kNoMemory, this);
        return false;
    }

    if (!HasAny(flags, TextureInitFlags::KeepDeviceState)) {
        FreeImageData();
        SetDirty();
    }
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_MipMap = shape.hasMipMaps;
    m_ImageCount = imageCount;
    m_TextureDimension = TextureDimension::Tex2D;
    // Allocate refuses strides above the 32-bit maximum, so the cast loses nothing.
    m_CompleteImageSize = static_cast<int32_t>(storage.pixels.GetStride());
    AdoptStorage(std::move(storage));
    return true;
}

bool Texture2D::CheckPowersOfTwo(int32_t width, int32_t height, int32_t depth) const
{
    // A side of 0 fails as well, since it has no bit set.
    if (AreSidesPowersOfTwo(width, height, depth))
        return true;
    LogError("Texture has non-power of two size", this);
    return false;
}

bool Texture2D::Resize(int32_t width, int32_t height, TextureFormat format, bool mipMap)
{
    // The overload without a format passes the texture's own, so a texture that is already
    // compressed is refused there too.
    if (IsCompressedTextureFormat(format)) {
        LogError("Can't resize to a compressed texture format", this);
        return false;
    }
    return InitTexture(width, height, format, MipMapsIf(mipMap));
}

void Texture2D::FreeImageData()
{
    // The size, format and image count stay, so the texture can still describe itself without
    // pixels.
    m_Storage = {};
    DeleteDeviceTextures();
}

int32_t Texture2D::GetGLWidth() const
{
    return RoundUpSide(m_Width);
}

int32_t Texture2D::GetGLHeight() const
{
    return RoundUpSide(m_Height);
}

int64_t Texture2D::GetRuntimeMemorySize() const
{
    // Counts the texture's own images but not the padded copy. For 100 by 60 in RGBA32 with mip
    // levels and a master limit of 1, the shape is 128 by 64, level 1 is 64 by 32, and one image
    // starts from 8192 bytes before the smaller levels are added.
    const MipChain shape = GetDeviceShape(GetShape());
    const int32_t lastLevel = CalculateMipMapCount(shape.width, shape.height) - 1;
    if (lastLevel < 0)
        return 0;
    const bool skipsLevels = GetDimension() == TextureDimension::Tex2D;
    const int32_t level = skipsLevels ? std::clamp(GetMasterTextureLimit(), 0, lastLevel) : 0;
    const size_t bytes =
        CalculateImageSize(shape.GetLevelWidth(level), shape.GetLevelHeight(level), shape.format, m_ImageCount);
    return m_MipMap ? EstimateMipChainBytes(static_cast<int64_t>(bytes)) : static_cast<int64_t>(bytes);
}

MipChain Texture2D::GetImage(int32_t imageIndex) const
{
    MipChain image = GetShape();
    image.data = m_Storage.pixels[imageIndex].data;
    return image;
}

ImageReference Texture2D::GetImageReference(int32_t imageIndex, int32_t mipLevel) const
{
    return IsInRange(mipLevel, 0, CountMipmaps() - 1) ? GetImage(imageIndex).GetLevel(mipLevel) : ImageReference();
}

bool Texture2D::ExtractImage(const ImageReference& destination, int32_t imageIndex) const
{
    return ExtractImageInternal(destination, ExtractMode::Scale, imageIndex);
}

bool Texture2D::ExtractImageInternal(const ImageReference& destination, ExtractMode mode, int32_t imageIndex) const
{
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    return CheckHasPixels() && Vorna::ExtractImage(GetImage(imageIndex), destination, mode);
}

bool Texture2D::CheckHasPixels() const
{
    if (!m_Storage.pixels)
        LogError("Texture is not accessable.", this);
    return static_cast<bool>(m_Storage.pixels);
}

bool Texture2D::ExtractMipLevelRGBA32(int32_t mipLevel, void* destination) const
{
    return Vorna::ExtractMipLevelRGBA32(GetImage(), mipLevel, destination);
}

void Texture2D::RebuildMipMaps()
{
    if (!m_Storage.pixels || !m_MipMap)
        return;
    // Compressed textures without mip levels have already returned silently, so the error appears
    // only when there is a chain to rebuild.
    if (IsCompressedTextureFormat(m_TextureFormat)) {
        LogError("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    for (int32_t image = 0; image < m_ImageCount; ++image)
        CreateMipMapChain(GetImage(image));
}

void Texture2D::UpdateImageData()
{
    // Sides that are powers of two have no copies to refresh: 128 by 64 returns here, 100 by 64
    // goes on.
    if (GetGLWidth() == m_Width && GetGLHeight() == m_Height)
        return;
    if (!CheckHasPixels()) {
        if (IsCompressedTextureFormat(m_TextureFormat))
            LogError("Texture data can not be accessed", this);
        return;
    }
    for (int32_t image = 0; image < m_ImageCount; ++image) {
        FillScaledCopy(GetImage(image), m_Storage.scaled[image]);
        FillPaddedCopy(GetImage(image), m_Storage.padded[image]);
    }
}

} // namespace Vorna
