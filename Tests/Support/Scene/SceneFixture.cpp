/*
 * Fits the render manager's window to the picture, turns ambient light off, and draws and reads
 * back frames for a test.
 */
#include "Tests/Support/Scene/SceneFixture.h"

#include "Runtime/Camera/RenderManager.h"

namespace Vorna {

SceneFixture::SceneFixture(PixelSize size) : PictureFixture(size)
{
    GetRenderManager().SetWindowRect({0, 0, static_cast<float>(size.width), static_cast<float>(size.height)});
    GetRenderSettings().SetAmbientLight(ColorRGBA::kBlack);
}

SceneFixture::~SceneFixture()
{
    // Runs before the members are destroyed, so the log is still there to ask.
    EXPECT_THAT(m_Log.GetMessages(), testing::IsEmpty());
}

Picture SceneFixture::Render()
{
    RenderScene();
    return m_Window.Capture();
}

ColorRGBA SceneFixture::ColorAt(const Picture& picture, const Vector3f& point) const
{
    const Vector3f pixel = m_Camera.WorldToScreenPoint(point);
    // Rounds down, as x = 31.9 still lies in pixel 31.
    return picture.At(FloorfToInt(pixel.x), FloorfToInt(pixel.y));
}

} // namespace Vorna
