#pragma once

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Movie/YUVConversion.h"

#include <memory>

namespace Vorna {

/// A texture whose image changes while it plays. It keeps the picture in a frame buffer in main memory, sized to the
/// picture plus one column and row that repeat its edges, and sends only that region to a device texture whose sides
/// are powers of two; the UV scale makes materials sample the picture alone. Every live one is in a list that the
/// player updates, pauses and stops as a whole; a texture joins it in its after-load call. Main thread only.
class VideoTexture : public Texture {
public:
    using Super = Texture;

    explicit VideoTexture(ObjectCreation creation);
    ~VideoTexture() override;

    /// Advances playback and uploads a new frame.
    virtual void Update() = 0;
    virtual void Play() { m_Playing = true; }
    virtual void Pause() { m_Playing = false; }
    virtual void Stop() { m_Playing = false; }
    virtual bool IsPlaying() const { return m_Playing; }

    TextureDimension GetDimension() const override { return TextureDimension::Tex2D; }
    int32_t GetDataWidth() const override { return m_MovieWidth; }
    int32_t GetDataHeight() const override { return m_MovieHeight; }
    bool HasMipMap() const override { return false; }
    /// Makes the device texture and its sampler anew and uploads the current picture.
    void ReloadToGfxDevice() override;
    /// Copies the picture without scaling. False before the frame buffer is set up.
    bool ExtractImage(const ImageReference& destination, int32_t imageIndex = 0) const override;

    /// Sets up the frame buffer, opaque black, and the device texture for a picture of this size.
    void InitVideoMemory(int32_t width, int32_t height);
    /// Sends the frame buffer's region to the device.
    void UploadFrame();
    /// Empty before `InitVideoMemory`.
    VideoFrameBuffer GetFrameBuffer() const;
    int32_t GetTextureWidth() const { return m_TextureWidth; }
    int32_t GetTextureHeight() const { return m_TextureHeight; }

    static void UpdateAll();
    static void PauseAll();
    static void StopAll();

protected:
    /// Once, from the after-load call.
    void JoinLiveList();

    bool m_Playing = false;

private:
    void CreateDeviceTexture();

    int32_t m_MovieWidth = 16;
    int32_t m_MovieHeight = 16;
    int32_t m_TextureWidth = 16;
    int32_t m_TextureHeight = 16;
    int32_t m_RowLength = 0;
    int32_t m_RowCount = 0;
    /// The spare row, then the rows of the buffer.
    std::unique_ptr<uint8_t[]> m_FrameMemory;
    bool m_IsOnDevice = false;
    bool m_IsLive = false;
};

} // namespace Vorna
