/*
 * Pairs a shader with property values and keeps the runtime sheet in step with both.
 * BuildProperties makes the sheet from the shader's defaults and the saved values, then enters the
 * material among the shader's users, through which later changes to the shader reach it. SetPass
 * hands the sheet to the shader, building it if need be, and records the pass in a global that
 * GetCurrentMaterialAndPass reads. The shader layer borrows the sheet by pointer, so an old one is
 * dropped only through ReplaceRuntimeSheet.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {

using ShadeLang::PropertySheet;

namespace {

// Holds references, not pointers, so that an object destroyed since the pass was set reads back as
// null.
struct LastPass {
    PPtr<Material> material;
    PPtr<Shader> shader;
    int32_t subShaderIndex = 0;
    int32_t passIndex = 0;
};

LastPass gLastPass;
PPtr<Material> gSharedDefaultMaterial;
bool gIsGrabPassUsed = false;

/// The passes are held for the walk, since their scripts may destroy the shader.
void NotifyPasses(Shader& shader, void (ShadeLang::Pass::*notification)())
{
    const ShadeLang::PassList passes = shader.GetParsedShader().GetSubShader(0).GetPasses();
    for (const auto& pass : passes)
        (*pass.*notification)();
}

} // namespace

VORNA_REGISTER_CLASS(Material);

Material::~Material()
{
    // Also takes the sheet back from the current shader, which would otherwise keep a pointer to
    // freed memory.
    ClearRuntimeSheet();
}

template <class Visitor> void Material::Transfer(Visitor& transfer)
{
    transfer.SetVersion(3);
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader", MetaFlags::NeverRemap);
    if (transfer.IsCurrentVersion())
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

void Material::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    // A sheet built before the load holds stale values. The next GetProperties builds another and
    // enters the user list again.
    ClearRuntimeSheet();
    m_WantsVisibilityNotifications = GetShader()->GetParsedShader().HasScriptPass();
}

void Material::Reset()
{
    Super::Reset();
    ClearRuntimeSheet();
    m_SavedProperties = GetShader()->GetDefaultProperties();
    BuildProperties();
}

// Only fills in the fields: the runtime sheet and the place in the shader's user list are left to
// the caller or to the first GetProperties.
Material* Material::CreateWithValues(std::string_view name, PPtr<Shader> shader, const VornaPropertySheet& values,
                                     HideFlags hideFlags)
{
    Material* material = CreateObject<Material>();
    material->SetHideFlags(hideFlags);
    material->SetName(name);
    material->m_Shader = shader;
    material->m_SavedProperties = values;
    return material;
}

Material* Material::CreateMaterial(Shader& shader, HideFlags hideFlags)
{
    // Comes before GetName, because it parses a pending shader and the declared name is known only
    // after that.
    const VornaPropertySheet& defaults = shader.GetDefaultProperties();
    Material* material = CreateWithValues(shader.GetName(), &shader, defaults, hideFlags);
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterialCopy(const Material& source, HideFlags hideFlags)
{
    Material* material = CreateWithValues(source.GetName(), source.m_Shader, source.m_SavedProperties, hideFlags);
    material->BuildProperties();
    return material;
}

// Text that does not parse still gives a material, which then draws with the default parsed
// shader.
Material* Material::CreateMaterialFromSource(std::string_view shaderText, HideFlags hideFlags)
{
    Shader* shader = CreateObject<Shader>();
    shader->SetHideFlags(hideFlags);
    shader->SetScript(shaderText);
    return CreateMaterial(*shader, hideFlags);
}

// Ownership goes by instance id. A shared "Stone" with owner 0, asked for by renderer 42, gives
// "Stone (Instance)" with owner 42. Passed in again, that copy comes back as it is for renderer
// 42, while renderer 43 gets a further copy. With no renderer the owner is 0, so a material that
// nobody owns is returned itself.
Material* Material::GetInstantiatedMaterial(Material* shared, const Object* renderer, bool quiet)
{
    if (!shared)
        shared = GetBuiltinMaterial("Default-Diffuse.mat");
    if (!shared)
        shared = GetSharedDefaultMaterial();

    const int32_t owner = renderer ? renderer->GetInstanceID() : 0;
    if (shared->m_InstanceOwner == owner)
        return shared;
    if (!quiet && !IsWorldPlaying()) {
        LogError("Instantiating material due to calling renderer.material during edit mode. This will leak materials "
                 "into the scene. You most likely want to use renderer.sharedMaterial instead.",
                 renderer);
    }

    Material* instance = CreateWithValues(shared->GetName() + " (Instance)", shared->m_Shader,
                                          shared->m_SavedProperties, HideFlags::None);
    instance->m_InstanceOwner = owner;
    instance->m_RenderQueue = shared->m_RenderQueue;
    instance->m_HasCustomRenderQueue = shared->m_HasCustomRenderQueue;
    instance->m_WantsVisibilityNotifications = shared->m_WantsVisibilityNotifications;
    // The sheet may hold what the saved values lack, such as matrices, so it is copied and not
    // rebuilt.
    if (shared->m_Properties)
        instance->m_Properties = std::make_unique<PropertySheet>(*shared->m_Properties);
    if (Shader* shader = instance->m_Shader)
        shader->AddUser(*instance, instance->m_UserNode);
    return instance;
}

Material* Material::GetSharedDefaultMaterial()
{
    if (!gSharedDefaultMaterial.IsValid())
        gSharedDefaultMaterial = CreateWithValues({}, nullptr, {}, HideFlags::HideAndDontSave);
    return gSharedDefaultMaterial;
}

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader;
    return shader ? shader : GetDefaultShader();
}

void Material::SetShader(Shader* shader)
{
    // Leaves the old shader's list first, or that shader would go on pushing its queue and static
    // values into this material.
    m_UserNode.remove_from_list();
    m_Shader = shader;
    SetDirty();
    if (!shader) {
        FollowRenderQueueOf(*GetDefaultShader());
        return;
    }
    m_SavedProperties.AddMissingFrom(shader->GetDefaultProperties());
    BuildProperties();
    if (UsesGrabPass())
        SetGrabPassUsed(true);
}

// Later steps overwrite earlier ones: with a declared value of 1, a default of 2 and a saved 3,
// the sheet ends up with 3, unless AddUser then lays a static value over it.
void Material::BuildProperties()
{
    Shader& shader = *GetShader();
    FollowRenderQueueOf(shader);

    std::unique_ptr<PropertySheet> sheet = shader.GetPropertiesCopy();
    VornaPropertySheet& defaults = shader.GetDefaultProperties();
    // Both sets are checked before either is applied, to keep textures of the wrong dimension out
    // of the sheet. The error waits until the sheet is in place.
    const bool defaultsWereWrong = defaults.CheckTextureTypes(*sheet);
    const bool savedWereWrong = m_SavedProperties.CheckTextureTypes(*sheet);
    defaults.ApplyTo(*sheet);
    m_SavedProperties.ApplyTo(*sheet);
    ReplaceRuntimeSheet(std::move(sheet));

    // AddUser writes through GetProperties, so the sheet has to be installed by now; without one,
    // this method would be entered again.
    if (m_Shader.IsValid())
        shader.AddUser(*this, m_UserNode);
    if (defaultsWereWrong || savedWereWrong)
        LogError("The material had textures of the wrong type assigned. Texture bindings cleared", this);
}

void Material::CopyPropertiesFrom(Material& source)
{
    // Only building its own sheet gives a loaded material its shader's queue and a place among the shader's users.
    GetProperties();
    ReplaceRuntimeSheet(std::make_unique<PropertySheet>(source.GetProperties()));
}

void Material::ClearRuntimeSheet()
{
    ReplaceRuntimeSheet(nullptr);
    m_UserNode.remove_from_list();
}

void Material::ReplaceRuntimeSheet(std::unique_ptr<PropertySheet> sheet)
{
    // The pass applied last still resolves its references through the sheet that it was lent.
    ShadeLang::IntShader* current = ShadeLang::GetCurrentShader();
    if (current && &current->GetCurrentSheet() == m_Properties.get())
        current->SetCurrentSheet(sheet.get());
    m_Properties = std::move(sheet);
}

void Material::FollowRenderQueueOf(Shader& shader)
{
    if (!m_HasCustomRenderQueue)
        m_RenderQueue = shader.GetParsedShader().GetRenderQueue();
}

// For example, -1 becomes 2147483647 and 3000 stays 3000. FollowRenderQueueOf leaves the queue
// alone from then on.
void Material::SetCustomRenderQueue(int32_t queue)
{
    // A queue has 31 bits, so a negative one comes after all others.
    m_RenderQueue = queue & std::numeric_limits<int32_t>::max();
    m_HasCustomRenderQueue = true;
}

int32_t Material::GetPassCount() const
{
    return GetShader()->GetParsedShader().GetSubShader(0).GetPassCount();
}

std::string Material::GetTag(std::string_view tag, bool firstSubShaderOnly, std::string_view defaultValue) const
{
    Shader* shader = m_Shader;
    return shader ? shader->GetTag(tag, firstSubShaderOnly, defaultValue) : std::string(defaultValue);
}

bool Material::UsesGrabPass() const
{
    Shader* shader = m_Shader;
    return shader && shader->GetParsedShader().UsesGrabPass();
}

bool Material::SetPass(int32_t passIndex)
{
    return SetPassWithShader(passIndex, *GetShader(), 0);
}

bool Material::SetPassWithShader(int32_t passIndex, Shader& shader, int32_t subShaderIndex)
{
    // Recorded before the shader is asked, so the entry names this pass even when the shader then
    // returns false.
    gLastPass = {this, &shader, subShaderIndex, passIndex};
    if (ShadeLang::HasPassEndCallback())
        return SetPassAfterPassEnd(passIndex, shader, subShaderIndex);
    return shader.SetPass(subShaderIndex, passIndex, &GetProperties());
}

// Out of line, so that the usual way through, with no pass to end, saves nothing on the stack.
[[gnu::noinline]] bool Material::SetPassAfterPassEnd(int32_t passIndex, Shader& shader, int32_t subShaderIndex)
{
    // A copy, since passes set by the callback overwrite the global. It is put back once both
    // objects prove to be still there.
    const LastPass pass = gLastPass;
    // Ending the pass before may run a script, which may set passes of its own or destroy either object.
    ShadeLang::RunPassEndCallback();
    // Neither this material nor `shader` may be touched before this test, as both may be gone.
    if (!pass.material.GetIfLoaded() || !pass.shader.GetIfLoaded())
        return false;
    gLastPass = pass;
    return shader.SetPass(subShaderIndex, passIndex, &GetProperties());
}

MaterialPass Material::GetCurrentMaterialAndPass()
{
    return {gLastPass.material.GetIfLoaded(), gLastPass.shader.GetIfLoaded(), gLastPass.subShaderIndex,
            gLastPass.passIndex};
}

void Material::OnBecameVisible()
{
    NotifyPasses(*GetShader(), &ShadeLang::Pass::OnBecameVisible);
}

void Material::OnBecameInvisible()
{
    NotifyPasses(*GetShader(), &ShadeLang::Pass::OnBecameInvisible);
}

Material* GetBuiltinMaterial(std::string_view name)
{
    return GetBuiltinResource<Material>(name);
}

bool IsGrabPassUsed()
{
    return gIsGrabPassUsed;
}

void SetGrabPassUsed(bool used)
{
    gIsGrabPassUsed = used;
}

} // namespace Vorna
