#pragma once

#include <memory>
#include <string>

// The work of grab, off-screen and script passes.

namespace Vorna {

namespace ShadeLang {
class PassScript;
}

/// Before shaders with such passes are parsed.
void InitializeSpecialPasses();
/// Forgets the textures that the passes share.
void CleanupSpecialPasses();

using PassScriptFactory = std::shared_ptr<ShadeLang::PassScript> (*)(const std::string& scriptName);
/// Without one, script passes are unsupported.
void SetPassScriptFactory(PassScriptFactory factory);

} // namespace Vorna
