#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Shaders/NameToObjectMap.h"

namespace Vorna {

class Shader;
class TextAsset;

/// Knows the game's shaders by name, for scripts, fallbacks and used passes. Main thread only.
class ScriptMapper : public GlobalGameManager {
    VORNA_CLASS(ScriptMapper, GlobalGameManager)

public:
    template <class Visitor> void Transfer(Visitor& transfer);

    /// Letter case matters. The former name of a built-in shader finds it too. Null when there is none.
    Shader* FindShader(std::string_view name) const;

    /// For shaders made in memory; the player gets its entries from the file.
    void AddShader(PPtr<Shader> shader, std::string_view name);
    /// False when the shader had no name here.
    bool RemoveShader(PPtr<Shader> shader);

private:
    NameToObjectMap<Shader> m_Shaders;
    NameToObjectMap<TextAsset> m_ShaderIncludes;
};

ScriptMapper& GetScriptMapper();

} // namespace Vorna
