#pragma once

#include "Runtime/GfxDevice/TextureCombiners.h"

#include <vector>

namespace Vorna::ShadeLang {

class TokenReader;

/// Any number of `SetTexture [_Name] { combine texture * primary double, texture }`.
std::vector<TextureCombinerDesc> ReadTextureStages(TokenReader& reader);

} // namespace Vorna::ShadeLang
