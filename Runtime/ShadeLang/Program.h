#pragma once

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"

#include <string>

namespace Vorna::ShadeLang {

/// The kinds of shadow for which a program has variants.
enum class ShadowKeywordMask : uint32_t { None = 0, Native = 1, Screen = 2, Cube = 4 };

} // namespace Vorna::ShadeLang

template <> inline constexpr bool Vorna::kIsFlagEnum<Vorna::ShadeLang::ShadowKeywordMask> = true;

namespace Vorna::ShadeLang {

/// One variant of a program: compiled for one combination of keywords.
class SubProgram {
public:
    void AddKeywords(std::span<const std::string> names);
    /// Whether the device made a program of the text, be it one that cannot run.
    bool CreateGpuProgram(std::string_view text);
    void BindChannel(VertexChannel channel, VertexTarget target) { m_Channels.Bind(channel, target); }

    GpuProgramParameters& GetParameters() { return m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    std::span<const ShaderKeyword> GetKeywords() const { return m_Keywords; }
    /// Never null in a variant that a Program has accepted.
    const GpuProgram* GetGpuProgram() const { return m_GpuProgram.get(); }

    void ApplyParameters() const { m_GpuProgram->ApplyGpuProgram(m_Parameters); }

private:
    std::shared_ptr<GpuProgram> m_GpuProgram;
    GpuProgramParameters m_Parameters;
    std::vector<ShaderKeyword> m_Keywords;
    ChannelAssigns m_Channels;
};

/// A program of shader text with those of its variants that run on this device. The passes that use it share it,
/// also across shaders. Main thread only.
class Program {
public:
    /// A variant that cannot run is dropped, but its kind is remembered as wanted.
    void AddSubProgram(SubProgram variant);

    /// Whether every kind that the text offered has a variant that runs.
    bool IsSupported() const { return m_SupportedKinds != GpuProgramKind::None && m_SupportedKinds == m_SeenKinds; }
    GpuProgramKind GetSupportedKinds() const { return m_SupportedKinds; }
    ShadowKeywordMask GetShadowKeywordMask() const;

    /// The first variant with the most keywords enabled. `kind` is Vertex or Fragment; null when none serves it.
    const SubProgram* SelectSubProgram(GpuProgramKind kind) const
    {
        Selection& last = kind == GpuProgramKind::Vertex ? m_VertexSelection : m_FragmentSelection;
        if (!last.variant || last.keywords != ShaderKeywords::GetEnabledMask())
            last = {ShaderKeywords::GetEnabledMask(), FindBestVariant(kind)};
        return last.variant;
    }

    /// Adds the inputs of every variant that processes vertices.
    void MergeChannels(ChannelAssigns& target) const;
    /// Where vertices are left to the fixed function, adds what it needs for the textures that the variants sample.
    void AddFragmentTextureChannels(ChannelAssigns& target) const;

private:
    using Variants = std::vector<std::unique_ptr<const SubProgram>>;

    struct Selection {
        uint64_t keywords = 0;
        const SubProgram* variant = nullptr;
    };

    const SubProgram* FindBestVariant(GpuProgramKind kind) const;

    mutable Selection m_VertexSelection;
    mutable Selection m_FragmentSelection;
    Variants m_CombinedVariants;
    Variants m_VertexVariants;
    Variants m_FragmentVariants;
    GpuProgramKind m_SupportedKinds = GpuProgramKind::None;
    GpuProgramKind m_SeenKinds = GpuProgramKind::None;
};

} // namespace Vorna::ShadeLang
