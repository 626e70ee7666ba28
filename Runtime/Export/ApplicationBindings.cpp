#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoFunctions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

void ForwardLogToScripts(std::string_view message, std::string_view stackTrace, LogType type)
{
    // A thread that the runtime does not know has no domain, and can run no script.
    MonoMethod* callback = GetCommonScriptingClasses().callLogCallback;
    if (!callback || !mono_domain_get())
        return;
    void* arguments[] = {BytesToMonoString(message), BytesToMonoString(stackTrace), &type};
    CallStaticMonoMethod(callback, arguments);
}

void SetLogCallbackDefined(bool defined)
{
    SetLogCallback(defined ? ForwardLogToScripts : nullptr);
}

void BindApplication(ScriptApi& api)
{
    api.Class("static class Application")
        .Members({
            StaticMethod<[] { GetInputManager().SetShouldQuit(true); }>("Quit()"),
            StaticMethod<&SetLogCallbackDefined>("SetLogCallbackDefined(defined)"),
        });
}

const BindingGroup kGroup(BindApplication);

} // namespace
} // namespace Vorna
