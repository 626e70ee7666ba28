#pragma once

#include "Runtime/Math/Vector2.h"

#include <span>

// Covering a whole target with a material whose "_MainTex" is the source; without a source that stays as it is. A null
// destination is the screen. The destination stays active.

namespace Vorna {

class Material;
class RenderTexture;
class Texture;

inline constexpr int32_t kAllPasses = -1;

/// A pass that the material lacks is an error.
void Blit(Texture* source, RenderTexture* destination, Material& material, int32_t pass = kAllPasses);
void BlitCopy(Texture* source, RenderTexture* destination);
/// Texture unit k samples the source k-th offset away, in texels. Offsets beyond the last unit are ignored.
void BlitMultiTap(Texture* source, RenderTexture* destination, Material& material, std::span<const Vector2f> offsets);

/// The unit square, with the current pass and matrices.
void DrawFullScreenQuad(bool flip);

} // namespace Vorna
