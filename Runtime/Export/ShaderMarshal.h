#pragma once

#include "Runtime/Export/Frame/Marshal.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/ShadeLang/MaterialPropertyBlock.h"

// How the names and values of shader properties come from scripts.

namespace Vorna {

/// Scripts give the text.
template <> struct Marshal<FastPropertyName> : Detail::MarshalAsReference<&kScriptString, MonoString*> {
    static FastPropertyName FromScript(MonoString* wire);
};

/// What a script's MaterialPropertyBlock owns. It has no other owner, since each draw takes a copy of the base.
struct ScriptPropertyBlock : MaterialPropertyBlock {
    ScriptPropertyBlock() = default;
    ScriptPropertyBlock(const ScriptPropertyBlock&) = delete;
};

} // namespace Vorna
