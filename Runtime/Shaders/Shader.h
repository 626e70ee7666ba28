#pragma once

#include "Runtime/Persistence/TextAsset.h"
#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/Shaders/VornaPropertySheet.h"

namespace Vorna {

class Material;

/// Shader text and what it parses into. A text that has errors, or nothing that the device can run, draws as the
/// default shader does. Parsing needs the device; storing a text with `AssignScript` does not. Main thread only.
class Shader final : public TextAsset {
    VORNA_CLASS(Shader, TextAsset)

public:
    ~Shader() override;

    static void InitializeClass();
    static void CleanupClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;
    /// Parses the text at once, and tells whether it is supported.
    bool SetScript(std::string_view text) override;

    /// The declared name, but for a game so old that its shaders go by the names of their assets.
    const std::string& GetName() const override;
    /// The name in the header of the text.
    const std::string& GetScriptClassName() const override { return m_DeclaredName; }

    /// Its own, or else the shared default one. It and its passes are replaced whenever the text is parsed again.
    ShadeLang::IntShader& GetParsedShader() { return m_Parsed ? *m_Parsed : ParseOrGetDefault(); }
    bool IsSupported();
    /// Drops every shader's parse, and with it all programs, then parses them again: for a new graphics context.
    static void ClearAll();

    std::string GetTag(std::string_view tag, bool firstSubShaderOnly, std::string_view defaultValue)
    {
        return GetParsedShader().GetTag(tag, firstSubShaderOnly, defaultValue);
    }
    /// The case of the value matters. -1 when no subshader has it.
    int32_t FindSubShaderWithTagValue(std::string_view tag, std::string_view value);
    /// The channels of a mesh that the subshader's passes read.
    ChannelMask GetPassChannelMask(int32_t subShaderIndex)
    {
        return GetParsedShader().GetSubShader(subShaderIndex).GetChannels().GetChannelMask();
    }

    // These set the device up for a pass with the values of the sheet, or with the shader's defaults for null. False
    // when nothing is to be drawn, or there is no such pass.
    bool SetPass(int32_t subShaderIndex, int32_t passIndex, const ShadeLang::PropertySheet* sheet);
    bool SetShadowCasterPass(const ShadeLang::PropertySheet* sheet);
    bool SetShadowCollectorPass(const ShadeLang::PropertySheet* sheet);

    /// The first of its kind in any subshader; null without one.
    const ShadeLang::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    const ShadeLang::Pass* GetShadowCollectorPass() const { return m_ShadowCollectorPass; }

    /// Whose pass was set last; null when that shader is gone.
    static Shader* GetCurrentShader() { return s_CurrentShader; }
    static int32_t GetCurrentSubShaderIndex() { return s_CurrentSubShaderIndex; }

    // The level of detail chooses the active subshader, and so the render queue of the materials.
    /// -1 while the shader follows the global limit.
    int32_t GetMaximumLOD() const { return m_MaximumLOD; }
    void SetMaximumLOD(int32_t lod);
    static int32_t GetGlobalMaximumLOD() { return ShadeLang::GetGlobalMaximumLOD(); }
    static void SetGlobalMaximumLOD(int32_t lod);

    // A static property is set in all the materials that use the shader now, and saved if the text declares it.
    void SetStaticFloat(FastPropertyName name, float value);
    void SetStaticColor(FastPropertyName name, const ColorRGBA& color);
    void SetStaticTexture(FastPropertyName name, Texture* texture);
    /// These two give what the text declares.
    float GetStaticFloat(FastPropertyName name);
    ColorRGBA GetStaticColor(FastPropertyName name);
    Texture* GetStaticTexture(FastPropertyName name) const;

    /// What a new material starts with. Values that a file holds win over those of the text.
    VornaPropertySheet& GetDefaultProperties();
    const VornaPropertySheet& GetSavedStaticProperties() const { return m_StaticProperties; }
    std::unique_ptr<ShadeLang::PropertySheet> GetPropertiesCopy();

    /// Gives the material the static properties, and keeps it informed until its node leaves the list.
    void AddUser(Material& material, ListNode<Material>& node);

private:
    enum class ParseState : uint8_t { Pending, Running, Done };

    static ShadeLang::FoundShader FindForParser(std::string_view name);

    void Parse();
    void ParseIfPending();
    ShadeLang::IntShader& ParseOrGetDefault();
    void SetUpParsedShader();
    void DropParsedShader();
    void TransferDependencies(PPtrWalker& walker);
    ShadeLang::IntShader& BeginPass(int32_t subShaderIndex, const ShadeLang::PropertySheet* sheet);
    void UpdateRenderQueueOfUsers();

    static inline Shader* s_CurrentShader = nullptr;
    static inline int32_t s_CurrentSubShaderIndex = 0;

    std::unique_ptr<ShadeLang::IntShader> m_Parsed;
    ShadeLang::Pass* m_ShadowCasterPass = nullptr;
    ShadeLang::Pass* m_ShadowCollectorPass = nullptr;
    ParseState m_ParseState = ParseState::Pending;
    int32_t m_MaximumLOD = ShadeLang::IntShader::kUseGlobalLOD;
    std::string m_DeclaredName;
    VornaPropertySheet m_DefaultProperties;
    VornaPropertySheet m_StaticProperties;
    List<Material> m_Users;
};

/// What a material without a shader draws with. Made at the first request.
Shader* GetDefaultShader();

} // namespace Vorna
