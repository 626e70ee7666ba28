#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace Vorna::ShadeLang {

class IntShader;

/// Turns shader text into a finished shader with at least one subshader that runs on the device. Otherwise the result
/// is null, and the reason has been reported; a text with `Fallback Off` may fail to run without a word.
/// `declaredName` gets the name in the text's header, also when the rest fails.
///
/// Needs the device and the running library. Main thread only.
std::unique_ptr<IntShader> ParseShader(std::string_view text, std::string* declaredName = nullptr);

} // namespace Vorna::ShadeLang
