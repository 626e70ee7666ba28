#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace Vorna {

class Font;
class Mesh;

/// Text in the world: lays its string out into a private mesh, which the `MeshRenderer` beside it draws. The mesh is
/// built after loading and on every change of text, and destroyed with the component.
class TextMesh final : public Component {
    VORNA_CLASS(TextMesh, Component)

public:
    static void InitializeClass();

    ~TextMesh() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;
    void OnAfterLoad(LoadMode mode) override;

    const std::string& GetText() const { return m_Text; }
    /// Builds the mesh again only when the text differs; always marks the object dirty.
    void SetText(std::string_view text);
    /// The font set, or the default font.
    Font* GetFont() const;
    /// Leaves the mesh as it is until the text changes.
    void SetFont(PPtr<Font> font);
    /// A factor on the font's line spacing.
    float GetLineSpacing() const { return m_LineSpacing; }

    /// Created at the first request.
    Mesh& GetMesh();
    /// Hands the private mesh to the active game object's renderer.
    void SetupMeshRenderer();
    void ApplyToMesh();

private:
    std::string m_Text;
    float m_OffsetZ = 0;
    float m_CharacterSize = 1;
    float m_LineSpacing = 1;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    float m_TabSize = 4;
    PPtr<Font> m_Font;
    /// Hidden, and so deleted by the engine's clean-up in any order: it may be gone before this.
    PPtr<Mesh> m_Mesh;
};

} // namespace Vorna
