#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Math/Matrix4x4.h"

#include <span>

namespace Vorna {

namespace ShadeLang {
class PropertySheet;
}

/// A few property values that go with one draw of a mesh. A plain value of fixed size: each draw takes a copy.
class MaterialPropertyBlock {
public:
    /// In bytes. A float takes 12, a vector 24 and a matrix 72.
    static constexpr size_t kCapacity = 144;

    /// False when there is no room, and then nothing changes. A colour is a vector.
    bool AddFloat(FastPropertyName name, float value);
    bool AddVector(FastPropertyName name, const Vector4f& value);
    bool AddMatrix(FastPropertyName name, const Matrix4x4f& value);
    /// Whole entries: the name's index, the kind (0 float, 1 vector, 2 matrix), each 32 bits, then the value.
    bool AddData(std::span<const std::byte> entries);

    void Clear() { m_Used = 0; }
    bool IsEmpty() const { return m_Used == 0; }

    /// Sets the values in order, up to an entry that is of no known kind or cut short.
    void ApplyToSheet(ShadeLang::PropertySheet& sheet) const;

private:
    std::array<std::byte, kCapacity> m_Data{};
    size_t m_Used = 0;
};

} // namespace Vorna
