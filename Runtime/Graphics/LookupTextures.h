#pragma once

// The tables of lighting, as generated textures that clamp.

namespace Vorna {

class Texture;

/// Each texel holds the unit direction towards it.
Texture* CreateNormalizationCubemap();

/// The base along x, raised to an exponent that grows along y.
Texture* CreateSpecularFalloff();
/// Opaque in the middle, and clear at the sides.
Texture* CreateLinearFalloff();
Texture* CreateRadialFalloff();
/// Both are clear in their first column.
Texture* CreateAttenuationRamp();
Texture* CreateAttenuationStep();
/// The brightness around a point light in the middle, whose range reaches the sides.
Texture* CreateAttenuationVolume(bool highPrecision);

} // namespace Vorna
