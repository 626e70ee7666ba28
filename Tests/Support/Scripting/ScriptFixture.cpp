/*
 * Compiles C# text with the real compiler and runs it in the real script runtime inside the test
 * process. The runtime is started once and shared by later fixtures, while each fixture has its
 * own engine and data folder. LoadScripts has to come before a test looks up or calls classes of
 * its own.
 */
#include "Tests/Support/Scripting/ScriptFixture.h"

#include "Platform/System/FileSystem.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoLoader.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"

#include <cstdlib>

namespace Vorna {

std::string GetScriptRuntimeFolder()
{
    return FindBuiltFile(VORNA_SCRIPT_RUNTIME, VORNA_BUILD_FOLDER);
}

namespace {

/// Starts the real script runtime in this process, unless it runs already. It is never stopped.
void StartScriptRuntime()
{
    const std::string folder = GetScriptRuntimeFolder();
    const std::string arguments[] = {GetApplicationPath()};
    // The second test runs only if the runtime is not loaded yet. Without a runtime no script test
    // can go on, hence the abort.
    if (!IsMonoLoaded() && !LoadMono(folder, folder, JoinPath(folder, kScriptRuntimeLibrary), "", arguments))
        std::abort();
}

} // namespace

bool CompileScripts(const TemporaryFolder& folder, const std::string& name, std::string_view source,
                    const std::string& moreOptions)
{
    constexpr std::string_view kUsings =
        "using System; using System.Collections; using System.Collections.Generic; using VornaEngine; ";
    folder.Write(name + ".cs", ConcatStrings(kUsings, source));
    // Runs inside the folder, so the library and compiler.log end up there. `moreOptions` stands
    // outside quotes so that the shell splits it into separate options.
    const std::string command = FormatString(
        "cd '%s' && '%s' -noconfig -debug -warn:0 -target:library -r:System.dll -r:System.Core.dll "
        "'-r:%s/lib/VornaEngine.dll' %s '%s.cs' >compiler.log 2>&1",
        folder.GetPath().c_str(), VORNA_MCS, GetScriptRuntimeFolder().c_str(), moreOptions.c_str(), name.c_str());
    if (std::system(command.c_str()) == 0)
        return true;
    // Marks the test as failed but does not stop it, so the caller must act on the result.
    ADD_FAILURE() << folder.Read("compiler.log");
    return false;
}

ScriptFixture::ScriptFixture()
{
    // The same folder into which LoadScripts compiles, set before the engine starts.
    SetBasePath(m_DataFolder.GetPath());
    StartScriptRuntime();
    m_Engine.emplace();
}

ScriptFixture::~ScriptFixture()
{
    // The engine goes before the domain, whose script objects it may still refer to. Only the
    // domain is unloaded; the runtime stays for the next fixture.
    m_Engine.reset();
    UnloadDomain(mono_domain_get());
    SetBasePath("");
}

void ScriptFixture::LoadScripts(std::string_view source)
{
    // Going on without the scripts would only crash further from the cause.
    if (!CompileScripts(m_DataFolder, "Scripts", source)) {
        // _Exit need not flush streams, so the compiler's messages could otherwise be lost.
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }
    // The name has to be set first, as OnAfterLoad is told only the mode.
    GetMonoManager()->SetAssemblyName(MonoManager::kFirstGameAssembly, "Scripts.dll", kAssemblyIdentifier);
    GetMonoManager()->OnAfterLoad(LoadMode::FromDisk);
}

MonoScript& ScriptFixture::MakeScript(std::string_view className)
{
    auto& script = MakeObject<MonoScript>();
    script.SetName(className);
    script.SetScriptClass(className, kAssemblyIdentifier);
    script.OnAfterLoad(LoadMode::Default);
    GetMonoManager()->AddScript(&script);
    return script;
}

MonoClass* ScriptFixture::FindScriptClass(const char* className)
{
    return GetMonoManager()->FindScriptClass(className, "", kAssemblyIdentifier);
}

MonoObject* ScriptFixture::NewScriptObject(const char* className)
{
    MonoObject* object = NewScriptObjectByClassName(className, "");
    // A separate step, as making an object in Mono does not run its constructor.
    InvokeDefaultConstructorLogged(*object);
    return object;
}

MonoObject* ScriptFixture::CallStatic(const char* className, const char* methodName, std::vector<void*> arguments)
{
    MonoMethod* method = FindMethodInHierarchy(FindScriptClass(className), methodName, MethodKind::Static);
    EXPECT_TRUE(method) << className << '.' << methodName;
    // Only a pointer is passed, with no count, so `arguments` must match the method's parameters
    // in number and order.
    return CallStaticMonoMethod(method, arguments.data());
}

std::string ScriptFixture::CallForText(const char* className, const char* methodName, std::vector<void*> arguments)
{
    // The cast is unchecked, so the method must return a string.
    return MonoStringToString(static_cast<MonoString*>(CallStatic(className, methodName, std::move(arguments))));
}

void ScriptFixture::AddUntypedInternalCall(const char* name, const void* function)
{
    // Nothing compares the function's signature with the C# declaration, so the caller must make
    // them agree. Mono finds the function by a name of the form "Namespace.Class::Method".
    mono_add_internal_call(name, function);
}

} // namespace Vorna
