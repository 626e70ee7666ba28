/*
 * Feeds a Projector with stored fields in two older layouts and checks what it makes of them.
 * LoadProjector reads the fields that a test's function lists into a new object, and the
 * expectations cover the values given as well as the defaults for those left out.
 */
#include "Runtime/Camera/Projector.h"
#include "Runtime/Serialize/BitField.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Serialize/Streams.h"

namespace Vorna {
namespace {

using ProjectorTest = CameraFixture;

// The function plays the part of the stored file: it names the fields in their stored order.
template <class Function> Projector& LoadProjector(Function function)
{
    Projector& projector = MakeObject<Projector>();
    ReadStoredFields("Projector", function, projector);
    return projector;
}

TEST_F(ProjectorTest, ReadsItsOlderForms)
{
    float nearClip = 2, aspect = 1.5f, size = 7;
    bool yes = true;
    BitField ignored{0x30};
    Fields viewport{[&](auto& transfer) {
        transfer.Transfer(nearClip, "nearClip");
        transfer.Transfer(aspect, "aspect");
        transfer.Transfer(yes, "is ortho graphic");
        // A bool takes one byte, so the stream is padded before the next field.
        transfer.Align();
    }};

    const Projector& first = LoadProjector([&](auto& transfer) {
        transfer.TransferWithTypeName(viewport, "m_Viewport", "Viewport");
        transfer.Transfer(ignored, "m_IgnoreLayers");
    });
    EXPECT_EQ(first.GetNearClipPlane(), 2);
    // The far plane, the field of view and the size were not stored. In this form they become
    // 1000, 47 and 100, unlike in version 2 below.
    EXPECT_EQ(first.GetFarClipPlane(), 1000);
    EXPECT_EQ(first.GetFieldOfView(), 47);
    EXPECT_EQ(first.GetAspectRatio(), 1.5f);
    EXPECT_TRUE(first.IsOrthographic());
    EXPECT_EQ(first.GetOrthographicSize(), 100);
    EXPECT_EQ(first.GetIgnoreLayers(), 0x30u);

    const Projector& second = LoadProjector([&](auto& transfer) {
        // The version must come before the fields, as it decides how they are read.
        transfer.SetVersion(2);
        transfer.Transfer(nearClip, "m_NearClipPlane");
        transfer.Transfer(yes, "m_IsOrthoGraphic");
        transfer.Align();
        transfer.Transfer(size, "m_OrthoGraphicSize");
    });
    EXPECT_EQ(second.GetNearClipPlane(), 2);
    EXPECT_EQ(second.GetFarClipPlane(), 100);
    EXPECT_EQ(second.GetFieldOfView(), 60);
    EXPECT_TRUE(second.IsOrthographic());
    EXPECT_EQ(second.GetOrthographicSize(), 7);
}

} // namespace
} // namespace Vorna
