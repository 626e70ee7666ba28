#pragma once

#include "Tests/Games/Probe/Probe.h"
#include "Tests/Support/Game/TestGame.h"

#include <filesystem>
#include <fstream>

namespace Vorna {

/// A game whose first level has a `Probe` on the game object "Hero".
class ProbedGame : public TestGame {
public:
    explicit ProbedGame(const PrivateHome& home) : TestGame(home, VORNA_PROBE_PLAYER)
    {
        hero.AddComponent(Probe::kClassID);
    }

    /// The lines are carried out in one frame.
    void Tell(std::string_view commands)
    {
        Install();
        std::ofstream(GetDataPath("draft")) << commands;
        std::filesystem::rename(GetDataPath("draft"), GetDataPath("commands"));
    }

    std::string Ask(GameProcess& player, std::string_view commands)
    {
        Tell(commands);
        return player.AwaitLog("answer: ");
    }

    const StoredGameObject hero = firstLevel.AddGameObject("Hero");
};

} // namespace Vorna
