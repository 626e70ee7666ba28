#pragma once

#include "Runtime/ShadeLang/TexEnv.h"

#include <span>
#include <string>
#include <vector>

namespace Vorna::ShadeLang {

class PropertySheet;

enum class PropertyKind : int32_t { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4 };

/// One line of a shader's "Properties" block. The kind tells which of the values counts.
struct PropertyDeclaration {
    FastPropertyName name;
    std::string description;
    PropertyKind kind = PropertyKind::Float;
    Vector4f vector;     ///< Color and Vector.
    float number = 0.0f; ///< Float and Range.
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;
    TexEnvDesc texture;
};

using PropertyDeclarations = std::vector<PropertyDeclaration>;

/// Appends those with a new name. A name that comes again as another kind is printed.
void MergeDeclarations(PropertyDeclarations& declarations, std::span<const PropertyDeclaration> added);
/// Makes the sheet hold the declared defaults and nothing else.
void BuildPropertySheet(PropertySheet& sheet, std::span<const PropertyDeclaration> declarations);

} // namespace Vorna::ShadeLang
