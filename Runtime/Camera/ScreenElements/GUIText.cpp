/*
 * Lays out a string with a font, draws it as textured quads for the current camera, and works out
 * the rectangle it covers. Drawing and measuring both take their font from GetFontAndMaterial and
 * set up a TextMeshGenerator through SetUpGenerator, so a new layout setting belongs there to
 * reach both. Pixel-correct text is placed on rounded pixels; other text is laid out in a square
 * from 0 to 1 and sized by the transform.
 */
#include "Runtime/Camera/ScreenElements/GUIText.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/MaterialPasses.h"
#include "Runtime/Camera/MeshDrawing.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/ScreenProjection.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

/// Bitmap fonts measure in pixels; text that is not pixel-correct takes a tenth of them, then this share of the
/// screen for each unit of the transform's scale.
constexpr float kBitmapFontScale = 0.1f;
constexpr float kScreenScale = 0.05f;

struct DefaultFontAndMaterial {
    Font* font = nullptr;
    Material* material = nullptr;
};

/// Looked up until both are found, then kept.
DefaultFontAndMaterial FindDefaultFontAndMaterial()
{
    // Set only after a complete success, so until then each call repeats the checks and the log
    // line. The pointers themselves are not kept but fetched again, so even afterwards either of
    // them can come back null.
    static bool isCached = false;
    if (isCached)
        return {GetDefaultFont(),
                GetDefaultFont() ? static_cast<Material*>(GetDefaultFont()->GetDefaultMaterial()) : nullptr};
    Font* font = GetDefaultFont();
    if (!font) {
        LogInfo("Couldn't load default font!");
        return {};
    }
    Material* material = font->GetDefaultMaterial();
    if (!material) {
        LogInfo("Couldn't load default font material!");
        return {};
    }
    isCached = true;
    return {font, material};
}

} // namespace

template <class Visitor> void GUIText::Transfer(Visitor& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text", MetaFlags::Simple);
    // The text can have any length, so the stream is brought back into alignment before the 16-bit
    // fields.
    transfer.Align();
    // Stored in this order, anchor first.
    transfer.Transfer(m_Anchor, "m_Anchor", MetaFlags::Simple);
    transfer.Transfer(m_Alignment, "m_Alignment", MetaFlags::Simple);
    transfer.Transfer(m_PixelOffset, "m_PixelOffset");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_PixelCorrect, "m_PixelCorrect");
    // Data of version 1 ends up not pixel-correct, whatever the read above left in the field.
    if (transfer.IsOldVersion(1))
        m_PixelCorrect = false;
    // Versions 1 and 2 hold the line spacing in another measure, which is converted with the
    // font's own spacing. This has to follow the transfer of m_Font, because GetFont reads it.
    // Without even a default font the conversion is given 0.
    if (transfer.IsOldVersion(1) || transfer.IsOldVersion(2)) {
        const Font* font = GetFont();
        m_LineSpacing = ConvertStoredLineSpacing(m_LineSpacing, font ? font->GetLineSpacing() : 0);
    }
}

VORNA_REGISTER_CLASS(GUIText);

// The font and the material are left as they are.
void GUIText::Reset()
{
    Super::Reset();
    m_Text.clear();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1;
    m_TabSize = 4;
    m_PixelCorrect = true;
    m_PixelOffset = {};
}

Font* GUIText::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetDefaultFont();
}

void GUIText::SetFont(PPtr<Font> font)
{
    m_Font = font;
    SetDirty();
}

void GUIText::SetMaterial(PPtr<Material> material)
{
    m_Material = material;
    SetDirty();
}

// Fills each gap on its own. A font without a material brings its default material; a material
// without a font is kept and paired with the default font. The defaults are looked up only if
// something is still lacking, so a complete pair never causes a log line. If that lookup fails,
// both results are null, even where one of them was set.
std::pair<Font*, Material*> GUIText::GetFontAndMaterial() const
{
    Font* font = m_Font;
    Material* material = m_Material;
    if (font && !material)
        material = font->GetDefaultMaterial();
    if (!font || !material) {
        const DefaultFontAndMaterial fallback = FindDefaultFontAndMaterial();
        if (!fallback.font)
            return {nullptr, nullptr};
        font = font ? font : fallback.font;
        material = material ? material : fallback.material;
    }
    return {font, material};
}

Material* GUIText::GetInstantiatedMaterial()
{
    Material* material = GetFontAndMaterial().second;
    // There is no built-in font material besides the default font's own: without it there is nothing to copy.
    if (!material)
        return nullptr;
    Material* instance = Material::GetInstantiatedMaterial(material, this, false);
    // Only a new copy is stored, so asking again for a material that is already the element's own
    // does not mark it dirty.
    if (instance != material)
        SetMaterial(instance);
    return instance;
}

void GUIText::SetAlignment(int16_t alignment)
{
    m_Alignment = alignment;
    SetDirty();
}

void GUIText::SetAnchor(int16_t anchor)
{
    m_Anchor = anchor;
    SetDirty();
}

void GUIText::SetLineSpacing(float spacing)
{
    m_LineSpacing = spacing;
    SetDirty();
}

void GUIText::SetTabSize(float size)
{
    m_TabSize = size;
    SetDirty();
}

void GUIText::SetPixelCorrect(bool pixelCorrect)
{
    m_PixelCorrect = pixelCorrect;
    SetDirty();
}

void GUIText::SetPixelOffset(Vector2f offset)
{
    m_PixelOffset = offset;
    SetDirty();
}

void GUIText::SetUpGenerator(TextMeshGenerator& generator, Font& font) const
{
    generator.SetFont(&font);
    generator.SetText(m_Text);
    generator.SetOffsetZ(0);
    generator.SetAlignment(m_Alignment);
    generator.SetAnchor(m_Anchor);
    // At a transform scale of 1, a bitmap glyph 20 pixels high comes to 20 * 0.1 * 0.05 = 0.1 of
    // the screen's height.
    generator.SetCharacterSize(!m_PixelCorrect && !font.IsGridFont() ? kBitmapFontScale : 1);
    generator.SetLineSpacing(m_LineSpacing);
    // The tab size counts spaces: 4 with a space 5 units wide gives stops 20 units apart.
    generator.SetTabWidth(m_TabSize * font.GetSpaceWidth());
    generator.SetPixelCorrect(m_PixelCorrect);
}

void GUIText::RenderGUIElement(const ShaderReplacement& replacement)
{
    // Leaving before the font lookup means that an empty text neither logs a missing font nor
    // takes room in the vertex buffer.
    if (m_Text.empty())
        return;
    VORNA_PROFILE("GUIText.Render", Render);
    const auto [font, material] = GetFontAndMaterial();
    const Transform* transform = QueryComponent<Transform>();
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (!font || !material || !material->GetShader() || !transform || !camera)
        return;
    const auto [shader, subShaderIndex] =
        ChooseReplacementShader(*material->GetShader(), replacement.shader, replacement.tag);
    if (!shader)
        return;

    TextMeshGenerator generator;
    SetUpGenerator(generator, *font);
    const size_t length = generator.GetLaidOutLength();
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    // Each laid-out character is a quad of four vertices and two triangles, so five characters ask
    // for 20 vertices and 30 indices. The channels requested have to match the layout of
    // TextVertex, as the raw bytes are written through that type below.
    const std::optional<ChunkMemory> chunk =
        vbo.GetChunk(ChannelMask::Vertex | ChannelMask::TexCoord0, static_cast<int32_t>(length * 4),
                     static_cast<int32_t>(length * 6), ChunkPrimitive::IndexedTriangles);
    if (!chunk)
        return;
    AABB bounds;
    const std::span vertices(reinterpret_cast<TextVertex*>(chunk->vertices.data()),
                             chunk->vertices.size() / sizeof(TextVertex));
    // The chunk is released with the counts that were really written, not with the room asked for,
    // so the draw covers no unwritten vertices.
    const TextMeshGenerator::Counts counts = generator.Generate(vertices, chunk->indices, bounds);
    vbo.ReleaseChunk(counts.vertexCount, counts.indexCount);

    GfxDevice& device = GetGfxDevice();
    // Paired with PopMatrices at the end. A return added in between would leave the text's
    // matrices on the device for whatever draws next.
    device.PushMatrices();
    const Vector3f position = transform->GetPosition();
    Matrix4x4f world;
    if (m_PixelCorrect) {
        const Rectf view = camera->GetPixelRect();
        LoadPixelMatrix({0, 0, view.width, view.height}, true, false);
        // In a view 800 pixels wide, a position of 0.5 and an offset of 10.3 give 410.3, rounded
        // to 410. Rounding the origin keeps the glyphs on whole pixels.
        const float x = Roundf(view.width * position.x + m_PixelOffset.x);
        const float y = Roundf(view.height * position.y + m_PixelOffset.y);
        const float scale = 1 / font->GetPixelScale();
        world.SetTranslate({x, y, 0});
        // The scale is multiplied in on the right, so it acts first and sizes the text about its
        // own origin before the translation moves it. A font with a pixel scale of 2 is drawn at
        // half its layout size.
        world *= Matrix4x4f().SetScale({scale, scale, 1});
    } else {
        // The view spans 0 to 1 on both axes, so the transform's position serves directly as the
        // translation.
        device.SetProjectionMatrix(Matrix4x4f().SetOrtho(0, 1, 0, 1, -1, 100));
        const Vector3f lossy = transform->GetWorldScaleLossy();
        world.SetTranslate({position.x, position.y, 0});
        world *= Matrix4x4f().SetScale({kScreenScale * lossy.x, kScreenScale * lossy.y, 1});
    }
    device.SetWorldMatrix(world);
    device.SetGlobalPolygonOffset({});

    const MaterialPasses passes{material, shader, subShaderIndex};
    passes.ForEachPass([] {
        VORNA_PROFILE("Mesh.SubmitVBO", Render);
        DrawChunkWithCurrentPass();
    });
    device.PopMatrices();
}

// Measures without drawing: the generator's bounds, a centre and half sizes, are scaled and moved
// to the text's place, then turned into a corner and a full size. An empty text, or one without a
// font or transform, gives an empty rectangle.
Rectf GUIText::GetScreenRect(const Camera* camera) const
{
    const Transform* transform = QueryComponent<Transform>();
    Font* font = m_Text.empty() ? nullptr : GetFontAndMaterial().first;
    if (!font || !transform)
        return {};

    TextMeshGenerator generator;
    SetUpGenerator(generator, *font);
    const AABB box = generator.GetBounds();
    const Vector3f& center = box.m_Center;
    const Vector3f& extent = box.m_Extent;
    const Rectf window = GetRenderManager().GetWindowRect();
    const Vector3f position = transform->GetPosition();

    if (m_PixelCorrect) {
        const float px = Roundf(window.width * position.x + m_PixelOffset.x);
        const float py = Roundf(window.height * position.y + m_PixelOffset.y);
        const float k = 1 / font->GetPixelScale();
        // With px = 410, k = 0.5 and a centre and extent of 40 each, the left edge is 410 + 20 -
        // 20 = 410 and the width 2 * 0.5 * 40 = 40.
        return {px + k * center.x - k * extent.x, py + k * center.y - k * extent.y, 2 * k * extent.x, 2 * k * extent.y};
    }
    const Vector3f lossy = transform->GetWorldScaleLossy();
    const Vector2f scale(lossy.x * kScreenScale, lossy.y * kScreenScale);
    const Rectf view = camera ? camera->GetPixelRect() : window;
    const Vector2f offset(m_PixelOffset.x / view.width, m_PixelOffset.y / view.height);
    const Vector2f middle(center.x * scale.x + position.x + offset.x, center.y * scale.y + position.y + offset.y);
    const Vector2f half(extent.x * scale.x, extent.y * scale.y);
    // Up to here everything is a share of the screen. In a window 1000 pixels wide, a middle of
    // 0.5 and a half width of 0.1 give a left edge of 400 and a width of 200.
    return {(middle.x - half.x) * window.width, (middle.y - half.y) * window.height, 2 * half.x * window.width,
            2 * half.y * window.height};
}

} // namespace Vorna
