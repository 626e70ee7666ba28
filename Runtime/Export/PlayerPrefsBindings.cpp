/*
 * Binds the PlayerPrefs functions straight to a static script class, with no code in between.
 */
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Settings/PlayerPrefs.h"

namespace Vorna {
namespace {

void BindPlayerPrefs(ScriptApi& api)
{
    // Defaults are part of the signature text: GetInt(key) passes 0 as defaultValue. A changed C++
    // parameter list needs the matching text changed too.
    api.Class("static class PlayerPrefs")
        .Members({
            StaticMethod<&PlayerPrefs::SetInt>("TrySetInt(key, value)"),
            StaticMethod<&PlayerPrefs::SetFloat>("TrySetFloat(key, value)"),
            StaticMethod<&PlayerPrefs::SetString>("TrySetSetString(key, value)"),
            StaticMethod<&PlayerPrefs::GetInt>("GetInt(key, defaultValue = 0)"),
            StaticMethod<&PlayerPrefs::GetFloat>("GetFloat(key, defaultValue = 0)"),
            StaticMethod<&PlayerPrefs::GetString>("GetString(key, defaultValue = \"\")"),
            StaticMethod<&PlayerPrefs::HasKey>("HasKey(key)"),
            StaticMethod<&PlayerPrefs::DeleteKey>("DeleteKey(key)"),
            StaticMethod<&PlayerPrefs::DeleteAll>("DeleteAll()"),
        });
}

// Unnamed namespaces let several binding files use the name kGroup without a clash.
const BindingGroup kGroup(BindPlayerPrefs);

} // namespace
} // namespace Vorna
