/*
 * Exposes screen-space elements, their hit testing, fonts and 3D text to scripts. Getters mostly
 * go straight to the native object, while setters for fonts and materials take the script's
 * wrapper and store only its instance ID. Other adapters drop an unused coordinate, narrow an
 * integer or return a vector through an out parameter. BindGUIElements declares the enums and then
 * the classes.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ScreenElements/GUILayer.h"
#include "Runtime/Camera/ScreenElements/GUIText.h"
#include "Runtime/Camera/ScreenElements/GUITexture.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Renderers/TextMesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

// GUIElement, GUILayer, GUITexture and GUIText, with the fonts and 3D texts that share its text layout.

namespace Vorna {
namespace {

bool HitTestElement(const GUIElement& self, const Vector3f& screenPosition, const Camera* camera)
{
    // Only x and y take part in the test; z is dropped. The camera may be null, which is what the
    // declaration gives it by default.
    return self.HitTest({screenPosition.x, screenPosition.y}, camera);
}

GUIElement* HitTestLayer(const GUILayer& self, const Vector3f& screenPosition)
{
    // The layer is asked for the element at that point, where HitTestElement asks one element
    // whether it is there.
    return self.HitTest({screenPosition.x, screenPosition.y});
}

/// Scripts store any 32-bit value; the element keeps the low 16 bits.
template <void (GUIText::*kSet)(int16_t)> void SetShort(GUIText& self, int32_t value)
{
    (self.*kSet)(static_cast<int16_t>(value));
}

void GetPixelOffset(const GUIText& self, Vector2f& offset)
{
    // The result goes through an out parameter, whose type is a Reference and not a Record, so
    // this signature returns no record by value.
    offset = self.GetPixelOffset();
}

/// The script's reference is stored as it is, whatever its class.
int32_t GetInstanceIDOrZero(const ObjectWrapper* object)
{
    // Null becomes instance ID 0, so assigning null in a script clears the reference.
    return object ? object->instanceID : 0;
}

void SetTextFont(GUIText& self, ObjectWrapper* font)
{
    // PPtr<Font> is built from the bare ID, with no look-up or class check at this point.
    self.SetFont(PPtr<Font>(GetInstanceIDOrZero(font)));
}

void SetTextMeshFont(TextMesh& self, ObjectWrapper* font)
{
    self.SetFont(PPtr<Font>(GetInstanceIDOrZero(font)));
}

void SetFontMaterial(Font& self, ObjectWrapper* material)
{
    // As with the fonts, the ID alone is stored, here as a PPtr<Material>.
    self.SetDefaultMaterial(PPtr<Material>(GetInstanceIDOrZero(material)));
}

bool HasCharacter(const Font& self, char16_t character)
{
    return self.HasCharacter(character);
}

void BindGUIElements(ScriptApi& api)
{
    // Written in C# beside the GUI styles, which share it.
    api.Enum<TextMeshGenerator::Anchor>("TextAnchor");
    using Alignment = TextMeshGenerator::Alignment;
    // Unlike TextAnchor, this enum is given values, so its C# side comes from this table. Each is
    // stored as the enumerator's own number.
    api.Enum<Alignment>("TextAlignment")
        .Values({{"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}});
    api.Class("class GUIElement : Behaviour")
        .Members({
            Method<&HitTestElement>("HitTest(screenPosition, camera = null)"),
            Method<&GUIElement::GetScreenRect>("GetScreenRect(camera = null)"),
        });
    api.Class("sealed class GUILayer : Behaviour").Members({Method<&HitTestLayer>("HitTest(screenPosition)")});
    api.Class("sealed class GUITexture : GUIElement")
        .Members({
            Property<&GUITexture::GetTexture, &GUITexture::SetTexture>("texture"),
            Property<&GUITexture::GetColor, &GUITexture::SetColor>("color"),
            Property<&GUITexture::GetPixelInset, &GUITexture::SetPixelInset>("pixelInset"),
        });
    // Setters that take an ObjectWrapper or an int32_t say nothing of the managed type, so the
    // declarations spell out Font, TextAlignment and TextAnchor. SetShort narrows what it is
    // given: 65537 is stored as 1.
    api.Class("sealed class GUIText : GUIElement")
        .Members({
            Property<&GUIText::GetText, &GUIText::SetText>("string text"),
            Property<&GUIText::GetFont, &SetTextFont>("Font font"),
            Property<&GUIText::GetInstantiatedMaterial,
                     [](GUIText& self, Material* material) { self.SetMaterial(material); }>("Material material"),
            Method<&GetPixelOffset>("Internal_GetPixelOffset(out offset)"),
            Method<&GUIText::SetPixelOffset>("Internal_SetPixelOffset(offset)"),
            Property<[](const GUIText& self) { return int32_t(self.GetAlignment()); },
                     &SetShort<&GUIText::SetAlignment>>("TextAlignment alignment"),
            Property<[](const GUIText& self) { return int32_t(self.GetAnchor()); }, &SetShort<&GUIText::SetAnchor>>(
                "TextAnchor anchor"),
            Property<&GUIText::GetLineSpacing, &GUIText::SetLineSpacing>("lineSpacing"),
            Property<&GUIText::GetTabSize, &GUIText::SetTabSize>("tabSize"),
        });
    api.Class("sealed class Font : Object")
        .Members({
            Property<&Font::GetDefaultMaterial, &SetFontMaterial>("Material material"),
            Method<&HasCharacter>("HasCharacter(c)"),
            Property<&Font::GetHackedOffset, &Font::SetHackedOffset>("hackedOffset"),
        });
    // The font setter takes any wrapper, as GUIText's does, so the type Font is again written in
    // the declaration.
    api.Class("sealed class TextMesh : Component")
        .Members({
            Property<&TextMesh::GetText, [](TextMesh& self, std::string_view text) { self.SetText(text); }>(
                "string text"),
            Property<&TextMesh::GetFont, &SetTextMeshFont>("Font font"),
        });
}

// Adds BindGUIElements to the groups; the enum names it sets are empty until DescribeScriptApi
// runs it.
const BindingGroup kGroup(BindGUIElements);

} // namespace
} // namespace Vorna
