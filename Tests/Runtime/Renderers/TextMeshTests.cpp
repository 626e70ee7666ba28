#include "Runtime/BaseClasses/PPtrTransfer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Tests/Runtime/Serialize/Streams.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Fonts/TestFonts.h"

namespace Vorna {
namespace {

class TextMeshes : public EngineFixture {
protected:
    Font& m_Font = MakeBitmapTestFont();
};

TEST_F(TextMeshes, BuildTheirMeshOnlyWhenTheTextChanges)
{
    GameObject& object = MakeGameObject<Transform, MeshRenderer, TextMesh>();
    TextMesh& text = *object.QueryComponent<TextMesh>();
    text.SetFont(&m_Font);
    text.SetupMeshRenderer();
    text.SetText("A B");
    Mesh& mesh = text.GetMesh();
    EXPECT_EQ(object.QueryComponent<MeshRenderer>()->GetSharedMesh(), &mesh);
    EXPECT_EQ(mesh.GetVertexCount(), 12);
    EXPECT_EQ(mesh.GetTriangles().size(), 12u);
    // Bitmap fonts take a tenth of a unit for each of their pixels.
    EXPECT_FLOAT_EQ(mesh.GetBounds().m_Extent.x, (2 * BitmapTestFont::kAdvance + BitmapTestFont::kSpace) * 0.05f);

    // Another font shows only once the text changes; the same text again is no change, though it marks the object.
    text.SetFont(&MakeGridTestFont(16, 16, 0));
    text.ClearDirty();
    text.SetText("A B");
    EXPECT_TRUE(text.IsDirty());
    EXPECT_FLOAT_EQ(mesh.GetBounds().m_Extent.x, (2 * BitmapTestFont::kAdvance + BitmapTestFont::kSpace) * 0.05f);
    text.SetText("AB");
    EXPECT_FLOAT_EQ(mesh.GetBounds().m_Extent.x, 1);
}

TEST_F(TextMeshes, MakeANewMeshWhenTheirsWasDestroyedByAnother)
{
    // The engine's clean-up, for one, deletes hidden objects in any order.
    GameObject& object = MakeGameObject<Transform, MeshRenderer, TextMesh>();
    TextMesh& text = *object.QueryComponent<TextMesh>();
    text.SetFont(&m_Font);
    text.SetText("A");
    const int32_t first = text.GetMesh().GetInstanceID();
    DestroyObject(&text.GetMesh());
    text.SetText("AB");
    const Mesh& mesh = text.GetMesh();
    EXPECT_NE(mesh.GetInstanceID(), first);
    EXPECT_EQ(FindObject(mesh.GetInstanceID()), &mesh);
    EXPECT_EQ(mesh.GetVertexCount(), 8);
}

TEST_F(TextMeshes, ReadOlderSpacingsAndFontFields)
{
    for (const int32_t version : {1, 2}) {
        float lineSpacing = 2;
        PPtr<Font> font(&m_Font);
        TextMesh& text = MakeObject<TextMesh>();
        ReadStoredFields(
            "TextMesh",
            [&](auto& transfer) {
                transfer.SetVersion(version);
                transfer.Transfer(lineSpacing, "m_LineSpacing");
                transfer.Transfer(font, version == 1 ? "m_Settings" : "m_Font");
            },
            text);
        EXPECT_EQ(text.GetFont(), &m_Font) << version;
        // The stored spacing was added to the font's 16.
        EXPECT_FLOAT_EQ(text.GetLineSpacing(), 1.125f) << version;
    }
}

} // namespace
} // namespace Vorna
