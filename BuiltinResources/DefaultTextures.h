#pragma once

namespace Vorna {

class Texture2D;

/// A disc with a soft rim, in alpha: the shape of a spot light without a cookie.
void PaintSpotCookie(Texture2D& texture);
/// A white puff, which fades in colour and alpha alike so that it suits any blending.
void PaintParticle(Texture2D& texture);
/// The notice that tells how to leave full screen, and the panel behind it.
void PaintExitNotice(Texture2D& texture);
void PaintExitNoticePanel(Texture2D& texture);

} // namespace Vorna
