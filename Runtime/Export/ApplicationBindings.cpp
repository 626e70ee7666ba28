/*
 * Gives scripts their view of the running player: quitting, platform facts, settings, version,
 * screenshots and log messages. Most members forward straight to a manager, a settings object or a
 * free function. Logging runs the other way: once a script switches it on, ForwardLogToScripts
 * carries native messages into a managed callback.
 */
#include "Platform/Desktop/OpenURL.h"
#include "Platform/System/SystemInfo.h"
#include "Runtime/Application/Application.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoFunctions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Log.h"

#include <csignal>

// Application, but for its levels.

namespace Vorna {
namespace {

enum class RuntimePlatform { StandalonePlayer = 2 };
// Scripts send the mode as a plain number, so these values are part of the contract with them.
enum class CrashMode { InvalidAccess = 0, FatalError = 1, Abort = 2 };

void ForwardLogToScripts(std::string_view message, std::string_view stackTrace, LogType type)
{
    // A thread that the runtime does not know has no domain, and can run no script.
    MonoMethod* callback = GetCommonScriptingClasses().callLogCallback;
    // The test comes before the string conversions below, since those create managed strings and
    // need a domain as well.
    if (!callback || !mono_domain_get())
        return;
    // Mono's invoke convention takes a reference type as the object pointer itself and a value
    // type by its address, hence the two bare strings beside &type.
    void* arguments[] = {BytesToMonoString(message), BytesToMonoString(stackTrace), &type};
    CallStaticMonoMethod(callback, arguments);
}

// There is one callback slot: true installs the forwarder and false empties the slot, so log
// messages then no longer reach scripts from here.
void SetLogCallbackDefined(bool defined)
{
    SetLogCallback(defined ? ForwardLogToScripts : nullptr);
}

/// For trying out what happens when the player dies.
void CommitSuicide(int32_t mode)
{
    // A number outside 0 to 2 matches no case, and the call returns without doing anything.
    switch (CrashMode{mode}) {
    case CrashMode::InvalidAccess:
        PrintToConsole("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        // Raising the signal gives a definite result, whereas really reading through a null
        // pointer is undefined behaviour that a compiler may remove.
        std::raise(SIGSEGV);
        break;
    case CrashMode::FatalError: LogMessage("Intentionally caused fatal error", LogMode::FatalError); break;
    case CrashMode::Abort: std::abort();
    }
}

/// There is no web page to run it.
void ExternalCall(const std::string& script)
{
    LogInfo("External Call: " + script);
}

void BindApplication(ScriptApi& api)
{
    api.Enum<RuntimePlatform>("RuntimePlatform").Values({{"StandalonePlayer", RuntimePlatform::StandalonePlayer}});
    api.Enum<SystemLanguage>("SystemLanguage");

    using Settings = Through<&GetPlayerSettings>;
    // Quit and CancelQuit write the same flag in the input manager, so a quit is a request that
    // can be withdrawn, and the later call decides. isEditor and platform are constants here.
    // Members made with Through or Settings call the named getter to find their object, so scripts
    // need no instance.
    api.Class("static class Application")
        .Members({
            StaticMethod<[] { GetInputManager().SetShouldQuit(true); }>("Quit()"),
            StaticMethod<[] { GetInputManager().SetShouldQuit(false); }>("CancelQuit()"),
            StaticMethod<&CommitSuicide>("CommitSuicide(mode)"),
            StaticProperty<&IsWorldPlaying>("isPlaying"),
            Settings::Property<&PlayerSettings::runInBackground, &PlayerSettings::SetRunInBackground>(
                "runInBackground"),
            StaticProperty<&GetTargetFrameRate, &SetTargetFrameRate>("targetFrameRate"),

            StaticProperty<[] { return false; }>("isEditor"),
            StaticProperty<[] { return RuntimePlatform::StandalonePlayer; }>("platform"),
            StaticProperty<&GetSystemLanguage>("systemLanguage"),
            StaticProperty<&GetDataFolder>("dataPath"),
            Settings::Property<&PlayerSettings::srcValue>("srcValue"),
            Settings::Property<&PlayerSettings::absoluteURL>("absoluteURL"),

            StaticProperty<[] { return kEngineVersion; }>("vornaVersion"),
            Through<&GetBuildSettings>::Method<&BuildSettings::GetVersionNumber>("GetBuildVornaVersion()"),
            StaticMethod<&ParseVersion>("GetNumericVornaVersion(version)"),

            StaticMethod<&QueueScreenshot>("Internal_CaptureScreenshot(fileName) as CaptureScreenshot"),
            StaticMethod<&ExternalCall>("Internal_ExternalCall(script) as ExternalCall"),
            StaticMethod<&OpenURL>("OpenURL(url)"),
            StaticMethod<&SetLogCallbackDefined>("SetLogCallbackDefined(defined)"),
        });
}

const BindingGroup kGroup(BindApplication);

} // namespace
} // namespace Vorna
