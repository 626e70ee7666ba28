/*
 * Logs shader errors and raises one shared flag, which stays up until it is cleared; clear it
 * before the work whose errors you want to detect.
 */
#include "Runtime/ShadeLang/Errors.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna::ShadeLang {

namespace {

bool gErrorsOccurred = false;

} // namespace

void ReportError(std::string_view message, int32_t, ErrorCode, std::source_location where)
{
    LogError(ConcatStrings("ShadeLang error: ", message), nullptr, where);
    gErrorsOccurred = true;
}

void ClearErrorsFlag()
{
    gErrorsOccurred = false;
}

bool HaveErrorsOccurred()
{
    return gErrorsOccurred;
}

} // namespace Vorna::ShadeLang
