#pragma once

#include "Runtime/Shaders/Material.h"

namespace Vorna {

/// A material of the engine's own, which is made from its shader's text when it is first needed.
class HiddenMaterial {
public:
    constexpr explicit HiddenMaterial(std::string_view shaderText) : m_ShaderText(shaderText) {}

    Material& Get()
    {
        if (!m_Material.GetIfLoaded())
            m_Material = Material::CreateMaterialFromSource(m_ShaderText, HideFlags::HideAndDontSave);
        return *m_Material;
    }

private:
    std::string_view m_ShaderText;
    PPtr<Material> m_Material;
};

} // namespace Vorna
