#pragma once

#include "Tests/Support/Desktop/VirtualDesktop.h"
#include "Tests/Support/Pictures/BackEnd.h"
#include "Tests/Support/Pictures/Picture.h"

namespace Vorna {

/// A window on a desktop of its own, and the one graphics device drawing into it, with a frame begun and the viewport
/// set. Make it before a ScopedEngine and anything else that holds the device's objects. The device's start-up text is
/// kept out of the test's output.
class DeviceWindow {
public:
    static constexpr const char* kTitle = "Picture test";

    explicit DeviceWindow(const BackEnd& backEnd, PixelSize size = {64, 64});
    ~DeviceWindow();

    /// The device's side of a change of resolution. Release the render textures first.
    void Resize(PixelSize size);
    PixelSize GetSize() const;
    /// What has been drawn since the frame was last presented.
    Picture Capture() const { return Picture::Capture(GetSize()); }

    VirtualDesktop& GetDesktop() { return m_Desktop; }
    DesktopWindow& GetWindow() { return *m_Window; }
    const std::string& GetStartupText() const { return m_StartupText; }

private:
    BackEnd m_BackEnd;
    VirtualDesktop m_Desktop;
    std::unique_ptr<DesktopWindow> m_Window;
    std::string m_StartupText;
};

/// The base of tests that run on every back end. Follow a suite's class with `VORNA_ON_EVERY_BACK_END(Suite);`, and
/// write its tests with TEST_P. When VORNA_TEST_PICTURES names a folder, each test leaves its last picture there.
class PictureFixture : public testing::TestWithParam<BackEnd> {
protected:
    explicit PictureFixture(PixelSize size = {64, 64}) : m_Window(GetParam(), size) {}
    void TearDown() override;

    DeviceWindow m_Window;
};

#define VORNA_ON_EVERY_BACK_END(Suite)                                                                                 \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::ValuesIn(GetBackEnds().begin(), GetBackEnds().end()),                   \
                             testing::PrintToStringParamName())

} // namespace Vorna
