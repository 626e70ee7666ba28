#pragma once

#include "Runtime/Mono/MonoTypes.h"

namespace Vorna {

/// Hands each stored field of a script's instance to the visitor, as an engine class would a member of the matching
/// type. Whatever the visitor, it fills in what is null of lists, curves, nested objects and elements of a class, by
/// running their constructors. Any attached thread.
template <class Visitor> void TransferScriptFields(MonoObject& instance, Visitor& transfer);

} // namespace Vorna
