#pragma once

#include "Runtime/Utilities/GUID.h"
#include "Tools/DataBuilder/DataFile.h"

#include <deque>

namespace Vorna {

/// The first file of an asset bundle, with its table of contents.
struct StoredBundle {
    DataFile& file;
    StoredObject& contents;

    /// An asynchronous load of the asset reads it together with its dependencies.
    void AddAsset(std::string_view name, const StoredReference& asset, std::vector<StoredReference> dependencies = {});
    void SetMainAsset(const StoredReference& asset, std::vector<StoredReference> dependencies = {});
};

/// Builds the files of a game's data folder, from the classes that are linked into the program:
///
///     GameData game;
///     DataFile& level = game.AddLevel("Meadow");
///     const StoredGameObject cube = level.AddGameObject("Cube", {.position = {0, 1, 0}});
///     cube.AddComponent(ClassID::MeshFilter).Set("m_Mesh", BuiltinReference(10202));
///     cube.AddChild("Lamp").AddComponent(ClassID::Light).Set("m_Range", 5);
///     game.GetManager(ClassID::PlayerSettings).Set("productName", "Meadow");
///     game.Write(folder);
///
/// It needs no running engine, except what the constructors and `Reset` of the classes in use need. Main thread only.
class GameData {
public:
    GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    /// The first level is "mainData". Each is entered in the build settings.
    DataFile& AddLevel(std::string_view name);
    DataFile& GetSharedAssets(int level = 0);
    DataFile& GetBuiltinResources();
    StoredBundle AddBundle(std::string_view fileName);
    /// Any other file, such as the scene of a streamed level.
    DataFile& AddFile(std::string_view fileName, FileKind kind = FileKind::Assets);

    /// A global manager.
    StoredObject& GetManager(ClassID classID);
    /// Lets `Resources.Load` find the object.
    void AddResource(std::string_view path, const StoredReference& object);
    /// Lets `Network.Instantiate` make the prefab, a game object of some file, on every peer: the network manager
    /// knows it by the GUID, which follows from the prefab's place.
    GUID AddNetworkPrefab(const StoredReference& prefab);
    /// An asynchronous load of the level reads the object first.
    void AddToPreload(int level, const StoredReference& object);

    /// Writes every file that was added or asked for, and makes the folders. False when one cannot be written.
    bool Write(std::string_view folder, const FileOptions& options = {}) const;

private:
    DataFile* FindFile(std::string_view fileName);
    DataFile& GetMainData();

    StoredPlaces m_Places;
    std::deque<DataFile> m_Files;
    int m_LevelCount = 0;
};

/// An object of the built-in resources file.
StoredReference BuiltinReference(int32_t pathID);

} // namespace Vorna
