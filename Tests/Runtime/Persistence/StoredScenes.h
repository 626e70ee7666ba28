#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Persistence/AsyncOperation.h"
#include "Runtime/Persistence/SceneHost.h"
#include "Tests/Runtime/Persistence/StoredFiles.h"

namespace Vorna {

/// A component that uses an asset.
class Carrier : public Behaviour {
    VORNA_TEST_CLASS(Carrier, Behaviour, 245)

public:
    template <class Visitor> void Transfer(Visitor& transfer);

    PPtr<Object> cargo;
};

/// A game with the levels "mainData" and "level0". It is its own scene host, and notes what it is told.
class StoredScenes : public StoredFiles, protected SceneHost {
protected:
    StoredScenes() { SetSceneHost(this); }
    ~StoredScenes() override;

    /// Writes the game, starts the loader thread, and loads the first scene with all its managers.
    void StartGame();
    /// Runs frames until the loader thread has nothing left to do.
    static void FinishLoading();

    /// A game object that refers to the asset.
    static StoredGameObject AddCarrier(DataFile& file, std::string_view name, const StoredReference& cargo);
    /// Of the objects in memory, sorted.
    static std::vector<std::string> GetNames(ClassID classID);

    void WillCleanUpScene() override { told.emplace_back("clean up"); }
    void WillLoadScene() override { told.emplace_back("load"); }
    void ResetInputAxes() override { told.emplace_back("input"); }
    void DidUnloadOldAssets() override { told.emplace_back("unloaded"); }
    void DidLoadScene() override { told.emplace_back("loaded"); }

    DataFile& firstLevel = game.AddLevel("First");
    DataFile& secondLevel = game.AddLevel("Second");
    DataFile& assets = game.GetSharedAssets(1);
    std::vector<std::string> told;
};

} // namespace Vorna
