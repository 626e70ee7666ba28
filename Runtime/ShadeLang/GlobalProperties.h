#pragma once

#include "Runtime/GfxDevice/BuiltinProperties.h"
#include "Runtime/Math/Lanes.h"
#include "Runtime/ShadeLang/PropertySheet.h"

#include <optional>

namespace Vorna::ShadeLang {

/// A sheet that knows where its built-in properties lie, so that the renderer writes them without a search.
class BuiltinPropertySheet final : public PropertySheet {
public:
    /// Adds the property as (1, 0, 0, 0), or as the identity, unless the sheet has it.
    void RegisterBuiltinVector(BuiltinVector slot);
    void RegisterBuiltinMatrix(BuiltinMatrix slot);

    /// The value in place, until a name is added to the sheet. A slot that is not registered yet will be. Built-in
    /// vectors change for every object, so they leave the value stamp as it is.
    Vector4f& GetBuiltinVector(BuiltinVector slot)
    {
        const Position& position = m_VectorSlots[ToUnderlying(slot)];
        if (!position)
            RegisterBuiltinVector(slot);
        return m_Vectors.GetAt(*position);
    }

    Matrix4x4f& GetBuiltinMatrix(BuiltinMatrix slot)
    {
        const Position& position = m_MatrixSlots[ToUnderlying(slot)];
        if (!position)
            RegisterBuiltinMatrix(slot);
        return m_Matrices.GetAt(*position);
    }

    void SetBuiltinVector(BuiltinVector slot, Vector4f value) { GetBuiltinVector(slot) = value; }
    /// The same from four lanes, which go to the sheet in one store.
    void SetBuiltinLanes(BuiltinVector slot, Lanes value) { StoreLanes(&GetBuiltinVector(slot).x, value); }
    /// `value` must not lie in this sheet: registering the slot may move the matrices.
    void SetBuiltinMatrix(BuiltinMatrix slot, const Matrix4x4f& value) { GetBuiltinMatrix(slot) = value; }

    void Clear() override;

private:
    using Position = std::optional<size_t>;

    std::array<Position, kBuiltinVectorCount> m_VectorSlots;
    std::array<Position, kBuiltinMatrixCount> m_MatrixSlots;
};

/// A name that the material lacks is looked for in the light's sheet, then in the global one.
enum class PropertyLevel : int32_t { Global = 0, Light = 1 };

namespace Detail {
inline constinit std::array<BuiltinPropertySheet*, 2> gPropertyLevels{};
}

/// The global level is there from InitShadeLang to CleanupShadeLang; the light's may be null at any time.
inline BuiltinPropertySheet* GetGlobalProperties(PropertyLevel level = PropertyLevel::Global)
{
    return Detail::gPropertyLevels[ToUnderlying(level)];
}

/// The sheet is borrowed.
inline void SetGlobalProperties(PropertyLevel level, BuiltinPropertySheet* sheet)
{
    Detail::gPropertyLevels[ToUnderlying(level)] = sheet;
}

/// Null when the global level lacks the name.
TexEnv* FindGlobalTexEnv(FastPropertyName name);
/// None when the global level lacks the name.
TextureID GetGlobalTextureID(FastPropertyName name);

} // namespace Vorna::ShadeLang
