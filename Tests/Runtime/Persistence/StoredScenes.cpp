/*
 * Puts a stored game into the engine and drives the loader thread for scene tests. StartGame
 * writes what the test has filled in and loads the first scene; FinishLoading then pumps
 * asynchronous loads on the calling thread.
 */
#include "Tests/Runtime/Persistence/StoredScenes.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneLoading.h"

#include <thread>

namespace Vorna {

VORNA_REGISTER_CLASS(Carrier);

template <class Visitor> void Carrier::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(cargo, "cargo");
}

StoredScenes::~StoredScenes()
{
    // The loader thread has to stop before the members of the base, among them the manager, are
    // destroyed.
    GetPreloadManager().Stop();
    SetSceneHost(nullptr);
}

void StoredScenes::StartGame()
{
    WriteGame();
    // Clears out the managers the engine began with, so that those of the first scene take their
    // place.
    DestroyAllObjects();
    GetPreloadManager().Start();
    LoadScene(kMainDataName, AfterLoad::KeepAssets);
}

void StoredScenes::FinishLoading()
{
    for (; GetPreloadManager().IsLoadingOrQueued(); std::this_thread::yield())
        GetPreloadManager().UpdatePreloading();
    GetPreloadManager().UpdatePreloading();
}

StoredGameObject StoredScenes::AddCarrier(DataFile& file, std::string_view name, const StoredReference& cargo)
{
    const StoredGameObject gameObject = file.AddGameObject(name);
    gameObject.AddComponent(Carrier::kClassID).Set("cargo", cargo);
    return gameObject;
}

std::vector<std::string> StoredScenes::GetNames(ClassID classID)
{
    std::vector<std::string> names;
    for (const Object* object : FindAllDerivedObjectPointers(classID))
        names.push_back(object->GetName());
    // Makes the result independent of the order of the search. Equal names all stay in the list.
    std::ranges::sort(names);
    return names;
}

} // namespace Vorna
