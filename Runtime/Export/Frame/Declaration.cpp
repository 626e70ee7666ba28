/*
 * Splits the text of a binding line at its delimiters without copying it. ParseDeclaration takes
 * off the prefix, cuts the head at the parenthesis, then lets FindParameterEnd and ParseParameter
 * consume the list from the left. The result holds views of the caller's text, which has to
 * outlive it.
 */
#include "Runtime/Export/Frame/Declaration.h"

#include <algorithm>

namespace Vorna {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

std::string_view TrimSpaces(std::string_view text)
{
    // For text of nothing but spaces both searches give npos: min turns the first into the size,
    // and npos + 1 wraps to 0 in the second, so the result is empty.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool SkipPrefix(std::string_view& text, std::string_view prefix)
{
    text = TrimSpaces(text);
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

/// A default value may have commas of its own, in parentheses, and the type of an array of several dimensions has
/// them in its brackets.
size_t FindParameterEnd(std::string_view list)
{
    int depth = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        depth += (list[i] == '(' || list[i] == '[') - (list[i] == ')' || list[i] == ']');
        if (list[i] == ',' && depth == 0)
            return i;
    }
    return list.size();
}

Declaration::Parameter ParseParameter(std::string_view text)
{
    const bool isOut = SkipPrefix(text, "out ");
    const size_t equals = text.find('=');
    return {SplitTypeAndName(text.substr(0, equals)), isOut,
            equals == kNotFound ? "" : TrimSpaces(text.substr(equals + 1))};
}

} // namespace

TypeAndName SplitTypeAndName(std::string_view text)
{
    text = TrimSpaces(text);
    // In "Light[] lights" the name starts at 8. Without a space npos + 1 wraps to 0, so "lights"
    // is all name and the type stays empty.
    const size_t nameStart = text.rfind(' ') + 1;
    return {TrimSpaces(text.substr(0, nameStart)), text.substr(nameStart)};
}

Declaration ParseDeclaration(std::string_view text)
{
    const bool saysInternal = SkipPrefix(text, "internal ");
    const size_t open = text.find('(');
    Declaration declaration{SplitTypeAndName(text.substr(0, open))};
    declaration.isInternal = saysInternal || declaration.name.starts_with("Internal_");
    if (open == kNotFound)
        return declaration;

    const size_t close = text.rfind(')');
    for (std::string_view list = TrimSpaces(text.substr(open + 1, close - open - 1)); !list.empty();) {
        const size_t end = FindParameterEnd(list);
        declaration.parameters.push_back(ParseParameter(list.substr(0, end)));
        // The last parameter has no comma after it: end is then the size, and end + 1 would reach
        // past the view.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    if (std::string_view rest = text.substr(close + 1); SkipPrefix(rest, "as "))
        declaration.publicName = rest;
    return declaration;
}

} // namespace Vorna
