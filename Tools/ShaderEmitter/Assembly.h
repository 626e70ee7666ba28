#pragma once

#include "Tools/ShaderEmitter/Listing.h"

namespace Vorna::Emitter {

/// The body of a subprogram block: its bindings, then its quoted text. `option` may be empty.
std::string PrintArbProgram(const Listing& listing, std::string_view option);
std::string PrintDirect3DProgram(const Listing& listing);

} // namespace Vorna::Emitter
