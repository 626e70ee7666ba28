#pragma once

#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <memory>
#include <optional>

namespace Vorna::ShadeLang {

class Program;
class TokenReader;

/// What follows `Program`. The variants for this device are compiled as they are read.
std::shared_ptr<Program> ReadProgram(TokenReader& reader);

struct ChannelBinding {
    VertexChannel channel;
    VertexTarget target;
};

/// `Bind "tangent", attr14`; nothing after a syntax error.
std::optional<ChannelBinding> ReadChannelBinding(TokenReader& reader);

} // namespace Vorna::ShadeLang
