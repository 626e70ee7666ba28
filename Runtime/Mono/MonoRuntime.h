#pragma once

#include "Runtime/Mono/MonoTypes.h"

#include <span>
#include <string>

// Starting and stopping the script runtime, and the domain that the game's assemblies live in. Main thread only,
// unless stated.

namespace Vorna {

/// Adds a function that registers internal calls. Called by the static initialisers of the bindings; the functions run
/// when the runtime starts.
void AddInternalCallRegistration(void (*registration)());

/// For `LoadMono`. The first folder holds the runtime's assemblies and the domain loader, the second the engine's.
bool InitializeMono(const std::string& runtimeFolder, const std::string& engineFolder,
                    std::span<const std::string> arguments);

/// Unloads the scripts' domain, which runs their finalizers, and stops the runtime. The engine objects are gone by
/// then.
void CleanupMono();

std::string GetEngineAssemblyPath();

/// Opens the libraries of the other script languages in the current domain, where the game has them.
void OpenLanguageAssemblies();

/// Null on failure, which is printed.
MonoDomain* CreateDomain();
/// Makes the root domain the current one. Does nothing for that domain, or for null.
void UnloadDomain(MonoDomain* domain);

/// A thread of the engine other than the main one must be attached for as long as it touches managed objects. It joins
/// the scripts' domain, and leaves before that is unloaded.
void AttachThreadToScripts();
void DetachThreadFromScripts();

/// A full collection. Finalizers run later, on a thread of their own.
void CollectScriptGarbage();

} // namespace Vorna
