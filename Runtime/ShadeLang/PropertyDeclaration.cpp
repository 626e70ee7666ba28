/*
 * Gathers property declarations into a list with one entry per name and writes their defaults into
 * a sheet. The first declaration of a name stays; a later one is ignored, with a message if the
 * kinds conflict.
 */
#include "Runtime/ShadeLang/PropertyDeclaration.h"

#include "Runtime/ShadeLang/PropertySheet.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Vorna::ShadeLang {

namespace {

// Vector agrees with every kind, so Vector beside Texture passes, while Float beside Range is a
// conflict.
bool AreInConflict(PropertyKind a, PropertyKind b)
{
    return a != b && a != PropertyKind::Vector && b != PropertyKind::Vector;
}

} // namespace

void MergeDeclarations(PropertyDeclarations& declarations, std::span<const PropertyDeclaration> added)
{
    for (const PropertyDeclaration& declaration : added) {
        // The search includes what this call has already appended, so a name repeated within
        // `added` is caught too.
        const auto earlier = std::ranges::find(declarations, declaration.name, &PropertyDeclaration::name);
        if (earlier == declarations.end())
            declarations.push_back(declaration);
        else if (AreInConflict(earlier->kind, declaration.kind))
            PrintToConsole("Global type mismatch on %s\n", declaration.name.GetName().c_str());
    }
}

void BuildPropertySheet(PropertySheet& sheet, std::span<const PropertyDeclaration> declarations)
{
    sheet.Clear();
    for (const PropertyDeclaration& declaration : declarations) {
        switch (declaration.kind) {
        case PropertyKind::Color:
        case PropertyKind::Vector: sheet.SetVector(declaration.name, declaration.vector); break;
        // The limits of a range are not stored in the sheet, and the default is not clamped to
        // them.
        case PropertyKind::Float:
        case PropertyKind::Range: sheet.SetFloat(declaration.name, declaration.number); break;
        case PropertyKind::Texture: sheet.DeclareTexture(declaration.name, declaration.texture); break;
        }
    }
}

} // namespace Vorna::ShadeLang
