#pragma once

#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/PropertyDeclaration.h"
#include "Runtime/ShadeLang/SubShader.h"

namespace Vorna::ShadeLang {

/// How a texture property is sampled; None and None for a name that no sheet has.
struct TexEnvInfo {
    TextureDimension dimension = TextureDimension::None;
    TexGenMode texGen = TexGenMode::None;
};

/// A parsed shader: its properties, and its subshaders with the best first. The parser fills it and calls PostParse;
/// if a subshader is left, the owner calls SelectActiveSubShader. It must be gone before the device is. Main thread
/// only.
class IntShader {
public:
    static constexpr int32_t kUseGlobalLOD = -1;

    IntShader() = default;
    ~IntShader();
    IntShader(const IntShader&) = delete;
    IntShader& operator=(const IntShader&) = delete;

    // Building.

    /// The name in the shader's text, for messages.
    const std::string& GetName() const { return m_Name; }
    void SetName(std::string_view name) { m_Name = name; }
    /// Empty for none.
    const std::string& GetFallbackName() const { return m_FallbackName; }
    void SetFallbackName(std::string_view name) { m_FallbackName = name; }
    /// Whether the text accepts that no subshader may run.
    bool IsFallbackOff() const { return m_IsFallbackOff; }
    void SetFallbackOff(bool off) { m_IsFallbackOff = off; }
    void AddSubShader(std::unique_ptr<SubShader> subShader) { m_SubShaders.push_back(std::move(subShader)); }
    /// Adds to the declarations so far, and builds both sheets anew.
    void SetPropertyDeclarations(std::span<const PropertyDeclaration> properties,
                                 std::span<const PropertyDeclaration> staticProperties);
    /// Brings in the fallback's subshaders and the used passes, drops the subshaders that cannot run, and works out
    /// the vertex channels. Leaves this the current shader.
    void PostParse();

    // Subshaders.

    const std::vector<std::unique_ptr<SubShader>>& GetSubShaders() const { return m_SubShaders; }
    int32_t GetSubShaderCount() const { return static_cast<int32_t>(m_SubShaders.size()); }
    SubShader& GetSubShader(int32_t index) const { return *m_SubShaders[index]; }
    int32_t GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    SubShader& GetActiveSubShader() const { return GetSubShader(m_ActiveSubShader); }
    /// Takes the first subshader within the level of detail, or else the last, and reads its tags.
    void SelectActiveSubShader();
    int32_t GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int32_t lod);
    /// The value in the first subshader that has the key.
    std::string GetTag(std::string_view key, bool firstSubShaderOnly, std::string_view defaultValue) const;
    const ShaderDependencies& GetDependencies() const { return m_Dependencies; }
    /// In any subshader.
    bool UsesGrabPass() const { return m_UsesGrabPass; }

    // Of the active subshader.

    int32_t GetRenderQueue() const { return m_RenderQueue; }
    bool IgnoresProjectors() const { return m_IgnoresProjectors; }
    bool IsPixelLit() const { return m_IsPixelLit; }
    bool HasScriptPass() const { return m_HasScriptPass; }
    ShadowKeywordMask GetShadowKeywordMask() const { return m_ShadowKeywords; }

    // Properties.

    const PropertyDeclarations& GetPropertyDeclarations() const { return m_Declarations; }
    const PropertyDeclarations& GetStaticPropertyDeclarations() const { return m_StaticDeclarations; }
    /// The declared defaults.
    const PropertySheet& GetProperties() const { return m_Properties; }
    const PropertySheet& GetStaticProperties() const { return m_StaticProperties; }
    const PropertySheet& GetCurrentSheet() const { return *m_CurrentSheet; }
    /// A material lends its sheet before each pass that it applies. Null goes back to the defaults.
    void SetCurrentSheet(const PropertySheet* sheet) { m_CurrentSheet = sheet ? sheet : &m_Properties; }

    // These search the current sheet, the light's, then the global one; without a find they give zero or identity.

    float LookupFloat(FastPropertyName name) const;
    Vector4f LookupVector(FastPropertyName name) const;
    const Matrix4x4f& LookupMatrix(FastPropertyName name) const;
    /// A property of the current sheet that has no texture stands for the global one of its default name.
    TexEnv& LookupTexEnv(FastPropertyName name) const;
    TexEnvInfo LookupTexEnvInfo(FastPropertyName name) const;

private:
    void AppendFallback();
    void DropUnsupportedSubShaders();
    void ReadActiveTags();

    const PropertySheet* m_CurrentSheet = &m_Properties;
    std::vector<std::unique_ptr<SubShader>> m_SubShaders;
    int32_t m_ActiveSubShader = 0;
    int32_t m_MaximumLOD = kUseGlobalLOD;
    int32_t m_RenderQueue = kGeometryQueue;
    ShadowKeywordMask m_ShadowKeywords = ShadowKeywordMask::None;
    bool m_IsFallbackOff = false;
    bool m_UsesGrabPass = false;
    bool m_IgnoresProjectors = false;
    bool m_IsPixelLit = false;
    bool m_HasScriptPass = false;
    PropertySheet m_Properties;
    PropertySheet m_StaticProperties;
    PropertyDeclarations m_Declarations;
    PropertyDeclarations m_StaticDeclarations;
    std::string m_Name;
    std::string m_FallbackName;
    ShaderDependencies m_Dependencies;
};

namespace Detail {
inline IntShader* gCurrentShader = nullptr;
}

/// The shader through which property references are resolved; null when there is none or it is gone.
inline IntShader* GetCurrentShader()
{
    return Detail::gCurrentShader;
}

inline void SetCurrentShader(IntShader* shader)
{
    Detail::gCurrentShader = shader;
}

/// Makes the shader current, ends the pass before, and applies this one of its passes with the current sheet. False
/// when nothing is to be drawn.
bool ApplyShaderPass(IntShader& shader, Pass& pass);
/// Also false for an index out of range.
bool ApplyShaderPass(IntShader& shader, int32_t subShaderIndex, int32_t passIndex);

/// For shaders without a limit of their own. They notice at their next SelectActiveSubShader.
int32_t GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int32_t lod);

struct FoundShader {
    IntShader* shader = nullptr;
    int32_t instanceID = 0; ///< Of the asset, even if it has no parsed shader to give.
};

/// The assets' side of fallbacks and used passes: finds a shader by its name, and parses it if need be.
using ShaderFinder = FoundShader (*)(std::string_view name);
void SetShaderFinder(ShaderFinder finder);
FoundShader FindShaderByName(std::string_view name);

} // namespace Vorna::ShadeLang
