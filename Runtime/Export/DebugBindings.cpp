#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

void Log(int32_t level, std::string_view message, Object* context)
{
    const LogMode mode = level == 0 ? LogMode::ScriptLog : level == 1 ? LogMode::ScriptWarning : LogMode::ScriptError;
    LogMessage(message, mode | LogMode::NoNativeLocation, context);
}

void BindDebug(ScriptApi& api)
{
    api.Class("static class Debug")
        .Members({
            StaticMethod<&Log>("Internal_Log(level, message, context)"),
            StaticProperty<[] { return GetBuildSettings().isDebugBuild; }>("isDebugBuild"),

            // These are for an editor.
            StaticMethod<[](const Vector3f&, const Vector3f&, const ColorRGBA&) {}>(
                "DrawLine(start, end, color = Color.white)"),
            StaticMethod<[] {}>("Break()"),
            StaticMethod<[] {}>("DebugBreak()"),
        });
}

const BindingGroup kGroup(BindDebug);

} // namespace
} // namespace Vorna
