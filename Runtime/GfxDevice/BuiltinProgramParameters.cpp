/*
 * Recognizes the glstate_ names and turns each into a slot by its position in a table. Both
 * lookups share one linear search and cast the index found to the enum, so the order of the names
 * must match the enum values in the header. A name outside the table gives nullopt.
 */
#include "Runtime/GfxDevice/BuiltinProgramParameters.h"

#include <algorithm>
#include <span>

namespace Vorna {

namespace {

// Texture matrices without an enumerator of their own still have slots: glstate_matrix_texture2 is
// at index 7, which is Texture0 + 2.
const std::array<FastPropertyName, kBuiltinMatrixParamCount> kMatrixNames = MakePropertyNames(
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "glstate_matrix_projection",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0", "glstate_matrix_texture0",
    "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3", "glstate_matrix_texture4",
    "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7");

// Grouped by attribute, then by light: the position of light 2 is at index 6, or Light0Position +
// 2.
const std::array<FastPropertyName, kBuiltinVectorParamCount> kVectorNames = MakePropertyNames(
    "glstate_light0_diffuse", "glstate_light1_diffuse", "glstate_light2_diffuse", "glstate_light3_diffuse",
    "glstate_light0_position", "glstate_light1_position", "glstate_light2_position", "glstate_light3_position",
    "glstate_light0_attenuation", "glstate_light1_attenuation", "glstate_light2_attenuation",
    "glstate_light3_attenuation", "glstate_lightmodel_ambient");

template <class Slot> std::optional<Slot> FindSlot(std::span<const FastPropertyName> names, FastPropertyName name)
{
    const auto found = std::ranges::find(names, name);
    if (found == names.end())
        return std::nullopt;
    return static_cast<Slot>(found - names.begin());
}

} // namespace

std::optional<BuiltinMatrixParam> FindBuiltinMatrixParam(FastPropertyName name)
{
    return FindSlot<BuiltinMatrixParam>(kMatrixNames, name);
}

std::optional<BuiltinVectorParam> FindBuiltinVectorParam(FastPropertyName name)
{
    return FindSlot<BuiltinVectorParam>(kVectorNames, name);
}

} // namespace Vorna
