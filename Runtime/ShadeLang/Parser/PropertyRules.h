#pragma once

namespace Vorna::ShadeLang {

class IntShader;
class TokenReader;

/// The block after `Properties`, with lines like `_Color ("Main colour", Color) = (1, 1, 1, 1)`.
void ReadPropertiesBlock(TokenReader& reader, IntShader& shader);

} // namespace Vorna::ShadeLang
