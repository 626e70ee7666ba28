/*
 * Publishes the Shader class and the TexGenMode enum to scripts. Members fall into two kinds:
 * those that act on one shader object, and static ones that act on state shared by all rendering,
 * namely the keywords and the global property sheet. Property names arrive as text and become
 * FastPropertyName through the marshaller before a function here runs, so the adapters deal only
 * with typed values and forward them to the sheet.
 */
#include "Runtime/Export/Frame/CheckRange.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Export/ShaderMarshal.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ShadeLang/GlobalProperties.h"
#include "Runtime/ShadeLang/ShaderKeywords.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace Vorna {
namespace {

using ShadeLang::PropertySheet;

PropertySheet& GetGlobalSheet()
{
    // The sheet is fetched anew for each call and dereferenced at once, so it must exist before a
    // script sets a global property.
    return *ShadeLang::GetGlobalProperties();
}

void EnableKeyword(std::string_view keyword)
{
    // Keywords are switched by index, so the text is resolved first; DisableKeyword resolves it
    // the same way and thus reaches the same keyword.
    ShaderKeywords::Enable(ShaderKeywords::GetKeywordIndex(keyword));
}

void DisableKeyword(std::string_view keyword)
{
    ShaderKeywords::Disable(ShaderKeywords::GetKeywordIndex(keyword));
}

void SetGlobalColor(FastPropertyName name, const ColorRGBA& color)
{
    // The sheet takes a color as a plain four-component vector.
    GetGlobalSheet().SetVector(name, color.ToVector4());
}

void SetGlobalMatrix(FastPropertyName name, const Matrix4x4f& matrix)
{
    GetGlobalSheet().SetMatrix(name, matrix);
}

void SetGlobalTexture(FastPropertyName name, Texture& texture)
{
    // The reference guarantees a non-null address, so this function cannot be used to clear a
    // texture.
    GetGlobalSheet().SetTexture(name, &texture);
}

void SetGlobalTexGenMode(FastPropertyName name, TexGenMode mode)
{
    // A script enum can carry any integer, so the mode is checked before the sheet's entry is
    // touched. The check names the two ends of the enum: a mode added beyond CubeNormal would be
    // rejected until the range is widened.
    CheckRange(mode, TexGenMode::None, TexGenMode::CubeNormal, "TexGenMode");
    GetGlobalSheet().GetTexEnvEntry(name).SetTexGen(mode);
}

void SetGlobalTextureMatrixName(FastPropertyName name, FastPropertyName matrixName)
{
    GetGlobalSheet().GetTexEnvEntry(name).SetMatrixName(matrixName);
}

void BindShader(ScriptApi& api)
{
    api.Enum<TexGenMode>("TexGenMode")
        .Values({
            {"None", TexGenMode::None},
            {"SphereMap", TexGenMode::SphereMap},
            {"ObjectLinear", TexGenMode::ObjectLinear},
            {"EyeLinear", TexGenMode::EyeLinear},
            {"CubeReflect", TexGenMode::CubeReflect},
            {"CubeNormal", TexGenMode::CubeNormal},
        });

    // PropertyToID gives the index of the same FastPropertyName that the setters take. renderQueue
    // has no setter, since it is read from the parsed shader.
    api.Class("sealed class Shader : Object")
        .Members({
            Through<&GetScriptMapper>::Method<&ScriptMapper::FindShader>("Find(name)"),
            StaticMethod<&Shader::ClearAll>("ClearAll()"),
            StaticMethod<&EnableKeyword>("EnableKeyword(keyword)"),
            StaticMethod<&DisableKeyword>("DisableKeyword(keyword)"),
            StaticMethod<[](FastPropertyName name) { return name.GetIndex(); }>("PropertyToID(name)"),

            Property<&Shader::IsSupported>("isSupported"),
            Property<[](Shader& self) { return self.GetParsedShader().GetRenderQueue(); }>("renderQueue"),
            Property<&Shader::GetMaximumLOD, &Shader::SetMaximumLOD>("maximumLOD"),
            StaticProperty<&Shader::GetGlobalMaximumLOD, &Shader::SetGlobalMaximumLOD>("globalMaximumLOD"),

            Through<&GetGlobalSheet>::Method<&PropertySheet::SetFloat>("SetGlobalFloat(name, value)"),
            StaticMethod<&SetGlobalColor>("SetGlobalColor(name, color)"),
            StaticMethod<&SetGlobalMatrix>("SetGlobalMatrix(name, matrix)"),
            StaticMethod<&SetGlobalTexture>("SetGlobalTexture(name, texture)"),
            StaticMethod<&SetGlobalTexGenMode>("SetGlobalTexGenMode(name, mode)"),
            StaticMethod<&SetGlobalTextureMatrixName>("SetGlobalTextureMatrixName(name, matrixName)"),

            Method<&Shader::GetStaticFloat>("GetStaticFloat(name)"),
            Method<&Shader::SetStaticFloat>("SetStaticFloat(name, value)"),
            Method<&Shader::GetStaticColor>("GetStaticColor(name)"),
            Method<&Shader::SetStaticColor>("SetStaticColor(name, color)"),
            Method<&Shader::GetStaticTexture>("GetStaticTexture(name)"),
            Method<&Shader::SetStaticTexture>("SetStaticTexture(name, texture)"),
        });
}

const BindingGroup kGroup(BindShader);

} // namespace
} // namespace Vorna
