/*
 * Parses a whole shader text by recursive descent and finishes the result. ParseShader makes a new
 * shader the current one, ReadText runs ShaderReader over the text, and Finish follows only if
 * that raised no error. In the reader, state flows downwards: each category or subshader copies
 * the PassState it is handed, applies its own commands and passes the result on. The reading
 * functions return nothing, so success is judged by the shared flag for errors, which must be
 * cleared before reading starts.
 */
#include "Runtime/ShadeLang/Parser/ShaderParser.h"

#include "Runtime/ShadeLang/Errors.h"
#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/ShadeLang/Parser/PassRules.h"
#include "Runtime/ShadeLang/Parser/ProgramRules.h"
#include "Runtime/ShadeLang/Parser/PropertyRules.h"
#include "Runtime/ShadeLang/Parser/StateRules.h"
#include "Runtime/ShadeLang/Parser/TokenReader.h"

namespace Vorna::ShadeLang {
namespace {

using Kind = TokenKind;

/// Categories are the only blocks that nest, so this bounds the recursion.
constexpr int32_t kMaxCategoryDepth = 1000;

/// A script that hears of an error may ask for another parse, and there is only one flag for errors.
bool gIsReadingText = false;

/// The outer rules of the grammar. Each block starts from a copy of the state of the block around it.
class ShaderReader {
public:
    ShaderReader(std::string_view text, IntShader& shader) : m_Reader(text), m_Shader(shader) {}

    void ReadFile()
    {
        if (m_Reader.Accept(Kind::Program))
            ReadProgram(m_Reader);
        else
            ReadShader();
        m_Reader.Expect(Kind::End);
    }

private:
    void ReadShader()
    {
        m_Reader.Expect(Kind::Shader);
        m_Shader.SetName(m_Reader.ReadString());
        m_Reader.SetShaderName(m_Shader.GetName());
        m_Reader.Expect(Kind::OpenBrace);
        if (m_Reader.Accept(Kind::Properties))
            ReadPropertiesBlock(m_Reader, m_Shader);
        ReadBody(GetDefaultPassState(), 0);
        m_Reader.Expect(Kind::CloseBrace);
    }

    void ReadBody(const PassState& inherited, int32_t depth)
    {
        while (true) {
            // The top body has depth 0, so categories nest up to 1000 deep. One level further, the
            // word is not accepted, the loop returns, and the caller's Expect for a closing brace
            // meets it instead.
            if (depth < kMaxCategoryDepth && m_Reader.Accept(Kind::Category))
                ReadCategory(inherited, depth + 1);
            else if (m_Reader.Accept(Kind::SubShader))
                ReadSubShader(inherited);
            else if (m_Reader.Accept(Kind::Fallback))
                ReadFallback();
            else
                return;
        }
    }

    void ReadCategory(const PassState& inherited, int32_t depth)
    {
        // On the heap, so each level of recursion costs the stack a pointer rather than a whole
        // PassState.
        const auto state = std::make_unique<PassState>(inherited);
        m_Reader.Expect(Kind::OpenBrace);
        ReadStateCommands(m_Reader, *state);
        ReadBody(*state, depth);
        m_Reader.Expect(Kind::CloseBrace);
    }

    void ReadSubShader(const PassState& inherited)
    {
        auto subShader = std::make_unique<SubShader>(inherited);
        m_Reader.Expect(Kind::OpenBrace);
        ReadStateCommands(m_Reader, *subShader);
        // Passes are read against the subshader's state, so its commands have to come first.
        while (std::shared_ptr<Pass> pass = ReadPass(m_Reader, *subShader))
            subShader->AddPass(std::move(pass));
        if (subShader->GetPassCount() == 0)
            m_Reader.Fail();
        m_Reader.Expect(Kind::CloseBrace);
        m_Shader.AddSubShader(std::move(subShader));
    }

    void ReadFallback()
    {
        const bool isOff = m_Reader.Accept(Kind::Off);
        m_Shader.SetFallbackOff(isOff);
        m_Shader.SetFallbackName(isOff ? "" : m_Reader.ReadString());
        // A number after the name is checked for and dropped.
        if (!isOff && m_Reader.Accept(Kind::Comma))
            m_Reader.Expect(Kind::Number);
    }

    TokenReader m_Reader;
    IntShader& m_Shader;
};

bool ReadText(std::string_view text, IntShader& shader)
{
    gIsReadingText = true;
    ClearErrorsFlag();
    ShaderReader(text, shader).ReadFile();
    gIsReadingText = false;
    return !HaveErrorsOccurred();
}

/// This may parse other shaders.
bool Finish(IntShader& shader)
{
    shader.PostParse();
    if (shader.GetSubShaderCount() > 0)
        return true;
    if (!shader.IsFallbackOff()) {
        ReportError(FormatString("Shader '%s': no subshaders can run on this graphics card", shader.GetName().c_str()),
                    kNoLine, ErrorCode::NoSubShaderCanRun);
    }
    return false;
}

} // namespace

std::unique_ptr<IntShader> ParseShader(std::string_view text, std::string* declaredName)
{
    if (gIsReadingText) {
        ReportError("Already parsing (parser is not re-entrant)");
        return nullptr;
    }

    // Finish may parse other shaders, so calls of this function nest; each puts back the shader it
    // found. That happens before a failed shader is destroyed on return.
    IntShader* const shaderInUse = GetCurrentShader();
    auto shader = std::make_unique<IntShader>();
    SetCurrentShader(shader.get());
    const bool succeeded = ReadText(text, *shader) && Finish(*shader);
    SetCurrentShader(shaderInUse);

    // Copied before the move below empties the pointer. A call refused above leaves it untouched.
    if (declaredName)
        *declaredName = shader->GetName();
    return succeeded ? std::move(shader) : nullptr;
}

} // namespace Vorna::ShadeLang
