#pragma once

#include "Runtime/GfxDevice/ShaderContext.h"

#include <cstdint>
#include <source_location>
#include <string_view>

// Errors in shaders. Reporting never stops the caller; the parser asks afterwards whether anything was reported.
// Main thread only.

namespace Vorna::ShadeLang {

enum class ErrorCode : int32_t { General = 0, NoSubShaderCanRun = 6 };

/// Logs the message, every time. The line of the shader text and the code do not show in it.
void ReportError(std::string_view message, int32_t line = kNoLine, ErrorCode code = ErrorCode::General,
                 std::source_location where = std::source_location::current());

void ClearErrorsFlag();
bool HaveErrorsOccurred();

} // namespace Vorna::ShadeLang
