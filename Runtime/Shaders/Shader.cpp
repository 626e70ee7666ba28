/*
 * Turns shader text into a parsed shader and sets the device up with its passes. Parsing happens
 * after a load, or earlier if something needs the result, and m_ParseState guards it: Pending,
 * Running, then Done. Where there is no parsed shader, the default one stands in. Materials enter
 * m_Users through AddUser, and changes of LOD limit or static values are pushed to them from
 * there. The parser reaches other shaders by name through FindForParser, which may parse them in
 * turn.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/ShadeLang/DefaultShader.h"
#include "Runtime/ShadeLang/Parser/ShaderParser.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"

namespace Vorna {

using ShadeLang::IntShader;
using ShadeLang::LightMode;
using ShadeLang::PropertySheet;

namespace {

PPtr<Shader> gDefaultShader;

// Goes through the subshaders in order, and the passes within each, so the earliest match wins.
// The pointer is borrowed and lasts no longer than the parsed shader.
ShadeLang::Pass* FindFirstPass(const IntShader& shader, LightMode mode)
{
    for (const auto& subShader : shader.GetSubShaders()) {
        for (const auto& pass : subShader->GetPasses()) {
            if (HasLightMode(pass->GetTags(), mode))
                return pass.get();
        }
    }
    return nullptr;
}

// Null also when there is no ScriptMapper, so a lookup without one simply finds nothing.
Shader* FindShaderIfMapped(std::string_view name)
{
    const ScriptMapper* mapper = FindManager<ScriptMapper>();
    return mapper ? mapper->FindShader(name) : nullptr;
}

} // namespace

VORNA_REGISTER_CLASS(Shader);

void Shader::InitializeClass()
{
    ShadeLang::SetShaderFinder(FindForParser);
}

void Shader::CleanupClass()
{
    ShadeLang::SetShaderFinder(nullptr);
    ShadeLang::ReleaseBuiltinShaders();
    gDefaultShader = nullptr;
}

Shader::~Shader()
{
    // The static pointer must not outlive the object it points to.
    if (s_CurrentShader == this) {
        s_CurrentShader = nullptr;
        s_CurrentSubShaderIndex = 0;
    }
    // Only a shader made in memory takes its name away. The entry of one from a file stays, since
    // a later lookup can load it again.
    if (ScriptMapper* mapper = FindManager<ScriptMapper>(); mapper && !IsPersistent())
        mapper->RemoveShader(this);
}

template <class Visitor> void Shader::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DefaultProperties, "m_DefaultProperties");
    transfer.Transfer(m_StaticProperties, "m_StaticProperties");
    if constexpr (std::is_same_v<Visitor, PPtrWalker>)
        TransferDependencies(transfer);
}

/// The shaders that the text names are not stored, but must stay loaded along with this one.
void Shader::TransferDependencies(PPtrWalker& walker)
{
    if (!m_Parsed)
        return;
    for (const int32_t instanceID : m_Parsed->GetDependencies()) {
        PPtr<Shader> dependency(instanceID);
        walker.Transfer(dependency, "data", MetaFlags::Hidden);
    }
    // The fallback is known by name alone, so it is looked up at each walk, unlike the
    // dependencies, whose ids are kept.
    if (!m_Parsed->GetFallbackName().empty()) {
        PPtr<Shader> fallback = FindShaderIfMapped(m_Parsed->GetFallbackName());
        walker.Transfer(fallback, "m_Fallback", MetaFlags::Hidden);
    }
}

// A load that is not threaded asks for a new parse even in state Done, as the text may have
// changed.
void Shader::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // What came from the loader thread ahead of this shader may have needed it already.
    if (!HasAny(mode, LoadMode::Threaded) || m_ParseState == ParseState::Pending)
        Parse();
}

bool Shader::SetScript(std::string_view text)
{
    Super::SetScript(text);
    Parse();
    return IsSupported();
}

const std::string& Shader::GetName() const
{
    // Games built before this version go by the object's own name, later ones by the name that
    // Parse read from the text. Without build settings the game counts as a later one.
    static const int32_t kFirstVersionWithDeclaredNames = ParseVersion("2.1a1");
    const BuildSettings* settings = FindManager<BuildSettings>();
    const bool isOldGame = settings && settings->GetVersionNumber() < kFirstVersionWithDeclaredNames;
    return isOldGame ? Super::GetName() : m_DeclaredName;
}

bool Shader::IsSupported()
{
    ParseIfPending();
    return m_Parsed != nullptr;
}

void Shader::Parse()
{
    // Finishing a parse looks other shaders up, which may lead back to this one.
    if (m_ParseState == ParseState::Running)
        return;
    // Needed before the text is parsed, since SetUpParsedShader falls back on the default parsed
    // shader if that fails.
    ShadeLang::InitializeBuiltinShaders();
    DropParsedShader();
    m_ParseState = ParseState::Running;
    m_Parsed = ShadeLang::ParseShader(GetScript(), &m_DeclaredName);
    // Done also when m_Parsed is null, so text that failed is not parsed again at each use.
    m_ParseState = ParseState::Done;
    SetUpParsedShader();
}

void Shader::ParseIfPending()
{
    // A shader without text stays Pending and never gets a parsed shader of its own. The object
    // made by GetDefaultShader relies on this.
    if (m_ParseState == ParseState::Pending && !GetScript().empty())
        Parse();
}

IntShader& Shader::ParseOrGetDefault()
{
    return IsSupported() ? *m_Parsed : ShadeLang::GetDefaultParsedShader();
}

void Shader::SetUpParsedShader()
{
    // The limit is kept outside the parsed shader and has to be handed to each new one. Where the
    // two agree already, only the subshader remains to be chosen.
    if (m_Parsed && m_Parsed->GetMaximumLOD() != m_MaximumLOD)
        m_Parsed->SetMaximumLOD(m_MaximumLOD);
    else if (m_Parsed)
        m_Parsed->SelectActiveSubShader();

    const IntShader& parsed = GetParsedShader();
    // Only adds names, so values that were loaded win over those that the text declares.
    m_DefaultProperties.AddMissingFrom(parsed.GetProperties());
    m_StaticProperties.AddMissingFrom(parsed.GetStaticProperties());
    m_StaticProperties.RemoveTexturesMissingIn(parsed.GetStaticProperties());
    // Cached to spare a search for each shadow pass. DropParsedShader clears both, as they point
    // into the parsed shader.
    m_ShadowCasterPass = FindFirstPass(parsed, LightMode::ShadowCaster);
    m_ShadowCollectorPass = FindFirstPass(parsed, LightMode::ShadowCollector);
}

void Shader::DropParsedShader()
{
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    m_Parsed.reset();
    // The next parse may have fewer subshaders.
    if (s_CurrentShader == this)
        s_CurrentSubShaderIndex = 0;
    // Only Done goes back to Pending. A Running parse keeps its mark, on which the guard in Parse
    // depends.
    if (m_ParseState == ParseState::Done)
        m_ParseState = ParseState::Pending;
}

/// A shader in the midst of its own parse has nothing to give yet, which is what ends a circle of names.
ShadeLang::FoundShader Shader::FindForParser(std::string_view name)
{
    Shader* shader = FindShaderIfMapped(name);
    if (!shader)
        return {};
    // A shader that is Running is left alone, and its m_Parsed is still null. The caller then gets
    // an id without a shader, which UsePass takes as a failure.
    shader->ParseIfPending();
    return {shader->m_Parsed.get(), shader->GetInstanceID()};
}

// Drops all parsed shaders before parsing any, so that none picks up passes of an old one. If A
// uses a pass of B, parsing A parses B too; when B's turn comes it is Done and is skipped. The
// second walk goes by id and passes over objects that are gone by then.
void Shader::ClearAll()
{
    ShadeLang::SetCurrentShader(nullptr);
    ShadeLang::ClearCurrentPass();
    for (Shader* shader : FindObjectsOfType<Shader>())
        shader->DropParsedShader();
    for (const int32_t instanceID : FindAllDerivedObjects(kClassID)) {
        if (Shader* shader = PPtr<Shader>(instanceID).GetIfLoaded())
            shader->ParseIfPending();
    }
}

// Gives the lowest index whose tag equals the value exactly, or -1. A subshader without the tag
// does not match, even for an empty value.
int32_t Shader::FindSubShaderWithTagValue(std::string_view tag, std::string_view value)
{
    const IntShader& parsed = GetParsedShader();
    for (int32_t index = 0; index < parsed.GetSubShaderCount(); ++index) {
        const std::string* found = ShadeLang::FindTag(parsed.GetSubShader(index).GetTags(), tag);
        if (found && *found == value)
            return index;
    }
    return -1;
}

IntShader& Shader::BeginPass(int32_t subShaderIndex, const PropertySheet* sheet)
{
    // Comes before the test of m_Parsed, because it may still run a pending parse. When the
    // default shader stands in, it is given no sheet.
    IntShader& parsed = GetParsedShader();
    parsed.SetCurrentSheet(m_Parsed ? sheet : nullptr);
    s_CurrentShader = this;
    s_CurrentSubShaderIndex = subShaderIndex;
    return parsed;
}

bool Shader::SetPass(int32_t subShaderIndex, int32_t passIndex, const PropertySheet* sheet)
{
    VORNA_PROFILE("Shader.SetPass", Render);
    return ApplyShaderPass(BeginPass(subShaderIndex, sheet), subShaderIndex, passIndex);
}

bool Shader::SetShadowCasterPass(const PropertySheet* sheet)
{
    VORNA_PROFILE("Shader.SetShadowCasterPass", Render);
    // Without such a pass BeginPass is not reached, so the current shader and its sheet stay as
    // they were.
    return m_ShadowCasterPass && ApplyShaderPass(BeginPass(0, sheet), *m_ShadowCasterPass);
}

bool Shader::SetShadowCollectorPass(const PropertySheet* sheet)
{
    VORNA_PROFILE("Shader.SetShadowCollectorPass", Render);
    return m_ShadowCollectorPass && ApplyShaderPass(BeginPass(0, sheet), *m_ShadowCollectorPass);
}

void Shader::SetMaximumLOD(int32_t lod)
{
    // The new limit is stored even when nothing is parsed yet; SetUpParsedShader applies it later.
    // Setting 200 over 200 does nothing.
    if (std::exchange(m_MaximumLOD, lod) == lod || !m_Parsed)
        return;
    m_Parsed->SetMaximumLOD(lod);
    UpdateRenderQueueOfUsers();
}

void Shader::SetGlobalMaximumLOD(int32_t lod)
{
    if (lod == GetGlobalMaximumLOD())
        return;
    ShadeLang::SetGlobalMaximumLOD(lod);
    // Another subshader may become active and bring another render queue, so the users are updated
    // after the choice.
    for (Shader* shader : FindObjectsOfType<Shader>()) {
        if (shader->m_Parsed)
            shader->m_Parsed->SelectActiveSubShader();
        shader->UpdateRenderQueueOfUsers();
    }
}

// Materials with a custom queue keep it, as FollowRenderQueueOf tests for that.
void Shader::UpdateRenderQueueOfUsers()
{
    for (Material& user : m_Users)
        user.FollowRenderQueueOf(*this);
}

// Reaches the runtime sheets of the users at once and leaves their saved values alone. The same
// goes for the two setters below.
void Shader::SetStaticFloat(FastPropertyName name, float value)
{
    if (float* saved = FindForChange(*this, m_StaticProperties.m_Floats, name))
        *saved = value;
    for (Material& user : m_Users)
        user.GetProperties().SetFloat(name, value);
}

void Shader::SetStaticColor(FastPropertyName name, const ColorRGBA& color)
{
    if (ColorRGBA* saved = FindForChange(*this, m_StaticProperties.m_Colors, name))
        *saved = color;
    for (Material& user : m_Users)
        user.GetProperties().SetVector(name, color.ToVector4());
}

void Shader::SetStaticTexture(FastPropertyName name, Texture* texture)
{
    if (VornaTexEnv* saved = FindForChange(*this, m_StaticProperties.m_TexEnvs, name))
        saved->texture = texture;
    for (Material& user : m_Users)
        user.GetProperties().SetTexture(name, texture);
}

float Shader::GetStaticFloat(FastPropertyName name)
{
    return ValueOrNeutral(GetParsedShader().GetStaticProperties().FindFloat(name));
}

ColorRGBA Shader::GetStaticColor(FastPropertyName name)
{
    return ColorRGBA(ValueOrNeutral(GetParsedShader().GetStaticProperties().FindVector(name)));
}

Texture* Shader::GetStaticTexture(FastPropertyName name) const
{
    return m_StaticProperties.GetTexEnv(name).texture;
}

VornaPropertySheet& Shader::GetDefaultProperties()
{
    // The parse adds the defaults that the text declares, so it has to come before anyone reads
    // them.
    ParseIfPending();
    return m_DefaultProperties;
}

// Each caller owns its copy, so a material can change values without touching the shader's.
std::unique_ptr<PropertySheet> Shader::GetPropertiesCopy()
{
    return std::make_unique<PropertySheet>(GetParsedShader().GetProperties());
}

void Shader::AddUser(Material& material, ListNode<Material>& node)
{
    // Overwriting lets a static value win over what the material has set under the same name.
    material.GetProperties().AddProperties(GetParsedShader().GetStaticProperties(), ShadeLang::Overwrite::Yes);
    // The node is a member of the material, which takes itself off the list when it changes shader
    // or is destroyed.
    m_Users.push_front(node);
}

Shader* GetDefaultShader()
{
    if (Shader* shader = gDefaultShader)
        return shader;
    ShadeLang::InitializeBuiltinShaders();
    // Gets no script, so ParseOrGetDefault answers with the default parsed shader for it.
    Shader* shader = CreateObject<Shader>();
    shader->SetHideFlags(HideFlags::HideAndDontSave);
    gDefaultShader = shader;
    return shader;
}

} // namespace Vorna
