/*
 * Sorts the variants of a program by the stages they serve and picks among them by the enabled
 * keywords. `AddSubProgram` fills a combined, a vertex and a fragment list, and tracks which kinds
 * were offered and which can run. The other methods walk the lists that matter for their stage.
 * Variants are held by pointer, so a selected one keeps its address when its list grows.
 */
#include "Runtime/ShadeLang/Program.h"

#include "Runtime/ShadeLang/TextureBindings.h"

#include <algorithm>

namespace Vorna::ShadeLang {

namespace {

ShadowKeywordMask ToShadowMask(ShaderKeyword keyword)
{
    switch (keyword) {
    case ShaderKeyword::ShadowsNative: return ShadowKeywordMask::Native;
    case ShaderKeyword::ShadowsScreen: return ShadowKeywordMask::Screen;
    case ShaderKeyword::ShadowsCube: return ShadowKeywordMask::Cube;
    default: return ShadowKeywordMask::None;
    }
}

} // namespace

void SubProgram::AddKeywords(std::span<const std::string> names)
{
    for (const std::string& name : names)
        m_Keywords.push_back(ShaderKeywords::GetKeywordIndex(name));
}

bool SubProgram::CreateGpuProgram(std::string_view text)
{
    // The qualifier is needed because this method hides the free function of the same name.
    m_GpuProgram = Vorna::CreateGpuProgram(text, m_Parameters, m_Channels);
    return m_GpuProgram != nullptr;
}

void Program::AddSubProgram(SubProgram variant)
{
    const GpuProgram* program = variant.GetGpuProgram();
    const GpuProgramKind kind = program ? program->GetKind() : GpuProgramKind::None;
    // Recorded before the variant can be dropped. If a vertex variant runs but the only fragment
    // variant does not, the seen kinds include Fragment and the supported ones do not, so
    // `IsSupported` gives false.
    m_SeenKinds |= kind;
    if (kind == GpuProgramKind::None || !program->IsSupported())
        return;

    m_SupportedKinds |= kind;
    Variants& variants = kind == GpuProgramKind::Both     ? m_CombinedVariants
                         : kind == GpuProgramKind::Vertex ? m_VertexVariants
                                                          : m_FragmentVariants;
    variants.push_back(std::make_unique<SubProgram>(std::move(variant)));
}

ShadowKeywordMask Program::GetShadowKeywordMask() const
{
    // Only variants with a fragment stage are asked. Screen and Cube without Native come out as
    // Cube alone, while Native and Screen stay together.
    ShadowKeywordMask mask = ShadowKeywordMask::None;
    for (const Variants* variants : {&m_CombinedVariants, &m_FragmentVariants}) {
        for (const auto& variant : *variants) {
            for (const ShaderKeyword keyword : variant->GetKeywords())
                mask |= ToShadowMask(keyword);
        }
    }
    // Screen-space shadows count only beside native ones.
    return HasAny(mask, ShadowKeywordMask::Native) ? mask : mask & ShadowKeywordMask::Cube;
}

const SubProgram* Program::FindBestVariant(GpuProgramKind kind) const
{
    const Variants& ofKind = kind == GpuProgramKind::Vertex ? m_VertexVariants : m_FragmentVariants;
    const SubProgram* best = nullptr;
    // Starting below zero lets a variant with no enabled keyword win over null. The comparison is
    // strict, so the first of equals stays: a combined variant with one enabled keyword beats a
    // vertex variant with one, but loses to a vertex variant with two.
    ptrdiff_t bestScore = -1;
    for (const Variants* variants : {&m_CombinedVariants, &ofKind}) {
        for (const auto& variant : *variants) {
            const ptrdiff_t score = std::ranges::count_if(variant->GetKeywords(), ShaderKeywords::IsEnabled);
            if (score > bestScore) {
                best = variant.get();
                bestScore = score;
            }
        }
    }
    return best;
}

void Program::MergeChannels(ChannelAssigns& target) const
{
    // Takes the inputs of all variants together, because the keywords decide only when the pass is
    // applied which of them runs.
    for (const Variants* variants : {&m_CombinedVariants, &m_VertexVariants}) {
        for (const auto& variant : *variants)
            target.MergeFrom(variant->GetChannels());
    }
}

void Program::AddFragmentTextureChannels(ChannelAssigns& target) const
{
    if (HasAny(m_SupportedKinds, GpuProgramKind::Vertex))
        return;
    // Units count from 0 again for each variant, since a texture's place in its own variant's list
    // is its unit.
    for (const auto& variant : m_FragmentVariants) {
        for (int32_t unit = 0; const TextureParameter& texture : variant->GetParameters().textures)
            BindTextureCoordinateSource(target, unit++, texture.name);
    }
}

} // namespace Vorna::ShadeLang
