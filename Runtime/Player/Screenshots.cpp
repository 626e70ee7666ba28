/*
 * Reads the window's pixels on the calling thread and leaves conversion and encoding to a writer
 * thread.
 */
#include "Runtime/Player/Screenshots.h"

#include "Runtime/Application/Application.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGEncoding.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

Thread gWriter;

std::shared_ptr<Image> ReadWindow()
{
    const auto [x, y, width, height] = RectfToRectInt(GetRenderManager().GetWindowRect());
    auto image = std::make_shared<Image>(width, height, TextureFormat::RGBA32);
    auto* pixels = reinterpret_cast<ColorRGBA32*>(image->GetImageData());
    // Widened before multiplying, so that the product is computed as a size_t.
    const size_t pixelCount = static_cast<size_t>(width) * height;
    // Null stands for both an image without pixel memory and a failed read-back.
    return pixels && GetGfxDevice().CaptureScreenshot({x, y, width, height}, {pixels, pixelCount}) ? image : nullptr;
}

void WriteScreenshot(Image& image, std::string_view name)
{
    // Drops the alpha channel in place, here rather than on the calling thread.
    image.ReformatImage(image.GetWidth(), image.GetHeight(), TextureFormat::RGB24, BlitMode::NoScale);
    WriteImageToPNGFile(image, name);
}

} // namespace

void CaptureScreenshot()
{
    const std::string name = TakeQueuedScreenshotName();
    if (name.empty())
        return;
    // The lambda's copy of the pointer keeps the image alive after this function has returned.
    if (const std::shared_ptr<Image> image = ReadWindow())
        gWriter.Run([image, name] { WriteScreenshot(*image, name); });
    else
        LogError("Failed to capture screen shot");
}

void WaitForPendingScreenshot()
{
    gWriter.WaitForExit();
}

} // namespace Vorna
