/*
 * Turns program text into shared GPU programs. The start of the text decides the program type and
 * the renderer it needs, and the current device compiles it if it is that renderer. A cache keyed
 * by the whole text holds weak references, so the users of a program own it and its entry goes
 * when the last of them lets go. Texts that gave no program are remembered apart until they are
 * told to be forgotten. The rest helps programs to send their parameters and bind their textures.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderContext.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <map>
#include <set>

namespace Vorna {

namespace {

struct ProgramPrefix {
    std::string_view text;
    GpuProgramType type;
    RendererKind renderer;
};

// No entry is the beginning of another, so the order does not affect which one matches.
constexpr ProgramPrefix kProgramPrefixes[] = {
    {"!!ARBvp1.0", GpuProgramType::ArbVertex, RendererKind::OpenGL},
    {"3.0-!!ARBvp1.0", GpuProgramType::ArbVertex, RendererKind::OpenGL},
    {"!!ARBfp1.0", GpuProgramType::ArbFragment, RendererKind::OpenGL},
    {"3.0-!!ARBfp1.0", GpuProgramType::ArbFragment, RendererKind::OpenGL},
    {"!!GLSL", GpuProgramType::Glsl, RendererKind::OpenGL},
    {"!!ATIfs1.0", GpuProgramType::AtiFragment, RendererKind::OpenGL},
    {"vs_1_1", GpuProgramType::D3D9Vertex, RendererKind::Direct3D9},
    {"vs_2_0", GpuProgramType::D3D9Vertex, RendererKind::Direct3D9},
    {"vs_3_0", GpuProgramType::D3D9Vertex, RendererKind::Direct3D9},
    {"ps_2_0", GpuProgramType::D3D9Pixel, RendererKind::Direct3D9},
    {"ps_3_0", GpuProgramType::D3D9Pixel, RendererKind::Direct3D9},
    // Texture shaders and register combiners: known, but no back end runs them.
    {"!!TS1.0", GpuProgramType::None, RendererKind::OpenGL},
    {"!!RC1.0", GpuProgramType::None, RendererKind::OpenGL},
};

// An "!!error" anywhere in the text wins over the other cases and goes to the console only, not to
// the shader's errors.
void ReportUnknownProgram(std::string_view text)
{
    constexpr size_t kQuotedLength = 10;
    if (text.find("!!error") != std::string_view::npos)
        PrintToConsole("Shader had programs with errors, disabling subshader\n");
    else if (text.empty())
        GetShaderContext().ReportError("Empty program string", kNoLine);
    else
        GetShaderContext().ReportError(
            "Unrecognized program string: " + std::string(text.substr(0, kQuotedLength)) + " ...", kNoLine);
}

std::unique_ptr<GpuProgram> Compile(std::string_view text)
{
    const auto prefix = std::ranges::find_if(
        kProgramPrefixes, [text](const ProgramPrefix& known) { return text.starts_with(known.text); });
    if (prefix == std::end(kProgramPrefixes)) {
        ReportUnknownProgram(text);
        return nullptr;
    }
    // The text is known here, so a program that this device cannot take is refused without a
    // report.
    if (prefix->type == GpuProgramType::None || !IsGfxDevice() || prefix->renderer != GetGfxDevice().GetRenderer())
        return nullptr;
    // Only GLSL loses its marker; other texts reach the back end whole, a leading "3.0-" included.
    if (prefix->type == GpuProgramType::Glsl)
        text.remove_prefix(prefix->text.size());
    return GetGfxDevice().CompileGpuProgram(prefix->type, text);
}

class ProgramCache {
public:
    std::shared_ptr<GpuProgram> FindOrCompile(std::string_view text)
    {
        if (const auto found = m_Programs.find(text); found != m_Programs.end())
            return found->second.lock();
        // Asking again neither compiles nor reports a second time.
        if (m_RefusedTexts.contains(text))
            return nullptr;
        // Only null counts as a refusal; a program that marked itself failed is shared like any
        // other.
        if (std::unique_ptr<GpuProgram> program = Compile(text))
            return Share(text, std::move(program));
        m_RefusedTexts.emplace(text);
        return nullptr;
    }

    // Refusals include texts for another renderer and those requested while there was no device,
    // so they hold only for the device of that time.
    void ForgetRefusedTexts() { m_RefusedTexts.clear(); }

private:
    /// The entry goes with the program's last owner.
    std::shared_ptr<GpuProgram> Share(std::string_view text, std::unique_ptr<GpuProgram> program)
    {
        // Map iterators survive insertions and the removal of other entries, so the deleter can
        // keep this one.
        const auto entry = m_Programs.try_emplace(std::string(text)).first;
        std::shared_ptr<GpuProgram> shared(program.release(), [this, entry](GpuProgram* released) {
            delete released;
            m_Programs.erase(entry);
        });
        entry->second = shared;
        return shared;
    }

    std::map<std::string, std::weak_ptr<GpuProgram>, std::less<>> m_Programs;
    std::set<std::string, std::less<>> m_RefusedTexts;
};

/// Never destroyed: programs may outlive every other static.
ProgramCache& GetProgramCache()
{
    static auto& cache = *new ProgramCache;
    return cache;
}

} // namespace

void GpuProgramParameters::AddVectorParam(int32_t index, int32_t dimension, std::string_view name,
                                          const ShadeLang::VectorRef& value)
{
    constexpr std::string_view kTilingSuffix = "_ST";
    FastPropertyName textureName;
    // "_MainTex_ST" with four components gives "_MainTex"; a bare "_ST" is left unbound, as no
    // texture name would remain.
    if (dimension == 4 && name.size() > kTilingSuffix.size() && name.ends_with(kTilingSuffix))
        textureName = FastPropertyName(name.substr(0, name.size() - kTilingSuffix.size()));
    vectors.push_back({index, value, dimension, textureName});
}

bool GpuProgram::IsSupported() const
{
    if (m_Failed)
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    switch (m_Type) {
    case GpuProgramType::ArbVertex: return caps.hasVertexPrograms;
    case GpuProgramType::AtiFragment: return caps.hasATIFragmentShader;
    case GpuProgramType::ArbFragment: return caps.hasFragmentPrograms;
    case GpuProgramType::Glsl: return caps.hasGLSL;
    // Direct3D 9 programs have no capability to check here, so for them only MarkFailed decides.
    default: return true;
    }
}

void GpuProgram::QueueTextureBoundParameter(const VectorParameter& parameter) const
{
    // Only the register and the texture's name are queued, since the value is not known yet.
    GetGfxDevice().GetPendingParameters().Add(m_Type, parameter.index, parameter.textureName);
}

void GpuProgram::BindTextures(std::span<const TextureParameter> textures)
{
    // Shader text may list any number of them.
    const auto count = static_cast<int32_t>(std::min<size_t>(textures.size(), kMaxTextureUnits));
    // The unit is the position in the list, not the parameter's index. Of 20 textures, the first
    // 16 are bound.
    for (int32_t unit = 0; unit < count; ++unit)
        GetShaderContext().ApplyTexture(unit, {.textureName = textures[unit].name});
    GetGfxDevice().SetProgramTextureCount(count);
}

std::shared_ptr<GpuProgram> CreateGpuProgram(std::string_view text, GpuProgramParameters& parameters,
                                             ChannelAssigns& channels)
{
    std::shared_ptr<GpuProgram> program = GetProgramCache().FindOrCompile(text);
    // Done for a cached program too, because the parameters and channels belong to the caller and
    // not to the program.
    if (program)
        program->DescribeInputs(parameters, channels);
    return program;
}

void ForgetRefusedGpuPrograms()
{
    // Programs still in use stay cached.
    GetProgramCache().ForgetRefusedTexts();
}

} // namespace Vorna
