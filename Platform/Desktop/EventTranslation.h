#pragma once

union SDL_Event;

namespace Vorna {

/// Posts what one of SDL's events means to the player, which may be nothing.
void PostTranslatedEvent(const SDL_Event& event);

} // namespace Vorna
