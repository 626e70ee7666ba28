#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Color.h"
#include "Runtime/ShadeLang/PropertySheet.h"
#include "Runtime/Utilities/VectorMap.h"

namespace Vorna {

class Texture;

/// A saved texture property. Of its placement, files hold only the scale and the offset.
struct VornaTexEnv {
    static constexpr const char* kTypeName = "VornaTexEnv";
    template <class Visitor> void Transfer(Visitor& transfer);

    PPtr<Texture> texture;
    ShadeLang::TexturePlacement placement;
};

/// The property values of a material or a shader in the form that files hold. Passes read a runtime sheet made from it.
struct VornaPropertySheet {
    static constexpr const char* kTypeName = "VornaPropertySheet";
    template <class Visitor> void Transfer(Visitor& transfer);

    /// These two leave the entries that are there already as they are.
    void AddMissingFrom(const ShadeLang::PropertySheet& sheet);
    void AddMissingFrom(const VornaPropertySheet& other);

    /// Gives the saved values to the properties that the sheet has; adds none.
    void ApplyTo(ShadeLang::PropertySheet& sheet) const;
    /// Clears the textures whose dimension does not suit the sheet's property, and tells whether there were any.
    bool CheckTextureTypes(const ShadeLang::PropertySheet& sheet);
    void RemoveTexturesMissingIn(const ShadeLang::PropertySheet& sheet);

    /// One without a texture when the name is missing.
    VornaTexEnv GetTexEnv(FastPropertyName name) const;

    vector_map<FastPropertyName, VornaTexEnv> m_TexEnvs;
    vector_map<FastPropertyName, float> m_Floats;
    vector_map<FastPropertyName, ColorRGBA> m_Colors;
};

/// An entry of the owner's saved sheet that is about to be changed, which makes the owner dirty; null when missing.
template <class Value>
Value* FindForChange(Object& owner, vector_map<FastPropertyName, Value>& saved, FastPropertyName name)
{
    const auto found = saved.find(name);
    if (found == saved.end())
        return nullptr;
    owner.SetDirty();
    return &found->second;
}

/// What a search in a runtime sheet found, or else zero or the identity.
template <class Value> Value ValueOrNeutral(const Value* found)
{
    return found ? *found : Value();
}

} // namespace Vorna
