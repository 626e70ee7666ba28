#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Vorna {

struct GlslError {
    std::string message;
    int32_t line = -1;

    bool operator==(const GlslError&) const = default;
};

/// The errors in a driver's log of compiling or linking, worded for the shader's author. There is at least one if the
/// driver says that the step `failed`, whatever form its log has.
std::vector<GlslError> ParseGlslInfoLog(std::string_view log, bool failed);

} // namespace Vorna
