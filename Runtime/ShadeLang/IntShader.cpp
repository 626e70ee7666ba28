/*
 * Carries a shader from its parsed parts to passes that can be applied. SetPropertyDeclarations
 * builds the default sheets, PostParse settles which subshaders exist, and SelectActiveSubShader
 * picks one of them and caches what its tags and passes say. Selection indexes the list that
 * PostParse has pruned, so it has to come afterwards. ApplyShaderPass goes through the global
 * current shader pointer, which the destructor clears so that no stale pointer is left. The global
 * LOD limit and the finder function are file-wide state shared by the shaders.
 */
#include "Runtime/ShadeLang/IntShader.h"

#include "Runtime/Utilities/Log.h"

#include <limits>

namespace Vorna::ShadeLang {

namespace {

// The largest integer means no limit: no subshader's LOD can exceed it, so the first subshader is
// chosen.
int32_t gGlobalMaximumLOD = std::numeric_limits<int32_t>::max();
ShaderFinder gShaderFinder = nullptr;

int32_t ReadRenderQueue(const TagMap& tags)
{
    const std::string* value = FindTag(tags, "QUEUE");
    if (!value)
        return kGeometryQueue;
    const std::optional<int32_t> queue = ParseRenderQueue(*value);
    if (!queue)
        LogError("Undefined Queue: '" + *value + "'");
    // A missing tag takes the default silently, while one that does not parse is logged first and
    // then takes the same default.
    return queue.value_or(kGeometryQueue);
}

} // namespace

IntShader::~IntShader()
{
    if (GetCurrentShader() == this)
        SetCurrentShader(nullptr);
}

void IntShader::SetPropertyDeclarations(std::span<const PropertyDeclaration> properties,
                                        std::span<const PropertyDeclaration> staticProperties)
{
    MergeDeclarations(m_Declarations, properties);
    MergeDeclarations(m_StaticDeclarations, staticProperties);
    // The sheets are built from the merged lists, so both merges must be done first; building from
    // the arguments alone would lose earlier declarations.
    BuildPropertySheet(m_Properties, m_Declarations);
    BuildPropertySheet(m_StaticProperties, m_StaticDeclarations);
}

void IntShader::PostParse()
{
    // The fallback comes first so that the subshaders copied from it also get their used passes
    // resolved and can be dropped if they cannot run.
    if (!m_FallbackName.empty())
        AppendFallback();
    for (const auto& subShader : m_SubShaders)
        subShader->ResolveUsePasses(m_Dependencies);

    // Prepare runs with this shader current and with its own default sheet, not one that a
    // material lent earlier.
    SetCurrentShader(this);
    SetCurrentSheet(nullptr);
    DropUnsupportedSubShaders();

    m_UsesGrabPass = false;
    ChannelAssigns allChannels;
    for (const auto& subShader : m_SubShaders)
        subShader->AddChannels(allChannels, m_UsesGrabPass);
}

void IntShader::AppendFallback()
{
    const FoundShader fallback = FindShaderByName(m_FallbackName);
    // A shader that names itself must be refused: the loop would append to the very vector it
    // walks, which invalidates its iterators.
    if (fallback.shader && fallback.shader != this) {
        for (const auto& subShader : fallback.shader->m_SubShaders)
            AddSubShader(std::make_unique<SubShader>(*subShader));
    } else {
        PrintToConsole("Shader '%s': fallback shader '%s' not found\n", m_Name.c_str(), m_FallbackName.c_str());
    }
    // Recorded even when no parsed shader came back, so the dependency on the asset is kept.
    if (fallback.instanceID != 0)
        m_Dependencies.push_back(fallback.instanceID);
}

void IntShader::DropUnsupportedSubShaders()
{
    // Runs backwards because erasing shifts only the later elements, which have been visited
    // already.
    for (int32_t index = GetSubShaderCount() - 1; index >= 0; --index) {
        if (!m_SubShaders[index]->Prepare())
            m_SubShaders.erase(m_SubShaders.begin() + index);
    }
}

void IntShader::SelectActiveSubShader()
{
    if (m_SubShaders.empty())
        return;
    const int32_t limit = m_MaximumLOD == kUseGlobalLOD ? gGlobalMaximumLOD : m_MaximumLOD;
    m_ActiveSubShader = 0;
    // With LODs 600, 300 and 200, a limit of 300 stops at index 1. A limit of 100 ends at index 2,
    // as the last one is taken whatever its LOD.
    while (m_ActiveSubShader + 1 < GetSubShaderCount() && GetActiveSubShader().GetLOD() > limit)
        ++m_ActiveSubShader;
    ReadActiveTags();
}

void IntShader::ReadActiveTags()
{
    const SubShader& active = GetActiveSubShader();
    m_RenderQueue = ReadRenderQueue(active.GetTags());
    m_IgnoresProjectors = HasTagValue(active.GetTags(), "IGNOREPROJECTOR", "true");

    // A replacement shader draws with its other subshaders too.
    for (const auto& subShader : m_SubShaders) {
        for (const auto& pass : subShader->GetPasses())
            pass->ParseTags();
    }

    // The loop below only adds to these, so values from the subshader chosen before must be
    // cleared first.
    m_HasScriptPass = m_IsPixelLit = false;
    m_ShadowKeywords = ShadowKeywordMask::None;
    for (const auto& pass : active.GetPasses()) {
        m_HasScriptPass |= pass->IsScriptPass();
        m_IsPixelLit |= pass->GetLightMode() == LightMode::PixelOnly || pass->GetLightMode() == LightMode::Pixel;
        m_ShadowKeywords |= pass->GetShadowKeywordMask();
    }
}

void IntShader::SetMaximumLOD(int32_t lod)
{
    // An unchanged limit skips the selection, so a change of the global limit is not picked up by
    // setting the same value again.
    if (std::exchange(m_MaximumLOD, lod) != lod)
        SelectActiveSubShader();
}

std::string IntShader::GetTag(std::string_view key, bool firstSubShaderOnly, std::string_view defaultValue) const
{
    for (const auto& subShader : m_SubShaders) {
        if (const std::string* value = FindTag(subShader->GetTags(), key))
            return *value;
        if (firstSubShaderOnly)
            break;
    }
    return std::string(defaultValue);
}

bool ApplyShaderPass(IntShader& shader, Pass& pass)
{
    SetCurrentShader(&shader);
    // The shader is made current before the callback, because the comparison below relies on the
    // destructor having cleared that pointer. The pass is touched only after the comparison
    // succeeds.
    RunPassEndCallback();
    // That may have run a script, and the script may have destroyed the shader.
    return GetCurrentShader() == &shader && pass.Apply();
}

bool ApplyShaderPass(IntShader& shader, int32_t subShaderIndex, int32_t passIndex)
{
    if (subShaderIndex < 0 || subShaderIndex >= shader.GetSubShaderCount())
        return false;
    const SubShader& subShader = shader.GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return false;
    return ApplyShaderPass(shader, subShader.GetPass(passIndex));
}

int32_t GetGlobalMaximumLOD()
{
    return gGlobalMaximumLOD;
}

void SetGlobalMaximumLOD(int32_t lod)
{
    gGlobalMaximumLOD = lod;
}

void SetShaderFinder(ShaderFinder finder)
{
    gShaderFinder = finder;
}

FoundShader FindShaderByName(std::string_view name)
{
    return gShaderFinder ? gShaderFinder(name) : FoundShader{};
}

} // namespace Vorna::ShadeLang
