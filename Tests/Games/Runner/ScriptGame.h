#pragma once

#include "Tests/Support/Game/TestGame.h"
#include "Tools/Packer/GameScripts.h"

#include <initializer_list>
#include <string_view>

namespace Vorna {

/// A game whose first scene carries a `GameTest`, the class that is named like its file. A script that needs no more is
/// simply put into Scripts/Batch or Scripts/Desktop. One that needs game data or input gets a test of its own:
///
///     PrivateHome home;
///     ScriptGame game(home, "Resources/LoadsPrefabs.cs");
///     game.data.AddResource("Crate", game.data.GetSharedAssets().AddGameObject("Crate"));
///     game.Play({"-batchmode"});
class ScriptGame : public TestGame {
public:
    /// The paths count from Tests/Games; `companions` are further scripts that the test's script builds on. Throws,
    /// which fails the test, when the scripts do not compile.
    ScriptGame(const PrivateHome& home, std::string_view scriptPath,
               std::initializer_list<std::string_view> companions = {});

    /// Runs the game to its end. The test fails, with the log, unless every case passes and the player exits cleanly.
    void Play(const std::vector<std::string>& options = {});
    /// The same, for a game that was started with `Start`.
    static void ExpectToPass(GameProcess& player);

    const GameScripts scripts;
    /// The game object of the test, and its script component.
    const StoredGameObject testObject;
    StoredObject& testBehaviour;
};

} // namespace Vorna
