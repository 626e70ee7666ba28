#pragma once

#include <string>

namespace Vorna {

class Component;

/// What loading and unloading need of the script runtime. The scripting host supplies it. Every `behaviour` is a
/// script component or a scriptable object.
class ScriptHeap {
public:
    /// A full collection.
    virtual void CollectGarbage() = 0;

    /// Called on the loader thread as it begins and ends. It joins the domain of the game's scripts.
    virtual void AttachCurrentThread() = 0;
    virtual void DetachCurrentThread() = 0;

    /// Makes the behaviour's script object its instance, which is null when the collector has reclaimed it.
    virtual void RefreshInstance(Component& behaviour) = 0;
    /// Gives it a new instance, with default values, in place of a reclaimed one.
    virtual void CreateInstance(Component& behaviour) = 0;
    virtual std::string GetScriptClassName(Component& behaviour) = 0;

protected:
    ~ScriptHeap() = default;
};

/// Must be set for as long as any script component exists, and not change while the loader thread runs.
void SetScriptHeap(ScriptHeap* heap);
/// Null in a program without scripts.
ScriptHeap* GetScriptHeap();

} // namespace Vorna
