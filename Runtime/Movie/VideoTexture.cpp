/*
 * Holds a movie's picture in main memory and mirrors it to a device texture. `InitVideoMemory`
 * comes first: it sizes and blackens the buffer, creates the device texture and sets the UV scale.
 * After that, pixels written through `GetFrameBuffer` reach the device with `UploadFrame`, and
 * `ReloadToGfxDevice` can rebuild the device side from memory. A null `m_FrameMemory` stands for
 * "no picture" and makes these methods return early. Textures in the live list are also driven
 * together by the static calls.
 */
#include "Runtime/Movie/VideoTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/Scalar.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Vorna {
namespace {

/// Walked on the main thread only.
std::vector<VideoTexture*> gLiveTextures;

/// Opaque black: the alpha byte 255 and the colour bytes 0.
constexpr uint32_t kOpaqueBlackARGB = 255;

// The size is read again on each turn, so a texture that joins during the walk is called too. An
// iterator would not survive the reallocation that `push_back` can cause.
template <class Call> void ForEachLive(Call call)
{
    // By index: a call may add a texture.
    for (size_t index = 0; index < gLiveTextures.size(); ++index)
        call(*gLiveTextures[index]);
}

} // namespace

VideoTexture::VideoTexture(ObjectCreation creation) : Texture(creation) {}

VideoTexture::~VideoTexture()
{
    if (m_IsLive) {
        if (const auto found = std::ranges::find(gLiveTextures, this); found != gLiveTextures.end())
            gLiveTextures.erase(found);
    }
    if (m_IsOnDevice && IsGfxDevice())
        GetGfxDevice().DeleteTexture(GetTextureID());
}

void VideoTexture::JoinLiveList()
{
    // `std::exchange` hands back the old flag, so a second call adds no second entry. The
    // destructor relies on this, as it erases one entry at most.
    if (!std::exchange(m_IsLive, true))
        gLiveTextures.push_back(this);
}

VideoFrameBuffer VideoTexture::GetFrameBuffer() const
{
    if (!m_FrameMemory)
        return {};
    // The span takes in the spare row, so it is one row longer than `m_RowCount` says.
    return {{m_FrameMemory.get(), VideoFrameBuffer::CalculateSize(m_RowLength, m_RowCount)}, m_RowLength, m_RowCount};
}

void VideoTexture::InitVideoMemory(int32_t width, int32_t height)
{
    m_MovieWidth = width;
    m_MovieHeight = height;
    // Clamped to 0 first, because a negative size would turn into a huge unsigned one.
    m_TextureWidth = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(width, 0))));
    m_TextureHeight = static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(std::max(height, 0))));
    // One pixel more than the picture if the device texture has room: width 320 in a texture of
    // 512 gives rows of 321, while width 512 in 512 gets no extra column.
    m_RowLength = std::min(width + 1, m_TextureWidth);
    m_RowCount = std::min(height + 1, m_TextureHeight);
    // Dropped before the early return, so that setting up an empty size also removes the former
    // picture.
    m_FrameMemory.reset();
    // A movie without a picture has nothing to show: no buffer and no device texture.
    if (m_RowLength <= 0 || m_RowCount <= 0)
        return;

    // Counts the spare row: 320 x 240 in a 512 x 256 texture gives 242 rows of 321, or 77682
    // pixels.
    const size_t pixelCount = VideoFrameBuffer::CalculateSize(m_RowLength, m_RowCount) / sizeof(uint32_t);
    m_FrameMemory = std::make_unique<uint8_t[]>(pixelCount * sizeof(uint32_t));
    // The alpha bytes get their value here; `ConvertYUVFrame` does not write them.
    for (size_t pixel = 0; pixel < pixelCount; ++pixel)
        std::memcpy(m_FrameMemory.get() + pixel * sizeof(uint32_t), &kOpaqueBlackARGB, sizeof(uint32_t));

    CreateDeviceTexture();
    // For 320 x 240 in 512 x 256 the scale is 0.625 by 0.9375.
    SetUVScale({static_cast<float>(width) / static_cast<float>(m_TextureWidth),
                static_cast<float>(height) / static_cast<float>(m_TextureHeight)});
}

void VideoTexture::CreateDeviceTexture()
{
    GfxDevice& device = GetGfxDevice();
    // The picture's region is replaced by the first frame.
    const std::vector<uint32_t> black(static_cast<size_t>(m_TextureWidth) * static_cast<size_t>(m_TextureHeight),
                                      kOpaqueBlackARGB);
    // Creates the full size, since `UploadFrame` replaces only a region of a texture that already
    // exists.
    device.UploadTexture2D({
        .texture = GetTextureID(),
        .dimension = TextureDimension::Tex2D,
        .pixels = {reinterpret_cast<const uint8_t*>(black.data()), black.size() * sizeof(uint32_t)},
        .width = m_TextureWidth,
        .height = m_TextureHeight,
        .format = TextureFormat::ARGB32,
        .mipCount = 1,
        .mode = UploadMode::Create,
    });
    device.SetTextureParams(GetTextureID(), TextureDimension::Tex2D,
                            {.filter = TextureFilterMode::Bilinear,
                             .wrap = TextureWrapMode::PlainClamp,
                             .anisoLevel = 1,
                             .hasMipMaps = false});
    // Tells the destructor that there is a device texture to delete.
    m_IsOnDevice = true;
}

void VideoTexture::UploadFrame()
{
    if (!m_FrameMemory)
        return;
    const VideoFrameBuffer buffer = GetFrameBuffer();
    // Starts at row 0 and leaves the spare row out of the byte count.
    GetGfxDevice().UploadTextureSubData2D({
        .texture = GetTextureID(),
        .pixels = {buffer.Row(0), static_cast<size_t>(m_RowLength) * static_cast<size_t>(m_RowCount) *
                                      VideoFrameBuffer::kBytesPerPixel},
        .mipLevel = 0,
        .region = {0, 0, m_RowLength, m_RowCount},
        .format = TextureFormat::ARGB32,
    });
}

void VideoTexture::ReloadToGfxDevice()
{
    if (!m_FrameMemory)
        return;
    // The new texture is black, so the kept picture has to follow it.
    CreateDeviceTexture();
    UploadFrame();
}

bool VideoTexture::ExtractImage(const ImageReference& destination, int32_t) const
{
    if (!m_FrameMemory)
        return false;
    // The size is the movie's but the stride is the buffer's, which keeps the extra column out:
    // width 320 with rows of 321 pixels steps 1284 bytes.
    const ImageReference picture(m_MovieWidth, m_MovieHeight, m_RowLength * VideoFrameBuffer::kBytesPerPixel,
                                 TextureFormat::ARGB32, GetFrameBuffer().Row(0));
    destination.BlitImage(picture, BlitMode::NoScale);
    return true;
}

void VideoTexture::UpdateAll()
{
    // Only playing textures advance, whereas pausing and stopping go to the whole list.
    ForEachLive([](VideoTexture& texture) {
        if (texture.IsPlaying())
            texture.Update();
    });
}

void VideoTexture::PauseAll()
{
    ForEachLive([](VideoTexture& texture) { texture.Pause(); });
}

void VideoTexture::StopAll()
{
    ForEachLive([](VideoTexture& texture) { texture.Stop(); });
}

} // namespace Vorna
