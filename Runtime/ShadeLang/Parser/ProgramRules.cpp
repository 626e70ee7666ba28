/*
 * Reads a program block and fills a Program with its variants. ReadProgram accepts either a list
 * of SubProgram blocks or the commands of a single variant, and both go through VariantReader,
 * which gathers a SubProgram and hands it over at the end. A variant for another renderer is still
 * read token by token, so that the reader arrives at its closing brace, but it is not added.
 * ReadChannelBinding is also open to callers outside.
 */
#include "Runtime/ShadeLang/Parser/ProgramRules.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShadeLang/Parser/TokenReader.h"
#include "Runtime/ShadeLang/Program.h"

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;

// Looks for the other renderer's name anywhere in the variant's name. On OpenGL "d3d9 " is skipped
// and "opengl " is kept; a name that contains neither is kept on both.
bool IsForAnotherRenderer(std::string_view variantName)
{
    switch (GetGfxDevice().GetRenderer()) {
    case RendererKind::OpenGL: return variantName.find("d3d9") != std::string_view::npos;
    case RendererKind::Direct3D9: return variantName.find("opengl") != std::string_view::npos;
    default: return false;
    }
}

/// Reads the commands of one variant. A variant that is skipped compiles nothing, reports no bad binding and uses up
/// none of the few keywords.
class VariantReader {
public:
    VariantReader(TokenReader& reader, bool isSkipped) : m_Reader(reader), m_IsSkipped(isSkipped) {}

    void ReadInto(Program& program)
    {
        while (ReadCommand()) {
        }
        // Checked after the commands have been read, so a variant with a syntax error in it is not
        // added. The variant is moved away here, which is why a reader serves for one variant
        // only.
        if (IsWanted())
            program.AddSubProgram(std::move(m_Variant));
    }

private:
    bool IsWanted() const { return !m_IsSkipped && !m_Reader.HasFailed(); }

    bool ReadCommand()
    {
        // String and Bind are only looked at here, because the functions called for them expect
        // that token themselves. The other keywords are consumed at once.
        if (m_Reader.IsAt(Kind::String))
            ReadProgramText();
        else if (m_Reader.IsAt(Kind::Bind))
            ReadBinding();
        else if (m_Reader.Accept(Kind::Local))
            ReadVectorParameter();
        else if (m_Reader.Accept(Kind::Matrix))
            ReadMatrixParameter();
        else if (m_Reader.Accept(Kind::SetTexture))
            ReadTextureParameter();
        else if (m_Reader.Accept(Kind::Keywords))
            ReadKeywords();
        else
            return false;
        return true;
    }

    void ReadProgramText()
    {
        const std::string_view text = m_Reader.ReadString();
        if (IsWanted())
            m_Variant.CreateGpuProgram(text);
    }

    void ReadBinding()
    {
        // The binding is read before the test, so its tokens are consumed in a skipped variant as
        // well. The optional may be dereferenced because it is empty only after a failure, and
        // then IsWanted is false.
        if (const auto binding = ReadChannelBinding(m_Reader); IsWanted())
            m_Variant.BindChannel(binding->channel, binding->target);
    }

    int32_t ReadRegister()
    {
        const int32_t index = m_Reader.ReadInteger();
        m_Reader.Expect(Kind::Comma);
        return index;
    }

    void ReadVectorParameter()
    {
        const int32_t index = ReadRegister();
        const VectorRef value = m_Reader.ReadVectorValue();
        // A literal vector has no property, and so it is passed with an empty name.
        const std::string_view name = value.property.IsValid() ? value.property.GetName() : std::string_view();
        // Parameters are stored even for a skipped variant; they vanish with m_Variant, which is
        // never added.
        m_Variant.GetParameters().AddVectorParam(index, std::ssize(value.components), name, value);
    }

    void ReadMatrixParameter()
    {
        const int32_t index = ReadRegister();
        m_Variant.GetParameters().AddMatrixParam(index, m_Reader.ReadPropertyReference());
    }

    /// The text must give a dimension, but the one that counts is the property's.
    void ReadTextureParameter()
    {
        constexpr int32_t kNextFreeUnit = -1;
        m_Variant.GetParameters().AddTextureParam(m_Reader.Expect(Kind::PropertyReference).GetContent(), kNextFreeUnit);
        m_Reader.Expect(Kind::OpenBrace);
        m_Reader.Expect(Kind::TextureDimension);
        m_Reader.Expect(Kind::CloseBrace);
    }

    void ReadKeywords()
    {
        std::vector<std::string> names;
        m_Reader.Expect(Kind::OpenBrace);
        // The names are strings in a row with no commas between them, and an empty list is
        // accepted.
        while (m_Reader.IsAt(Kind::String))
            names.emplace_back(m_Reader.ReadString());
        m_Reader.Expect(Kind::CloseBrace);
        // The names are gathered first and added in one call, so a list cut short by a syntax
        // error adds nothing.
        if (IsWanted())
            m_Variant.AddKeywords(names);
    }

    TokenReader& m_Reader;
    const bool m_IsSkipped;
    SubProgram m_Variant;
};

void ReadSubProgram(TokenReader& reader, Program& program)
{
    // The name is optional. Without one the variant is never skipped, and the test for a string
    // keeps ReadString from being called at an opening brace.
    const bool isSkipped = reader.IsAt(Kind::String) && IsForAnotherRenderer(reader.ReadString());
    reader.Expect(Kind::OpenBrace);
    VariantReader(reader, isSkipped).ReadInto(program);
    reader.Expect(Kind::CloseBrace);
}

} // namespace

std::shared_ptr<Program> ReadProgram(TokenReader& reader)
{
    auto program = std::make_shared<Program>();
    // The program's own name must be there, but its text is not used.
    reader.Expect(Kind::String);
    reader.Expect(Kind::OpenBrace);
    if (reader.IsAt(Kind::SubProgram)) {
        while (reader.Accept(Kind::SubProgram))
            ReadSubProgram(reader, *program);
    } else {
        // Commands that stand directly in the block form one variant, which has no name and
        // therefore suits any renderer.
        VariantReader(reader, false).ReadInto(*program);
    }
    reader.Expect(Kind::CloseBrace);
    return program;
}

std::optional<ChannelBinding> ReadChannelBinding(TokenReader& reader)
{
    reader.Expect(Kind::Bind);
    const VertexChannel channel = ChannelAssigns::ChannelFromName(reader.ReadString());
    reader.Expect(Kind::Comma);
    const auto target = reader.Read<VertexTarget>(Kind::Channel);
    // Tested once after the last read, which covers a failure at any of the steps above.
    return reader.HasFailed() ? std::nullopt : std::optional(ChannelBinding{channel, target});
}

} // namespace Vorna::ShadeLang
