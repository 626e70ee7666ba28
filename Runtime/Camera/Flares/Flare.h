#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"

#include <vector>

namespace Vorna {

class Texture;

/// One quad of a lens flare, placed on the line from the flare through the centre of the view.
struct FlareElement {
    static constexpr const char* kTypeName = "FlareElement";

    template <class Visitor> void Transfer(Visitor& transfer);

    uint32_t m_ImageIndex = 0;
    float m_Position = 0; ///< 0 at the flare, 1 at the centre of the view; beyond goes past it.
    float m_Size = 0.5f;
    ColorRGBA m_Color{1, 1, 1, 0};
    bool m_UseLightColor = true; ///< Tinted by the colour of what owns the flare.
    bool m_Rotate = false;       ///< Turns with the direction from the centre of the view.
    bool m_Zoom = true;          ///< Grows with the flare's brightness.
    bool m_Fade = true;          ///< Darkens with the flare's brightness, when tinted.
};

/// Texture coordinates, v up.
struct FlareImageRect {
    Vector2f min;
    Vector2f max;

    bool operator==(const FlareImageRect&) const = default;
};

/// How the images of a flare lie in its texture.
enum class FlareTextureLayout : int32_t {
    LargeAndFourSmall = 0,
    LargeTwoMediumAndEightSmall = 1,
    // From 2 up, a grid of (layout - 1) by (layout - 1) images.
};

/// Where image `index` lies in a texture of that layout, shrunk by `inset` on each side. An index beyond the layout's
/// images gives a rectangle outside the texture.
FlareImageRect GetFlareImageRect(int32_t layout, uint32_t index, Vector2f inset);

/// The look of a lens flare: one texture holding several images, and the quads drawn with them.
class Flare final : public NamedObject {
    VORNA_CLASS(Flare, NamedObject)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    void Reset() override;

    const std::vector<FlareElement>& GetElements() const { return m_Elements; }
    void SetElements(std::vector<FlareElement> elements) { m_Elements = std::move(elements); }
    PPtr<Texture> GetTexture() const { return m_FlareTexture; }
    void SetTexture(PPtr<Texture> texture);
    int32_t GetTextureLayout() const { return m_TextureLayout; }
    void SetTextureLayout(int32_t layout) { m_TextureLayout = layout; }
    /// Whether the scene's fog dims it.
    bool GetUseFog() const { return m_UseFog; }
    void SetUseFog(bool useFog) { m_UseFog = useFog; }

    /// Half a texel of the texture, worked out on first use; zero when the texture is missing.
    Vector2f GetTexelInset();

private:
    static constexpr Vector2f kInsetUnknown{-1, -1};

    std::vector<FlareElement> m_Elements;
    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout = 0;
    bool m_UseFog = true;
    Vector2f m_TexelInset = kInsetUnknown;
};

} // namespace Vorna
