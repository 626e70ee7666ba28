#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Tests/Support/Colors.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include <gmock/gmock.h>

namespace Vorna {

/// An engine with a recording device. A test fails on any log line that it has not taken.
class TextureFixture : public testing::Test {
protected:
    explicit TextureFixture(RendererKind renderer = RendererKind::OpenGL) : device(renderer)
    {
        ShadeLang::InitShadeLang();
    }

    ~TextureFixture() override
    {
        EXPECT_THAT(log.GetMessages(), testing::IsEmpty());
        DestroyAllObjects();
        EXPECT_THAT(device->textures, testing::IsEmpty());
        ShadeLang::CleanupShadeLang();
        Texture::SetMasterTextureLimit(0);
        Texture::SetAnisotropicFilteringMode(AnisotropicFiltering::PerTexture);
    }

    /// Of one colour at every level, and not uploaded.
    static Texture2D& MakeTexture(int32_t width, int32_t height, TextureFormat format = TextureFormat::ARGB32,
                                  bool mipMaps = false, ColorRGBA color = kRed)
    {
        Texture2D& texture = MakeObject<Texture2D>();
        texture.InitTexture(width, height, format, MipMapsIf(mipMaps));
        texture.GetImageReference().ClearImage(ColorRGBA32(color));
        if (!IsCompressedTextureFormat(format))
            texture.RebuildMipMaps();
        return texture;
    }

    static ColorRGBA ReadLevel(const Texture2D& texture, int32_t level)
    {
        ColorRGBA corner;
        texture.GetPixels({0, 0, 1, 1}, {&corner, 1}, level);
        return corner;
    }

    /// From the first level of what the device was given.
    ColorRGBA ReadUploaded(TextureID texture, int32_t x, int32_t y) const
    {
        RecordedUpload& upload = device->textures.at(texture);
        return ReadPixel({upload.format, upload.width, upload.height, false, upload.pixels.data()}, x, y,
                         PixelWrap::Clamp);
    }

    /// The messages since the last call, one to a line.
    std::string TakeLog()
    {
        std::string text;
        for (const std::string& message : log.Take())
            text += (text.empty() ? "" : "\n") + message;
        return text;
    }

    LogCapture log;
    ScopedRecordingDevice device;
    ScopedEngine engine;
};

} // namespace Vorna
