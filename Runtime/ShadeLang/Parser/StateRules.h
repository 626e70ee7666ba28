#pragma once

namespace Vorna::ShadeLang {

class PassState;
class TokenReader;

/// Any number of the commands that categories, subshaders and passes share: `Cull Off`, `Fog { ... }`, `LOD 200`.
void ReadStateCommands(TokenReader& reader, PassState& state);

/// A `Name` or a `Tags` command; false when neither comes next.
bool ReadLabel(TokenReader& reader, PassState& state);

} // namespace Vorna::ShadeLang
