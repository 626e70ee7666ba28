/*
 * Keeps the table from names to shaders and answers lookups in it. The table is read from the
 * game's data, while shaders made in memory are added and removed at run time. A lookup that fails
 * is tried once more under the name that replaced the given one.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {
namespace {

// One former name and the name that took its place. Matching is exact, so " Glossy" is found here
// but "Glossy" is not.
struct RenamedShader {
    std::string_view formerName;
    std::string_view name;
};

// A leading blank is part of the name.
constexpr RenamedShader kRenamedShaders[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Diffuse Fast"},
    {" Decal", "Decal"},
};

} // namespace

VORNA_REGISTER_CLASS(ScriptMapper);

template <class Visitor> void ScriptMapper::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
    transfer.Transfer(m_ShaderIncludes, "m_ShaderIncludes");
}

Shader* ScriptMapper::FindShader(std::string_view name) const
{
    // The name as given goes first, so a shader that bears a former name itself wins over the
    // table. Otherwise "Alpha/Glossy" leads to "Transparent/Specular". That result is not looked
    // up in the table again, so an entry must give the final name.
    if (Shader* shader = m_Shaders.Find(name))
        return shader;
    const auto* renamed = std::ranges::find(kRenamedShaders, name, &RenamedShader::formerName);
    return renamed != std::end(kRenamedShaders) ? m_Shaders.Find(renamed->name) : nullptr;
}

void ScriptMapper::AddShader(PPtr<Shader> shader, std::string_view name)
{
    // Entries are keyed by the shader, so adding one again replaces its name.
    m_Shaders.Add(shader, name);
    SetDirty();
}

bool ScriptMapper::RemoveShader(PPtr<Shader> shader)
{
    SetDirty();
    return m_Shaders.Remove(shader);
}

// Gives a reference, so the manager has to exist. Code that may run without one, such as the
// destructor of Shader, asks FindManager and tests for null.
ScriptMapper& GetScriptMapper()
{
    return GetManager<ScriptMapper>();
}

} // namespace Vorna
