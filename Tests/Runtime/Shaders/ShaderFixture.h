#pragma once

#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Graphics/TextureFixture.h"

namespace Vorna {

inline const FastPropertyName kColor("_Color"), kAmount("_Amount"), kMainTex("_MainTex");

class ShaderFixture : public TextureFixture {
protected:
    ShaderFixture() { GetBuildSettings().SetVersion(kEngineVersion); }

    /// Known by its name, and parsed when it is first needed.
    static Shader& AddShader(const std::string& name, const std::string& body)
    {
        Shader& shader = MakeObject<Shader>();
        shader.AssignScript("Shader \"" + name + "\" {" + body + "}");
        GetScriptMapper().AddShader(&shader, name);
        return shader;
    }

    static Material& MakeMaterial(const std::string& body)
    {
        return *Material::CreateMaterial(AddShader("Test", body));
    }

    /// The constant colour that the pass gives the device.
    std::optional<ColorRGBA> ColorOfPass(Material& material, int32_t pass = 0)
    {
        return material.SetPass(pass) ? std::optional(device->state.constantColor) : std::nullopt;
    }
};

} // namespace Vorna
