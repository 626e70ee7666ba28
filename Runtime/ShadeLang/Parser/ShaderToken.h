#pragma once

#include <cstdint>
#include <string_view>

namespace Vorna::ShadeLang {

// clang-format off
enum class TokenKind : uint8_t {
    End,
    Invalid, ///< A character that means nothing, or a comment that never ends.

    Identifier, String, PropertyReference, Number,
    OpenBrace, CloseBrace, OpenParenthesis, CloseParenthesis, Comma, Equals, Star, Plus, Minus,

    // Structure.
    Shader, Properties, Float, Range, Vector, Static, Category, SubShader, Fallback,
    Pass, GrabPass, OffscreenPass, ScriptPass, UsePass,
    ScriptName, TextureSize, TextureScale, BorderScale, TextureName, ClearColor, ClearDepth,
    Program, SubProgram, Local, Keywords,

    // Render state.
    Name, Tags, Lod, Bind, BindChannels, TexCount, ShadeModel, Flat, Smooth, Offset, ZWrite, ZTest, ColorMask,
    AlphaTest, AlphaToMask, Cull, Blend, BlendColor, Color, ColorMaterial, Lighting, SeparateSpecular, On, Off,
    Material, Ambient, Diffuse, Specular, Emission, Shininess,
    Fog, Mode, Density,

    // Textures.
    SetTexture, ConstantColor, Combine, One, Double, Quad, Lerp, Dot3, Dot3RGBA,
    TexGen, LightmapMode, Matrix, Scale, Translate,

    // Families of words, told apart by the token's value.
    BlendFactor, Channel, ColorMaskBits, ColorMaterialMode, CombineSource, CompareFunction, CullMode, FogMode,
    TexGenMode, TextureDimension, ZWriteMode,
};
// clang-format on

/// Its texts point into the shader's.
struct Token {
    /// Of a string or a property reference: what stands between the delimiters.
    std::string_view GetContent() const { return text.empty() ? text : text.substr(1, text.size() - 2); }

    TokenKind kind = TokenKind::End;
    std::string_view text;
    int32_t value = 0; ///< For a family of words, the number that the device's enumeration gives this one.
};

} // namespace Vorna::ShadeLang
