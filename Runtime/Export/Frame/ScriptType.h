#pragma once

#include "Runtime/BaseClasses/ClassID.h"

#include <string_view>

namespace Vorna {

/// How a value looks from C#. There is one of these for each type, so they compare by address.
struct ScriptType {
    enum class Kind {
        Void,
        Primitive,
        Integer,      ///< 32 bits: an int, or an enum.
        Record,       ///< A struct with the same layout on both sides.
        EngineObject, ///< The wrapper of an object of `classID`.
        Managed,      ///< Any other class.
        Array,        ///< Of `element`.
        Reference,    ///< A ref or out parameter of `element`.
    };

    Kind kind = Kind::Void;
    /// As C# spells it. Empty for an enum, record or handle that no binding group has declared.
    std::string_view name;
    const ScriptType* element = nullptr;
    ClassID classID = ClassID::Undefined;
};

/// For the native types whose script names are given by a binding group.
template <class T, ScriptType::Kind kKind> inline constinit ScriptType gDeclaredType{kKind};

inline constexpr ScriptType kScriptVoid{ScriptType::Kind::Void, "void"};
inline constexpr ScriptType kScriptBool{ScriptType::Kind::Primitive, "bool"};
inline constexpr ScriptType kScriptByte{ScriptType::Kind::Primitive, "byte"};
inline constexpr ScriptType kScriptShort{ScriptType::Kind::Primitive, "short"};
inline constexpr ScriptType kScriptFloat{ScriptType::Kind::Primitive, "float"};
inline constexpr ScriptType kScriptDouble{ScriptType::Kind::Primitive, "double"};
inline constexpr ScriptType kScriptChar{ScriptType::Kind::Primitive, "char"};
inline constexpr ScriptType kScriptIntPtr{ScriptType::Kind::Primitive, "IntPtr"};
inline constexpr ScriptType kScriptInt{ScriptType::Kind::Integer, "int"};
inline constexpr ScriptType kScriptString{ScriptType::Kind::Managed, "string"};
inline constexpr ScriptType kScriptObject{ScriptType::Kind::Managed, "object"};
inline constexpr ScriptType kScriptAnyArray{ScriptType::Kind::Managed, "Array"};
inline constexpr ScriptType kScriptSystemType{ScriptType::Kind::Managed, "Type"};

} // namespace Vorna
