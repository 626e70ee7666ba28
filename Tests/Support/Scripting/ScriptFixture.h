#pragma once

#include "Runtime/Mono/MonoTypes.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/TemporaryFolder.h"

#include <optional>
#include <vector>

namespace Vorna {

class MonoScript;

/// The folder in which the build has staged "vorna", "lib" and "etc".
std::string GetScriptRuntimeFolder();

/// Compiles C# text into `name`.dll in the folder, with symbols. The text sees the namespaces System,
/// System.Collections, System.Collections.Generic and VornaEngine, and its first line is line 1 of `name`.cs.
/// False, and a failure of the test with the compiler's messages, when it does not compile.
bool CompileScripts(const TemporaryFolder& folder, const std::string& name, std::string_view source,
                    const std::string& moreOptions = {});

/// The base of tests that run scripts: the object model, with a temporary data folder and a script domain of its own.
/// An internal call that only a test has is registered with `AddInternalCall` before `LoadScripts`.
class ScriptFixture : public testing::Test {
protected:
    static constexpr const char* kAssemblyIdentifier = "Scripts";

    ScriptFixture();
    ~ScriptFixture() override;

    /// Compiles the text as "Scripts.cs" and has the scripting manager load it. Once in a test.
    void LoadScripts(std::string_view source);

    /// A script for a class of that text, listed in the scripting manager.
    static MonoScript& MakeScript(std::string_view className);

    static MonoClass* FindScriptClass(const char* className);
    /// A new object of the class, constructed.
    static MonoObject* NewScriptObject(const char* className);
    /// Calls a static method of that text. An exception is logged, and gives null.
    static MonoObject* CallStatic(const char* className, const char* methodName, std::vector<void*> arguments = {});
    /// The same, for a method that returns a string.
    static std::string CallForText(const char* className, const char* methodName, std::vector<void*> arguments = {});

    /// The name is "Class::Method".
    template <class Function> static void AddInternalCall(const char* name, Function* function)
    {
        AddUntypedInternalCall(name, reinterpret_cast<const void*>(function));
    }

    TemporaryFolder m_DataFolder;

private:
    static void AddUntypedInternalCall(const char* name, const void* function);

    std::optional<ScopedEngine> m_Engine;
};

} // namespace Vorna
