#include "Runtime/Renderers/TextMesh.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"

namespace Vorna {
namespace {

/// Bitmap fonts measure in pixels, which are a tenth of a unit in the world.
constexpr float kBitmapFontScale = 0.1f;

void RebuildAllTextMeshes()
{
    for (TextMesh* mesh : FindObjectsOfType<TextMesh>())
        mesh->ApplyToMesh();
}

} // namespace

template <class Visitor> void TextMesh::Transfer(Visitor& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Align();
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    if (transfer.IsOldVersion(1))
        transfer.Transfer(m_Font, "m_Settings");
    else
        transfer.Transfer(m_Font, "m_Font");
    if (transfer.IsOldVersion(1) || transfer.IsOldVersion(2)) {
        const Font* font = GetFont();
        m_LineSpacing = ConvertStoredLineSpacing(m_LineSpacing, font ? font->GetLineSpacing() : 0);
    }
}

VORNA_REGISTER_CLASS(TextMesh);

void TextMesh::InitializeClass()
{
    RegisterMessageCallback<&TextMesh::SetupMeshRenderer>(MessageID::OnDidAddComponent);
    Font::SetFontChangedCallback(RebuildAllTextMeshes);
}

TextMesh::~TextMesh()
{
    DestroyObject(m_Mesh.GetIfLoaded());
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0;
    m_CharacterSize = 1;
    m_LineSpacing = 1;
    m_Anchor = 0;
    m_Alignment = 0;
    m_TabSize = 4;
}

void TextMesh::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    SetupMeshRenderer();
    ApplyToMesh();
}

void TextMesh::SetText(std::string_view text)
{
    if (m_Text != text) {
        m_Text = text;
        ApplyToMesh();
    }
    SetDirty();
}

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font)
        return font;
    return GetDefaultFont();
}

void TextMesh::SetFont(PPtr<Font> font)
{
    m_Font = font;
    SetDirty();
}

Mesh& TextMesh::GetMesh()
{
    Mesh* mesh = m_Mesh.GetIfLoaded();
    if (!mesh) {
        mesh = CreateObject<Mesh>();
        mesh->SetHideFlags(HideFlags::HideAndDontSave);
        m_Mesh = mesh;
    }
    return *mesh;
}

void TextMesh::SetupMeshRenderer()
{
    if (!IsActive())
        return;
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(&GetMesh());
}

void TextMesh::ApplyToMesh()
{
    Mesh& mesh = GetMesh();
    TextMeshGenerator generator;
    Font* font = GetFont();
    generator.SetFont(font);
    generator.SetText(m_Text);
    generator.SetOffsetZ(m_OffsetZ);
    generator.SetAlignment(m_Alignment);
    generator.SetAnchor(m_Anchor);
    const float characterSize = font && !font->IsGridFont() ? m_CharacterSize * kBitmapFontScale : m_CharacterSize;
    generator.SetCharacterSize(characterSize);
    generator.SetLineSpacing(m_LineSpacing);
    generator.SetTabWidth(font ? font->GetSpaceWidth() * m_TabSize * characterSize : 0);

    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(&mesh);
    mesh.Clear();

    const size_t length = generator.GetLaidOutLength();
    std::vector<TextVertex> vertices(length * 4);
    std::vector<uint16_t> indices(length * 6);
    AABB bounds;
    const TextMeshGenerator::Counts counts = generator.Generate(vertices, indices, bounds);

    std::vector<Vector3f> positions(counts.vertexCount);
    std::vector<Vector2f> uv(counts.vertexCount);
    for (int32_t i = 0; i < counts.vertexCount; ++i) {
        positions[i] = vertices[i].position;
        uv[i] = vertices[i].uv;
    }
    mesh.SetVertices(positions);
    mesh.SetUV(uv);
    mesh.SetBounds(bounds);
    mesh.SetSubMeshCount(1);
    mesh.SetTriangles16(std::span(indices).first(counts.indexCount), 0);
    mesh.SetChannelsDirty(true, true);
}

} // namespace Vorna
