/*
 * Connects the managed GUI to the engine's GUI state, control ID lists, clipboard, built-in skin
 * and event records. Entries read or write the state behind GetGUIState or the manager behind
 * GetManager, and small functions cover the cases that need a null check or a conversion. Some
 * entries have empty bodies or fixed results, so scripts that call them still find a function.
 * BindGUI lists it all, class by class.
 */
#include "Platform/Desktop/Clipboard.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Gui/GUIClip.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/GuiState/GUIState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/ScriptError.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Utilities/Log.h"

#include <cstring>

// GUI, IDList, GUIUtility, GUISettings, GUIClip, Gizmos and Event: what the managed GUI needs of the engine.

namespace Vorna {
namespace {

/// The desktop has no setting for it.
constexpr uint32_t kCaretBlinkMilliseconds = 500;
// The one mode for which LoadSkin returns a skin.
constexpr int32_t kGameSkinMode = 0;
constexpr std::string_view kGameSkinName = "GameSkin/GameSkin.guiskin";

/// A stand-in before start-up, so that the accessors need no test for it.
GUIManager& GetManager()
{
    // Built on the first call, whether or not a real manager exists by then, and kept until exit.
    // What is set on it stays on it; nothing here carries it over to the real manager.
    static GUIManager detached;
    // Looked up on every call, so the accessors move to the real manager as soon as there is one.
    GUIManager* manager = GetGUIManager();
    return manager ? *manager : detached;
}

// GUI

void UpdateColors(const ColorRGBA& color, const ColorRGBA& backgroundColor, const ColorRGBA& contentColor)
{
    // The three colors are replaced together, so a caller that changes one has to pass the other
    // two as they stand.
    GUIState& state = GetGUIState();
    state.color = color;
    state.backgroundColor = backgroundColor;
    state.contentColor = contentColor;
}

// IDList

IDList& CheckList(IDList* list, const char* operation)
{
    // The raise must not return, since the next statement dereferences the list. The operation
    // fills the message: "SkipToControlID accessing GUI state from destroyed monobehaviour".
    if (!list)
        RaiseNullExceptionWithMessage("%s accessing GUI state from destroyed monobehaviour", operation);
    return *list;
}

int32_t SkipToControlID(IDList* self, int32_t id)
{
    // Self is taken as a pointer so that a null list can get as far as CheckList and be reported
    // by the name of the operation.
    return CheckList(self, "SkipToControlID").SkipToControlID(id);
}

int32_t CalculateNextFromHintList(IDList* self, int32_t hint)
{
    return CheckList(self, "CalculateNextFromHintList").CalculateNextFromHintList(hint);
}

void ResetIdx(IDList* self)
{
    // Misspelt in the message that scripts have always seen.
    CheckList(self, "ResetIDx").Reset();
}

// GUIUtility

MonoObject* LoadSkin(int32_t skinMode)
{
    // Any mode but 0 is logged and answered with null, before the resource manager is asked for
    // anything.
    if (skinMode != kGameSkinMode) {
        LogInfo("Asked for builtin editor skin in a player - This should NEVER happen");
        return nullptr;
    }
    // The resource is fetched as a general object. If it is absent or is no MonoBehaviour, the
    // cast gives null, and so does the function.
    auto* skin = dynamic_pptr_cast<MonoBehaviour*>(
        GetBuiltinResourceManager().GetResource(ClassID::MonoBehaviour, kGameSkinName));
    return skin ? skin->GetInstance() : nullptr;
}

MonoObject* GetInGameWindowsIDList()
{
    return GetScriptIDList(GetGUIState().windowIDsHandle);
}

// Event

void CopyEvent(MonoObject* source, MonoObject* destination)
{
    // Both objects are checked before either record is touched, so a failed call leaves the
    // destination unchanged.
    if (!source || !destination)
        RaiseNullException();
    // GetEventRecord gives a reference into the destination, so the assignment overwrites its
    // whole record in place.
    GetEventRecord(*destination) = GetEventRecord(*source);
}

MonoString* ConvertCStringToString(void* text)
{
    // Null is replaced by an empty C string, so the conversion is never handed a null pointer.
    return CStringToMonoString(text ? static_cast<const char*>(text) : "");
}

/// Null stays null, so that a finalizer can free the old text with it.
void* ConvertStringToCString(void* oldText, MonoString* text)
{
    // The old text must be null, which delete[] ignores, or an array from an earlier call. It is
    // gone even when null is returned, so the caller has to replace its pointer with the result.
    delete[] static_cast<char*>(oldText);
    if (!text)
        return nullptr;
    // The converted string is a temporary that dies with this statement, so the pointer returned
    // has to be to a copy. The caller owns it and frees it by passing it back as oldText.
    return DuplicateCommandName(MonoStringToString(text).c_str());
}

void BindGUI(ScriptApi& api)
{
    // Here usePageScrollbars is always true, and InternalRepaintEditorWindow does nothing.
    api.Class("static class GUI")
        .Members({
            StaticMethod<&UpdateColors>("internal Internal_UpdateColors(color, backgroundColor, contentColor)"),
            StaticMethod<[](bool enabled) { GetGUIState().enabled = enabled; }>(
                "internal Internal_SetEnabled(enabled)"),
            StaticProperty<[] { return GetManager().GetDepth(); }, [](int32_t depth) { GetManager().SetDepth(depth); }>(
                "depth"),
            StaticMethod<&InitializeGUIClipTexture>("internal InitializeGUIClipTexture()"),
            StaticProperty<[] { return true; }>("internal usePageScrollbars"),
            StaticMethod<[] {}>("internal InternalRepaintEditorWindow()"),
        });

    // Handle, unlike Class, also records the name IDList on the native type, so that signatures
    // which mention the type can spell it.
    api.Handle<IDList>("internal sealed class IDList")
        .Members({
            Method<&SkipToControlID>("internal Internal_SkipToControlID(id)"),
            Method<&CalculateNextFromHintList>("internal CalculateNextFromHintList(hint)"),
            Method<&ResetIdx>("internal ResetIdx()"),
        });

    // LoadSkin and GetInGameWindowsIDList return a plain MonoObject, so their declarations spell
    // out the managed result types GUISkin and IDList.
    api.Class("static class GUIUtility")
        .Members({
            StaticMethod<[](bool ate) { GetManager().SetWindowsAteLastEvent(ate); }>(
                "internal SetDidGUIWindowsEatLastEvent(ate)"),
            StaticProperty<[] { return GetClipboardText(); }, [](std::string text) { SetClipboardText(text); }>(
                "systemCopyBuffer"),
            StaticMethod<&LoadSkin>("internal GUISkin Internal_LoadSkin(skinMode)"),
            StaticMethod<[] {}>("internal Internal_ExitGUI()"),
            StaticMethod<&GetInGameWindowsIDList>("internal IDList GetInGameWindowsIDList()"),
            StaticMethod<[](bool) { GetManager().SetHasKeyboardControl(true); }>("internal SetHasKeyboardControl(has)"),
            StaticMethod<[](int32_t direction) { GetManager().SetKeyboardDirection(direction); }>(
                "internal SetKeyboardDirection(direction)"),
            StaticMethod<[] { return GetManager().GetKeyboardDirection(); }>("internal GetKeyboardDirection()"),
            StaticMethod<[] { return GetManager().CurrentScriptHasKeyboardFocus(); }>(
                "internal CurrentScriptHasKeyboardFocus()"),
            StaticMethod<[] { return GetManager().GetMouseUsed(); }>("internal GetMouseUsed()"),
            StaticMethod<[](bool used) { GetManager().SetMouseUsed(used); }>("internal SetMouseUsed(used)"),
            StaticMethod<[](int32_t instanceID) { GetManager().SetKeyboardScriptInstanceID(instanceID); }>(
                "internal SetKeyboardScriptInstanceID(instanceID)"),
        });

    // The interval is turned into blinks per second: 1000 / 500 gives 2.
    api.Class("static class GUISettings")
        .Members({
            StaticMethod<[] { return 1000.0f / static_cast<float>(kCaretBlinkMilliseconds); }>(
                "internal Internal_GetCursorFlashSpeed()"),
        });

    api.Class("static class GUIClip")
        .Members({
            StaticMethod<&LoadGUIPixelMatrix>("internal LoadPixelMatrix(left, right, bottom, top, matrix)"),
            StaticMethod<&SetGUIClipRect>("internal SetGUIClipRect(rect)"),
        });

    // The drawing entries accept their arguments and do nothing. Likewise color always reads as
    // white and matrix as a default-constructed Matrix4x4f, whatever a script has assigned.
    api.Class("static class Gizmos")
        .Members({
            StaticMethod<[](const Vector3f&, const Vector3f&) {}>("DrawLine(from, to)"),
            StaticMethod<[](const Vector3f&, float) {}>("DrawWireSphere(center, radius)"),
            StaticMethod<[](const Vector3f&, float) {}>("DrawSphere(center, radius)"),
            StaticMethod<[](const Vector3f&, const Vector3f&) {}>("DrawWireCube(center, size)"),
            StaticMethod<[](const Vector3f&, const Vector3f&) {}>("DrawCube(center, size)"),
            StaticMethod<[](const Vector3f&, std::string_view) {}>("DrawIcon(center, name)"),
            StaticMethod<[](const Rectf&, Texture*) {}>("DrawGUITexture(screenRect, texture)"),
            StaticProperty<[] { return ColorRGBA::kWhite; }, [](const ColorRGBA&) {}>("color"),
            StaticProperty<[] { return Matrix4x4f(); }, [](const Matrix4x4f&) {}>("matrix"),
            StaticMethod<[](const Vector3f&, float, float, float, float) {}>(
                "DrawFrustum(center, fov, maxRange, minRange, aspect)"),
        });

    // CopyInternal is static and takes both events as MonoObject, so its declaration has to name
    // the class Event for each. The two text entries pass native text as an untyped pointer that
    // managed code only holds.
    api.Class("sealed class Event")
        .Members({
            StaticMethod<&CopyEvent>("internal CopyInternal(Event source, Event destination)"),
            StaticMethod<&ConvertCStringToString>("internal ConvertCStringToString(text)"),
            StaticMethod<&ConvertStringToCString>("internal ConvertStringToCString(oldText, text)"),
        });
}

// BindGUI is merely listed here, during static initialization; the GUI state and manager are first
// reached when a script calls an entry.
const BindingGroup kGroup(BindGUI);

} // namespace
} // namespace Vorna
