#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Math/Vector4.h"

#include <array>

// Values of a shader that are either written out or name a property, which the ShaderContext resolves at each use.

namespace Vorna::ShadeLang {

class FloatRef {
public:
    constexpr FloatRef() = default;
    constexpr FloatRef(float literal) : m_Literal(literal) {}
    constexpr explicit FloatRef(FastPropertyName property) : m_Property(property) {}

    void SetValue(float literal) { *this = FloatRef(literal); }
    void SetReference(std::string_view property) { *this = FloatRef(FastPropertyName(property)); }

    float Get() const { return m_Property.IsValid() ? Lookup() : m_Literal; }

private:
    float Lookup() const;

    float m_Literal = 0.0f;
    FastPropertyName m_Property;
};

/// One vector property, or else four components that are each resolved by themselves.
struct VectorRef {
    constexpr VectorRef() = default;
    constexpr VectorRef(FloatRef x, FloatRef y, FloatRef z, FloatRef w) : components{x, y, z, w} {}
    constexpr explicit VectorRef(FastPropertyName vectorProperty) : property(vectorProperty) {}

    void SetReference(std::string_view vectorProperty) { property = FastPropertyName(vectorProperty); }
    Vector4f Get() const;

    std::array<FloatRef, 4> components;
    FastPropertyName property;
};

} // namespace Vorna::ShadeLang
