#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"

// GUI clipping without the scissor: every GUI draw multiplies its alpha by a small clip texture, whose coordinates come
// from the vertex positions through "_GUIClipTextureMatrix", so that all outside the clip rectangle is transparent.

namespace Vorna {

class Material;
class Texture;

/// Makes the clip texture and binds it globally as "_GUIClipTexture"; nothing once it exists.
void InitializeGUIClipTexture();
/// Maps the rectangle's corners to the inner texels of the clip texture. A rectangle without area maps every point to
/// the transparent border.
void SetGUIClipRect(const Rectf& rect);
/// The matrix that `SetGUIClipRect` gives the shaders.
Matrix4x4f CalculateGUIClipMatrix(const Rectf& rect);
/// Clipped, tinted with the colour; the borders are in pixels.
void DrawGUITextureClipped(const ColorRGBA& color, const Rectf& screenRect, Texture* texture, float left, float right,
                           float top, float bottom);
/// The projection of the GUI, counting pixels from the top, times the matrix; the world matrix becomes the identity.
void LoadGUIPixelMatrix(float left, float right, float bottom, float top, const Matrix4x4f& matrix);

/// The clipped image material, and the clipped text material whose "_Color" tints the font's alpha.
Material& GetGUIClipImageMaterial();
Material& GetGUIClipTextMaterial();

} // namespace Vorna
