/*
 * Brings up the global graphics device and a window for it, and takes both down again. The
 * constructor does its first sizing through Resize, so a new window and a resized one are attached
 * in the same way.
 */
#include "Tests/Support/Pictures/DeviceWindow.h"

#include "Platform/Desktop/DesktopWindow.h"
#include "Platform/Desktop/ErrorDetails.h"
#include "Platform/System/Environment.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace Vorna {

namespace {

/// A constructor cannot use ASSERT, and nothing can run without a device.
void Require(bool succeeded, const std::string& step)
{
    if (!succeeded)
        throw std::runtime_error("Could not " + step + ": " + GetErrorDetails());
}

} // namespace

DeviceWindow::DeviceWindow(const BackEnd& backEnd, PixelSize size) : m_BackEnd(backEnd)
{
    GetGraphicsCaps() = {};
    testing::internal::CaptureStdout();
    SetGfxDevice(backEnd.createDevice());
    m_StartupText = testing::internal::GetCapturedStdout();
    Require(IsGfxDevice(), "create the device");

    m_Window = DesktopWindow::Create({kTitle, 0});
    Require(m_Window != nullptr, "create the window");
    Resize(size);
}

// Detaches while the window and the device both exist; the window itself goes afterwards, with the
// members.
DeviceWindow::~DeviceWindow()
{
    m_BackEnd.detach();
    DestroyGfxDevice();
    GetGraphicsCaps() = {};
}

void DeviceWindow::Resize(PixelSize size)
{
    m_Window->PlaceWindowed(size);
    Require(m_BackEnd.attach(*m_Window), "draw into the window");

    GfxDevice& device = GetGfxDevice();
    device.GetStats().SetScreenParams({size.width, size.height});
    // A resize in the middle of a frame keeps that frame.
    if (device.IsOutsideFrame())
        device.BeginFrame();
    device.SetViewport({0, 0, size.width, size.height});
}

PixelSize DeviceWindow::GetSize() const
{
    return m_Window->GetSize();
}

void PictureFixture::TearDown()
{
    const std::optional<std::string> folder = GetEnvironmentValue("VORNA_TEST_PICTURES");
    if (!folder)
        return;
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test.test_suite_name()) + "." + test.name();
    // Parameterized names contain slashes, which would be read as folders: "Suite.Draws/OpenGL"
    // becomes "Suite.Draws.OpenGL".
    std::ranges::replace(name, '/', '.');
    // Capture reads the active target, so the window has to be selected first.
    GetGfxDevice().SetActiveRenderTexture(nullptr, CubemapFace::Unknown);
    m_Window.Capture().SavePNG(*folder + "/" + name + ".png");
}

} // namespace Vorna
