/*
 * Compares whole arguments with a table that maps each option name to the flag it sets.
 */
#include "Runtime/Player/CommandLine.h"

#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

constexpr std::pair<std::string_view, bool CommandLine::*> kOptions[] = {
    {"-batchmode", &CommandLine::batchMode},
    {"-force-opengl", &CommandLine::forceOpenGL},
    {"-force-d3d9-ref", &CommandLine::forceD3D9Ref},
    {"-silent-crashes", &CommandLine::silentCrashes},
    {"-nolog", &CommandLine::noLog},
    {"-single-instance", &CommandLine::singleInstance},
};

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments)
{
    CommandLine commandLine;
    for (size_t i = 1; i < arguments.size(); ++i) {
        // The `|=` keeps a flag that an earlier argument set; with plain assignment, `-nolog
        // -batchmode` would end with `noLog` false.
        for (const auto& [name, flag] : kOptions)
            commandLine.*flag |= EqualsIgnoreCase(arguments[i], name);
    }
    return commandLine;
}

} // namespace Vorna
