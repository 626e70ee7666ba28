/*
 * Adds built-in properties to a sheet and remembers their positions, and looks up textures in the
 * global sheet.
 */
#include "Runtime/ShadeLang/GlobalProperties.h"

namespace Vorna::ShadeLang {

void BuiltinPropertySheet::RegisterBuiltinVector(BuiltinVector slot)
{
    m_VectorSlots[ToUnderlying(slot)] = m_Vectors.Add(GetBuiltinName(slot), {1.0f, 0.0f, 0.0f, 0.0f});
    NoteValueChange();
}

void BuiltinPropertySheet::RegisterBuiltinMatrix(BuiltinMatrix slot)
{
    m_MatrixSlots[ToUnderlying(slot)] = m_Matrices.Add(GetBuiltinName(slot), Matrix4x4f::kIdentity);
}

void BuiltinPropertySheet::Clear()
{
    // The remembered positions point into the emptied lists, so they must go too; the next access
    // registers the slot anew.
    PropertySheet::Clear();
    m_VectorSlots = {};
    m_MatrixSlots = {};
}

TexEnv* FindGlobalTexEnv(FastPropertyName name)
{
    const PropertySheet* sheet = GetGlobalProperties();
    // The global sheet is null outside the library's lifetime.
    return sheet ? sheet->FindTexEnv(name) : nullptr;
}

TextureID GetGlobalTextureID(FastPropertyName name)
{
    const TexEnv* env = FindGlobalTexEnv(name);
    return env ? env->GetTextureID() : TextureID::None;
}

} // namespace Vorna::ShadeLang
