/*
 * Turns a GLSL driver's log into errors with line numbers: one for each line with an error mark
 * or, when a failed step's log has no marks, with the lowercase word; failing that, the whole log
 * becomes one error.
 */
#include "Runtime/GfxDevice/opengl/GlslInfoLog.h"

#include "Runtime/Utilities/Strings.h"

namespace Vorna {

namespace {

constexpr std::string_view kErrorMark = "ERROR:";

/// `place` starts with the source's number and the line's: "0:12" or "0(12)", depending on the driver.
GlslError MakeError(std::string_view text, std::string_view place)
{
    const bool namesLine = place.starts_with("0:") || place.starts_with("0(");
    const int32_t line = namesLine ? StringToInt(place.substr(2)) : 0;
    return {"GLSL: " + std::string(text) + " at line " + IntToString(line), line};
}

} // namespace

std::vector<GlslError> ParseGlslInfoLog(std::string_view log, bool failed)
{
    const bool marksErrors = log.find(kErrorMark) != std::string_view::npos;
    std::vector<GlslError> errors;
    for (const std::string_view line : SplitString(log, '\n')) {
        // The extra 1 skips the space after the mark, so "ERROR: 0:12" leaves "0:12" as the place.
        // The minimum keeps substr from throwing when the mark ends the line.
        if (const size_t mark = line.find(kErrorMark); mark != std::string_view::npos)
            errors.push_back(
                MakeError(line.substr(mark), line.substr(std::min(mark + kErrorMark.size() + 1, line.size()))));
        else if (failed && !marksErrors && line.find("error") != std::string_view::npos)
            errors.push_back(MakeError(line, line));
    }
    if (failed && errors.empty())
        errors.push_back(MakeError(log, log));
    return errors;
}

} // namespace Vorna
