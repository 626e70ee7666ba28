/*
 * Finds the values of shader properties by name, first in the current shader's sheet, then at the
 * light level, then at the global level. `StartPropertyLookup` installs a context that answers
 * through the current shader, or with defaults when there is none. A property view records the
 * searched sheets with their value stamps, so that a caller can later tell whether the lookups
 * would still find the same values.
 */
#include "Runtime/ShadeLang/PropertyLookup.h"

#include "Runtime/ShadeLang/Errors.h"
#include "Runtime/ShadeLang/IntShader.h"
#include "Runtime/ShadeLang/TextureBindings.h"

namespace Vorna::ShadeLang {

namespace {

/// Stands for every texture property that no sheet has.
std::optional<TexEnv> gMissingTexEnv;

/// `Find` is one of the sheet's searches.
template <auto Find> auto FindInLevels(FastPropertyName name)
{
    // Either level may be absent. The light level comes first, so its value hides a global one of
    // the same name.
    const PropertySheet* light = GetGlobalProperties(PropertyLevel::Light);
    if (const auto found = light ? (light->*Find)(name) : nullptr)
        return found;
    const PropertySheet* global = GetGlobalProperties(PropertyLevel::Global);
    return global ? (global->*Find)(name) : nullptr;
}

template <auto Find> auto FindInSheetOrLevels(const PropertySheet& sheet, FastPropertyName name)
{
    // Only a null pointer means that the name is missing. A float of 0 in the sheet counts as
    // found and ends the search.
    const auto found = (sheet.*Find)(name);
    return found ? found : FindInLevels<Find>(name);
}

// Asks for the current shader on every call and stores nothing, so it stays valid when the shader
// changes.
class CurrentShaderContext final : public ShaderContext {
    float LookupFloat(FastPropertyName name) override
    {
        const IntShader* shader = GetCurrentShader();
        return shader ? shader->LookupFloat(name) : 0.0f;
    }

    Vector4f LookupVector(FastPropertyName name) override
    {
        const IntShader* shader = GetCurrentShader();
        return shader ? shader->LookupVector(name) : Vector4f();
    }

    const Matrix4x4f& LookupMatrix(FastPropertyName name) override
    {
        const IntShader* shader = GetCurrentShader();
        return shader ? shader->LookupMatrix(name) : Matrix4x4f::kIdentity;
    }

    void ApplyTexture(int32_t unit, const TextureBinding& binding) override
    {
        // Without a shader the unit is left as it is.
        if (GetCurrentShader())
            ResolveTexEnvBinding(binding).ApplyTexture(unit, binding.textureName);
    }

    bool IsTextureBindingUsable(const TextureBinding& binding) override
    {
        const IntShader* shader = GetCurrentShader();
        const TexEnvInfo info = shader ? shader->LookupTexEnvInfo(binding.textureName) : TexEnvInfo();
        return ShadeLang::IsTextureBindingUsable(binding, info.dimension);
    }

    // The qualifier selects the free function; without it the method would call itself.
    void ReportError(std::string_view message, int32_t line) override { ShadeLang::ReportError(message, line); }
};

constinit CurrentShaderContext gContext;

// Must name every sheet that the lookups search. If one were left out, its changes would go
// unnoticed by a property view.
std::array<const PropertySheet*, 3> GetSearchedSheets(const IntShader& shader)
{
    return {&shader.GetCurrentSheet(), GetGlobalProperties(PropertyLevel::Light),
            GetGlobalProperties(PropertyLevel::Global)};
}

uint64_t GetValueStamp(const PropertySheet* sheet)
{
    return sheet ? sheet->GetValueStamp() : 0;
}

} // namespace

float IntShader::LookupFloat(FastPropertyName name) const
{
    const float* found = FindInSheetOrLevels<&PropertySheet::FindFloat>(*m_CurrentSheet, name);
    return found ? *found : 0.0f;
}

Vector4f IntShader::LookupVector(FastPropertyName name) const
{
    const Vector4f* found = FindInSheetOrLevels<&PropertySheet::FindVector>(*m_CurrentSheet, name);
    return found ? *found : Vector4f();
}

const Matrix4x4f& IntShader::LookupMatrix(FastPropertyName name) const
{
    // The result refers to the found matrix and is no copy, so it lasts only as long as the sheet
    // keeps that matrix in place.
    const Matrix4x4f* found = FindInSheetOrLevels<&PropertySheet::FindMatrix>(*m_CurrentSheet, name);
    return found ? *found : Matrix4x4f::kIdentity;
}

TexEnv& IntShader::LookupTexEnv(FastPropertyName name) const
{
    // The shader's own entry wins only if it has a texture. If its instance id is 0, the global
    // texture with the entry's default name stands in, and if there is none, the search goes on at
    // the other levels under the property's own name.
    if (TexEnv* own = m_CurrentSheet->FindTexEnv(name)) {
        if (own->GetTextureInstanceID() != 0)
            return *own;
        if (TexEnv* standIn = FindGlobalTexEnv(own->GetDefaultTextureName()))
            return *standIn;
    }
    if (TexEnv* shared = FindInLevels<&PropertySheet::FindTexEnv>(name))
        return *shared;
    // Made on first need and shared by all missing names, so a change through this reference shows
    // up for each of them.
    return gMissingTexEnv ? *gMissingTexEnv : gMissingTexEnv.emplace();
}

TexEnvInfo IntShader::LookupTexEnvInfo(FastPropertyName name) const
{
    // Unlike `LookupTexEnv`, this takes the shader's own entry even when it has no texture, and
    // does not follow the default texture's name.
    const TexEnv* env = FindInSheetOrLevels<&PropertySheet::FindTexEnv>(*m_CurrentSheet, name);
    return env ? TexEnvInfo{env->GetDimension(), env->GetTexGen()} : TexEnvInfo();
}

std::optional<PropertyView> GetCurrentPropertyView()
{
    // No view means that another context answers the lookups, so nothing can be said about them. A
    // view with a null shader is a valid answer.
    if (&GetShaderContext() != &gContext)
        return std::nullopt;
    PropertyView view;
    view.shader = GetCurrentShader();
    if (!view.shader)
        return view;
    view.sheets = GetSearchedSheets(*view.shader);
    for (size_t i = 0; i < view.sheets.size(); ++i)
        view.stamps[i] = GetValueStamp(view.sheets[i]);
    return view;
}

bool IsCurrentPropertyView(const PropertyView& view)
{
    if (&GetShaderContext() != &gContext || view.shader != GetCurrentShader())
        return false;
    // Without a shader the context returns fixed defaults, so no sheet can make the view out of
    // date.
    if (!view.shader)
        return true;
    // The sheets in the view are only compared by address and never read, as they may be gone by
    // now. Stamps are read from the present sheets alone.
    const std::array<const PropertySheet*, 3> sheets = GetSearchedSheets(*view.shader);
    for (size_t i = 0; i < sheets.size(); ++i) {
        // A level that is missing in both has the stamp 0 in the view.
        if (sheets[i] != view.sheets[i] || (sheets[i] && sheets[i]->GetValueStamp() != view.stamps[i]))
            return false;
    }
    return true;
}

void StartPropertyLookup()
{
    SetShaderContext(&gContext);
}

void StopPropertyLookup()
{
    SetShaderContext(nullptr);
    gMissingTexEnv.reset();
}

} // namespace Vorna::ShadeLang
