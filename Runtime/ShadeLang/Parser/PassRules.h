#pragma once

#include <memory>

namespace Vorna::ShadeLang {

class Pass;
class PassState;
class TokenReader;

/// A pass of any kind, which starts from the inherited state; null when none comes next.
std::shared_ptr<Pass> ReadPass(TokenReader& reader, const PassState& inherited);

} // namespace Vorna::ShadeLang
