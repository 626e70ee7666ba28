/*
 * Publishes materials and per-draw property blocks to scripts. The three constructors create a
 * material natively and pass it through Kept before the script gets it. Most material members bind
 * straight to Material, with small adapters where the script's view differs: a flag is inverted, a
 * factor clamped or a missing texture answered with zeros. Property blocks are a separate handle
 * type with its own creation and destruction, and take integer name IDs.
 */
#include "Runtime/Application/Levels.h"
#include "Runtime/Camera/PassSetup.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/ShaderMarshal.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

// Material, and the block of values that overrides a material's for one draw.

namespace Vorna {
namespace {

// Returns its argument so that the creators can wrap their result in one expression. The pointer
// is dereferenced unchecked and must not be null.
Material* Kept(Material* material)
{
    KeepAssetAcrossLevelLoad(*material);
    return material;
}

// The shader is created from the same text as the material, so both are registered to be kept.
// Keeping the material alone would leave the shader it depends on unregistered.
Material* CreateWithString(std::string_view shaderText)
{
    Material* material = Material::CreateMaterialFromSource(shaderText);
    KeepAssetAcrossLevelLoad(*material->GetShader());
    return Kept(material);
}

// The shader belongs to the caller, so only the new material is registered.
Material* CreateWithShader(Shader& shader)
{
    return Kept(Material::CreateMaterial(shader));
}

// Copies the source and registers just the copy; the source is taken as const and stays as it was.
Material* CreateWithMaterial(const Material& source)
{
    return Kept(Material::CreateMaterialCopy(source));
}

/// For a texture that the material lacks, scripts get zeros even as the scale.
template <auto kGet> void GetPlacement(const Material& self, FastPropertyName name, Vector2f& result)
{
    // The lookup comes first, so kGet is not called for a name without an entry. One template
    // serves offset, scale and pivot.
    result = self.GetSavedProperties().m_TexEnvs.contains(name) ? (self.*kGet)(name) : Vector2f();
}

std::string GetTag(const Material& self, std::string_view tag, bool searchFallbacks, std::string_view defaultValue)
{
    // The native flag has the opposite sense: a script that passes true for searchFallbacks makes
    // the native argument false.
    return self.GetTag(tag, !searchFallbacks, defaultValue);
}

// Writes the blend into self and leaves the inputs' roles to start and end. The factor is clamped,
// so 1.5 acts as 1 and -0.2 as 0.
void LerpProperties(Material& self, Material& start, Material& end, float t)
{
    self.GetProperties().Lerp(start.GetProperties(), end.GetProperties(), Clamp01(t));
}

// The order matters: a pass that should not be rendered returns false before the ambient setup or
// the material's own SetPass has touched any state. Otherwise the ambient setup runs first, and
// the result is that of Material::SetPass.
bool SetPass(Material& self, int32_t pass)
{
    if (!CheckShouldRenderPass(pass, self))
        return false;
    SetupPassAmbient(pass, self);
    return self.SetPass(pass);
}

void BindMaterial(ScriptApi& api)
{
    api.Class("class Material : Object")
        .Members({
            Constructor<&CreateWithString>("Internal_CreateWithString(shaderText)"),
            Constructor<&CreateWithShader>("Internal_CreateWithShader(shader)"),
            Constructor<&CreateWithMaterial>("Internal_CreateWithMaterial(source)"),
            Property<&Material::GetShader, &Material::SetShader>("shader"),

            Method<&Material::HasProperty>("HasProperty(name)"),
            Method<&Material::GetFloat>("GetFloat(name)"),
            Method<&Material::SetFloat>("SetFloat(name, value)"),
            Method<&Material::GetColor>("GetColor(name)"),
            Method<&Material::SetColor>("SetColor(name, color)"),
            Method<&Material::GetMatrix>("GetMatrix(name)"),
            Method<&Material::SetMatrix>("SetMatrix(name, matrix)"),
            Method<&Material::GetTexture>("GetTexture(name)"),
            Method<&Material::SetTexture>("SetTexture(name, texture)"),
            Method<&Material::SetTextureOffset>("SetTextureOffset(name, offset)"),
            Method<&Material::SetTextureScale>("SetTextureScale(name, scale)"),
            Method<&GetPlacement<&Material::GetTextureOffset>>("Internal_GetTextureOffset(name, out offset)"),
            Method<&GetPlacement<&Material::GetTextureScale>>("Internal_GetTextureScale(name, out scale)"),
            Method<&GetPlacement<&Material::GetTexturePivot>>("Internal_GetTexturePivot(name, out pivot)"),
            Method<&LerpProperties>("Lerp(start, end, t)"),
            Method<&Material::CopyPropertiesFrom>("CopyPropertiesFromMaterial(source)"),

            Method<&GetTag>("GetTag(tag, searchFallbacks, defaultValue = \"\")"),
            Property<&Material::GetRenderQueue, &Material::SetCustomRenderQueue>("renderQueue"),
            Property<&Material::GetPassCount>("passCount"),
            Method<&SetPass>("SetPass(pass)"),
        });
}

/// An entry that finds no room is dropped without a word.
template <class Value, auto kAdd> void AddEntry(ScriptPropertyBlock& self, int32_t nameID, Value value)
{
    (self.*kAdd)(FastPropertyName::FromIndex(nameID), value);
}

// Every Add member leads to AddEntry, which turns the integer ID into a FastPropertyName and calls
// the block's member given as kAdd.
void BindPropertyBlock(ScriptApi& api)
{
    using Block = ScriptPropertyBlock;
    // Shared by AddVector and AddColor, as a color is stored as a vector of four. Being constexpr,
    // it can be a template argument and also be called in a lambda that captures nothing.
    constexpr auto kAddVector = &AddEntry<Vector4f, &Block::AddVector>;
    // InitBlock gives up ownership through a unique_ptr, and DestroyBlock is its counterpart for
    // deleting the block.
    api.Handle<Block>("sealed class MaterialPropertyBlock")
        .Members({
            Constructor<[] { return std::make_unique<Block>(); }>("InitBlock()"),
            Method<&DeleteHandled<Block>>("internal DestroyBlock()"),

            Method<&AddEntry<float, &Block::AddFloat>>("AddFloat(nameID, value)"),
            Method<kAddVector>("AddVector(nameID, value)"),
            Method<[](Block& self, int32_t nameID, ColorRGBA color) { kAddVector(self, nameID, color.ToVector4()); }>(
                "AddColor(nameID, value)"),
            Method<&AddEntry<Matrix4x4f, &Block::AddMatrix>>("AddMatrix(nameID, value)"),
            Method<[](Block& self) { self.Clear(); }>("Clear()"),
        });
}

const BindingGroup kMaterialGroup(BindMaterial);
const BindingGroup kPropertyBlockGroup(BindPropertyBlock);

} // namespace
} // namespace Vorna
