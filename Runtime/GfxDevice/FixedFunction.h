#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"

// What lighting and fog are told.

namespace Vorna {

/// Its position and direction are taken through the world matrix that is current when the light is set.
struct VertexLight {
    static constexpr float kNoSpotCone = -1.0f;

    Vector4f position; ///< For a directional light, the way that it shines, with w = 0.
    Vector4f spotDirection;
    ColorRGBA color;
    float range = 0.0f;
    float quadraticAttenuation = 0.0f;
    float spotAngle = kNoSpotCone; ///< The whole cone, in degrees.
    LightType type = LightType::Point;
};

struct LightingMaterial {
    ColorRGBA ambient;
    ColorRGBA diffuse;
    ColorRGBA specular;
    ColorRGBA emission;
    float shininess = 0.0f;

    /// The largest specular exponent fixed-function lighting accepts; a shininess of 1 maps to it.
    static constexpr float kMaxSpecularPower = 128.0f;

    float GetSpecularPower() const
    {
        return (shininess > 1.0f ? 1.0f : shininess > 0.0f ? shininess : 0.0f) * kMaxSpecularPower;
    }
};

struct FogSettings {
    FogMode mode = FogMode::Off;
    float start = 0.0f;
    float end = 1.0f;
    float density = 1.0f;
    ColorRGBA color;
};

struct PolygonOffset {
    float factor = 0.0f;
    float units = 0.0f;

    bool operator==(const PolygonOffset&) const = default;
};

} // namespace Vorna
