/*
 * Gives scripts the static class Debug. A BindingGroup made at namespace scope holds BindDebug,
 * which lists the members for a ScriptApi. Log takes a script's message and joins a flag to the
 * mode that ToLogMode picks, while the drawing and breaking methods have empty bodies.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

/// Levels of the managed class. Its third, and any other, is an error.
enum class ScriptLogLevel : int32_t { Log = 0, Warning = 1 };

// A plain cast is enough because the enum's underlying type is fixed: 2 and -1 are valid values of
// it, match no case and come back as ScriptError.
LogMode ToLogMode(int32_t level)
{
    switch (static_cast<ScriptLogLevel>(level)) {
    case ScriptLogLevel::Log: return LogMode::ScriptLog;
    case ScriptLogLevel::Warning: return LogMode::ScriptWarning;
    default: return LogMode::ScriptError;
    }
}

void Log(int32_t level, std::string_view message, Object* context)
{
    LogMessage(message, ToLogMode(level) | LogMode::NoNativeLocation, context);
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
