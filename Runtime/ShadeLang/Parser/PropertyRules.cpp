/*
 * Reads the Properties block into declarations and gives them to the shader. ReadDeclaration
 * handles one line: name, description, kind, then the default value, whose form depends on the
 * kind just read. Textures may add a block of options after the default. The lists are collected
 * locally and reach the shader only if the reader has not failed.
 */
#include "Runtime/ShadeLang/Parser/PropertyRules.h"

#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/ShadeLang/Parser/TokenReader.h"

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;

template <size_t Count> std::array<float, Count> ReadNumbersInParentheses(TokenReader& reader)
{
    std::array<float, Count> numbers;
    for (size_t i = 0; i < Count; ++i) {
        // The separator is read ahead of each number, so for a count of 2 the text "(0, 1)" is
        // taken as parenthesis, 0, comma, 1, and the closing one follows the loop.
        reader.Expect(i == 0 ? Kind::OpenParenthesis : Kind::Comma);
        numbers[i] = reader.ReadNumber();
    }
    reader.Expect(Kind::CloseParenthesis);
    return numbers;
}

/// Each assigns its three entries, so their order makes no difference.
bool ReadMatrixTransform(TokenReader& reader, Matrix4x4f& matrix)
{
    const bool isScale = reader.Accept(Kind::Scale);
    if (!isScale && !reader.Accept(Kind::Translate))
        return false;
    const std::array<float, 3> numbers = ReadNumbersInParentheses<3>(reader);
    // A scale goes on the diagonal and a translation into column 3. Scale (2, 3, 4) sets (0,0),
    // (1,1) and (2,2); Translate (2, 3, 4) sets (0,3), (1,3) and (2,3).
    for (int row = 0; row < 3; ++row)
        matrix(row, isScale ? row : 3) = numbers[row];
    return true;
}

void ReadTextureMatrix(TokenReader& reader, TexEnvDesc& texture)
{
    texture.hasMatrix = true;
    if (reader.IsAt(Kind::PropertyReference)) {
        texture.matrixName = reader.ReadPropertyReference();
        return;
    }
    // Clears a name left by an earlier Matrix option, so the literal matrix replaces the
    // reference. The identity supplies the entries that the block does not mention.
    texture.matrixName = {};
    texture.matrix.SetIdentity();
    reader.ReadBlock([&] { return ReadMatrixTransform(reader, texture.matrix); });
}

bool ReadTextureOption(TokenReader& reader, TexEnvDesc& texture)
{
    if (reader.IsAt(Kind::TextureDimension))
        texture.dimension = reader.Read<TextureDimension>(Kind::TextureDimension);
    else if (reader.Accept(Kind::TexGen))
        texture.texGen = reader.Read<TexGenMode>(Kind::TexGenMode);
    else if (reader.Accept(Kind::Matrix))
        ReadTextureMatrix(reader, texture);
    else if (reader.Accept(Kind::LightmapMode))
        texture.usesLightmap = true;
    else
        return false;
    return true;
}

void ReadKind(TokenReader& reader, PropertyDeclaration& property)
{
    if (reader.Accept(Kind::Color)) {
        property.kind = PropertyKind::Color;
    } else if (reader.Accept(Kind::Vector)) {
        property.kind = PropertyKind::Vector;
    } else if (reader.Accept(Kind::Float)) {
        property.kind = PropertyKind::Float;
    } else if (reader.Accept(Kind::Range)) {
        // The bounds are stored as written, with no check that the first is the smaller.
        const auto [minimum, maximum] = ReadNumbersInParentheses<2>(reader);
        property.kind = PropertyKind::Range;
        property.rangeMin = minimum;
        property.rangeMax = maximum;
    } else {
        property.kind = PropertyKind::Texture;
        // Whatever is none of the kinds above has to be a texture dimension. The declared one is
        // kept apart because an option after the default may change the other.
        property.texture.declaredDimension = reader.Read<TextureDimension>(Kind::TextureDimension);
        property.texture.dimension = property.texture.declaredDimension;
    }
}

void ReadDefault(TokenReader& reader, PropertyDeclaration& property)
{
    // A Float whose default is not a plain number turns into a Vector, so `Float) = (1, 2, 3, 4)`
    // is read as four components. This must happen before the switch, which picks the reading by
    // kind. A Range gets no such treatment.
    if (property.kind == PropertyKind::Float && !reader.IsAt(Kind::Number))
        property.kind = PropertyKind::Vector;

    switch (property.kind) {
    case PropertyKind::Color:
    case PropertyKind::Vector: property.vector = reader.ReadVectorValue().Get(); break;
    case PropertyKind::Float:
    case PropertyKind::Range: property.number = reader.ReadNumber(); break;
    case PropertyKind::Texture:
        property.texture.defaultTextureName = FastPropertyName(reader.ReadString());
        // The block of options may be left out, and then the texture keeps the dimension from its
        // declaration.
        if (reader.IsAt(Kind::OpenBrace))
            reader.ReadBlock([&] { return ReadTextureOption(reader, property.texture); });
        break;
    }
}

bool ReadDeclaration(TokenReader& reader, PropertyDeclarations& ordinary, PropertyDeclarations& statics)
{
    // Anything but an identifier ends the list without being consumed, which leaves the closing
    // brace to ReadBlock.
    if (!reader.IsAt(Kind::Identifier))
        return false;

    PropertyDeclaration property;
    property.name = FastPropertyName(reader.Expect(Kind::Identifier).text);
    reader.Expect(Kind::OpenParenthesis);
    property.description = reader.ReadString();
    reader.Expect(Kind::Comma);
    // Static stands before the kind and only decides which of the two lists receives the property.
    const bool isStatic = reader.Accept(Kind::Static);
    ReadKind(reader, property);
    reader.Expect(Kind::CloseParenthesis);
    reader.Expect(Kind::Equals);
    ReadDefault(reader, property);
    (isStatic ? statics : ordinary).push_back(std::move(property));
    return true;
}

} // namespace

void ReadPropertiesBlock(TokenReader& reader, IntShader& shader)
{
    PropertyDeclarations ordinary;
    PropertyDeclarations statics;
    reader.ReadBlock([&] { return ReadDeclaration(reader, ordinary, statics); });
    // After a syntax error the shader keeps the declarations and sheets that it had.
    if (!reader.HasFailed())
        shader.SetPropertyDeclarations(ordinary, statics);
}

} // namespace Vorna::ShadeLang
