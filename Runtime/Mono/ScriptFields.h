#pragma once

#include "Runtime/Mono/MonoTypes.h"

#include <string>

// Which fields of a script's class are stored, and as what.

namespace Vorna {

/// A stored field. For an array or a list, the kind and the class are those of the elements.
struct ScriptField {
    enum class Kind : uint8_t {
        Bool,
        Byte,
        Int,
        Float,
        Double,
        Vector2,
        Vector3,
        Vector4,
        Rect,
        Quaternion,
        Matrix4x4,
        Color,
        LayerMask,
        Enum,
        String,
        Reference, ///< To an engine object.
        Curve,
        Nested, ///< A serializable class of the game, stored in place.
    };

    /// Where a generic list keeps its elements. The offsets count from the start of the list object.
    struct ListStorage {
        MonoClass* listClass = nullptr;
        uint32_t itemsOffset = 0;
        uint32_t countOffset = 0;
    };

    const char* name = nullptr;
    uint32_t offset = 0; ///< From the start of the object.
    Kind kind = Kind::Bool;
    MonoTypeCode underlyingType = MonoTypeCode::Int32; ///< Of an enum.
    bool isSequence = false;
    ListStorage list; ///< Without a class for an array.
    MonoClass* valueClass = nullptr;
    std::string storedTypeName; ///< Of a reference or a nested class.
};

/// Those of the base classes first. They are worked out once for a class, and last until `ForgetScriptFields`. Any
/// attached thread.
std::span<const ScriptField> GetScriptFields(MonoClass* managedClass);

/// For when the classes go away.
void ForgetScriptFields();

} // namespace Vorna
