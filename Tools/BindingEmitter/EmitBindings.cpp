// emit-bindings FILE.cs: prints the C# side of the script bindings.

#include "Platform/System/File.h"
#include "Runtime/Export/Frame/ScriptApi.h"
#include "Tools/BindingEmitter/CSharpWriter.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using namespace Vorna;
    if (argc != 2) {
        std::fputs("Usage: emit-bindings FILE.cs\n", stderr);
        return EXIT_FAILURE;
    }

    const CSharpSource source = WriteCSharp(DescribeScriptApi());
    for (const std::string& error : source.errors)
        std::fprintf(stderr, "error: %s\n", error.c_str());
    if (!source.errors.empty())
        return EXIT_FAILURE;

    // This program changes with every part of the engine. An untouched file spares the C# compiler a run.
    std::string present;
    ReadStringFromFile(present, argv[1]);
    if (present == source.text || WriteStringToFile(source.text, argv[1]))
        return EXIT_SUCCESS;
    std::fprintf(stderr, "error: %s cannot be written\n", argv[1]);
    return EXIT_FAILURE;
}
