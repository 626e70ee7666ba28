#pragma once

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Pictures/DeviceWindow.h"
#include "Tests/Support/Resources/EngineWithResources.h"
#include "Tests/Support/Scene/SceneBuilding.h"

namespace Vorna {

/// The base of tests that look at a scene, on every back end: an engine with the built-in resources, no ambient light,
/// and the camera of `AddCamera`. A test fails on any log line that it has not taken.
///
///     AddWall(MakeBuiltinMaterial("Diffuse"));
///     AddLight(LightType::Directional, {}, 0.25f);
///     EXPECT_THAT(Render().GetCenter(), IsGrey(0.5f));
class SceneFixture : public PictureFixture {
protected:
    explicit SceneFixture(PixelSize size = {64, 64});
    ~SceneFixture() override;

    Picture Render();
    /// The pixel in which `m_Camera` shows that point of the world.
    ColorRGBA ColorAt(const Picture& picture, const Vector3f& point) const;

    LogCapture m_Log;
    EngineWithResources m_Engine;
    Camera& m_Camera = AddCamera();
};

inline testing::Matcher<ColorRGBA> IsGrey(float level, float tolerance = kColorTolerance)
{
    return IsColor({level, level, level}, tolerance);
}

} // namespace Vorna
