#pragma once

#include "Runtime/GfxDevice/VertexChannels.h"

#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

/// The constant registers of generated vertex shaders.
enum class ConstantGroups : uint32_t {
    None = 0,
    ModelViewProjection = 1 << 0, ///< c0 to c3
    ModelView = 1 << 1,           ///< c4 to c7
    NormalMatrix = 1 << 2,        ///< c8 to c11
    TextureMatrices = 1 << 3,     ///< From c12, four for each unit.
    Glow = 1 << 4,                ///< c44: what is there without any light.
    Ambient = 1 << 5,             ///< c57
    Numbers = 1 << 6,             ///< c45: 0, 4, 1 and 0.5
    Diffuse = 1 << 7,             ///< c46
    Specular = 1 << 8,            ///< c47
    Lights = 1 << 9,              ///< c48, i0 to i2, and from c60 four for each light.
};
template <> inline constexpr bool kIsFlagEnum<ConstantGroups> = true;

inline constexpr uint32_t kTextureMatricesRegister = 12;

/// A piece of vs_2_0 text. Fragments hand each other named values, which get their registers when the text is built.
///
/// The text starts with a line feed, and holds placeholders: $IPOS, $INOR, $IUV0, $IUV1 and $ICOL for inputs; $O_NAME
/// for a value, and $I_0 for the one that the entry's argument names; $TMP0 and up for scratch registers; $PARAM for
/// the entry's parameter; $TMPARAM0 to $TMPARAM3 for the columns of that unit's texture matrix.
struct ShaderFragment {
    VertexChannel input = VertexChannel::None;
    ConstantGroups constants = ConstantGroups::None;
    std::array<const ShaderFragment*, 3> needs{}; ///< Must come before it.
    int32_t temporaries = 0;
    std::string_view reads; ///< Names with blanks between them; "$0" stands for the argument.
    std::string_view writes;
    std::string_view text;
};

class ShaderFragmentList {
public:
    struct Entry {
        const ShaderFragment* fragment;
        std::string_view argument;
        int32_t parameter;

        bool operator==(const Entry&) const = default;
    };

    /// After what it needs, unless it is there already.
    void Add(const ShaderFragment& fragment, std::string_view argument = {}, int32_t parameter = -1);

    /// Replaces the text with the program, and returns the constants that it reads.
    ConstantGroups BuildText(std::string& text) const;

private:
    std::vector<Entry> m_Entries;
};

} // namespace Vorna
