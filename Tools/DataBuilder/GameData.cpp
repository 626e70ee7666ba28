/*
 * Gathers the files of a game and fills in the managers that tie them together. Files are made
 * when first asked for and live in a deque, so references to them hold while more are added. They
 * share one table of stored places, which lets an object in one file refer to an object in
 * another. Levels, resources and network prefabs are entered by editing managers in the main data,
 * and Write turns all files into bytes at the end.
 */
#include "Tools/DataBuilder/GameData.h"

#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/SceneLoading.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/Version.h"
#include "Runtime/Utilities/Paths.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>

#include <functional>

namespace Vorna {
namespace {

/// Where the player looks for a bundle's table of contents, and for the preload list of shared assets.
constexpr int32_t kContentsPathID = 1;

// Each asset owns an unbroken run of the preload table, so dependencies shared by two assets are
// listed twice.
void FillAssetInfo(Field& info, Field& preloadTable, const StoredReference& asset, std::vector<StoredReference> preload)
{
    preload.push_back(asset);
    // The index must be read before anything is appended. With 5 entries in the table and 2
    // dependencies, the asset gets index 5 and size 3, and is itself the last entry of its run.
    info.Set("preloadIndex", preloadTable.GetElementCount())
        .Set("preloadSize", static_cast<int32_t>(preload.size()))
        .Set("asset", asset);
    for (const StoredReference& object : preload)
        preloadTable.Append(object);
}

} // namespace

StoredReference BuiltinReference(int32_t pathID)
{
    return {std::string(kBuiltinResourcesName), pathID};
}

void StoredBundle::AddAsset(std::string_view name, const StoredReference& asset,
                            std::vector<StoredReference> dependencies)
{
    // Append without values adds an entry with defaults, which is then filled in place. The
    // reference stays good because the preload table is a separate array.
    Field& entry = contents["m_Container"].Append().Set("first", ToLower(name));
    FillAssetInfo(entry["second"], contents["m_PreloadTable"], asset, std::move(dependencies));
}

void StoredBundle::SetMainAsset(const StoredReference& asset, std::vector<StoredReference> dependencies)
{
    FillAssetInfo(contents["m_MainAsset"], contents["m_PreloadTable"], asset, std::move(dependencies));
}

// Object counts as derived from itself once the registry is filled, so the question tells whether
// that has happened.
GameData::GameData()
{
    // A running engine's other threads may be reading the registry.
    if (!IsDerivedFromClassID(ClassID::Object, ClassID::Object))
        InitializeClassRegistry();
}

DataFile* GameData::FindFile(std::string_view fileName)
{
    const auto found = std::ranges::find(m_Files, fileName, &DataFile::GetName);
    return found != m_Files.end() ? &*found : nullptr;
}

// Names must be unique because references between files go by name. The file keeps a reference to
// m_Places, so it must not outlive this object.
DataFile& GameData::AddFile(std::string_view fileName, FileKind kind)
{
    if (FindFile(fileName))
        FailToBuild("there are two files named '" + std::string(fileName) + "'");
    return m_Files.emplace_back(fileName, kind, m_Places);
}

// Made by the first call that needs a level or a global manager, whichever comes first.
DataFile& GameData::GetMainData()
{
    if (DataFile* known = FindFile(kMainDataName))
        return *known;
    DataFile& file = AddFile(kMainDataName, FileKind::Main);
    file.GetManager(ClassID::BuildSettings).Set("m_Version", kEngineVersion);
    return file;
}

DataFile& GameData::AddLevel(std::string_view name)
{
    // The build settings' list and m_LevelCount advance together, so a level's index is its place
    // in the list. "Meadow" is entered as "Assets/Meadow.scene". This call may already create the
    // main data, which the first level then shares.
    GetManager(ClassID::BuildSettings)["levels"].Append("Assets/" + std::string(name) + ".scene");
    const int index = m_LevelCount++;
    return index == 0 ? GetMainData() : AddFile(GetLevelFileName(index), FileKind::Scene);
}

DataFile& GameData::GetSharedAssets(int level)
{
    const std::string fileName = GetSharedAssetsFileName(level);
    if (DataFile* known = FindFile(fileName))
        return *known;
    DataFile& file = AddFile(fileName);
    // Added at once, before another object can take the path id; AddToPreload looks for the list
    // there.
    file.Add(ClassID::PreloadData, kContentsPathID);
    return file;
}

DataFile& GameData::GetBuiltinResources()
{
    DataFile* known = FindFile(kBuiltinResourcesName);
    return known ? *known : AddFile(kBuiltinResourcesName);
}

StoredBundle GameData::AddBundle(std::string_view fileName)
{
    DataFile& file = AddFile(fileName);
    return {file, file.Add(ClassID::AssetBundle, kContentsPathID)};
}

StoredObject& GameData::GetManager(ClassID classID)
{
    return GetMainData().GetManager(classID);
}

// The GUID depends only on the file name and path id, so prefabs of one file differ in the third
// word.
GUID GameData::AddNetworkPrefab(const StoredReference& prefab)
{
    // The same data gets the same GUIDs on every build.
    const auto nameHash = static_cast<uint32_t>(std::hash<std::string>()(prefab.fileName));
    const GUID guid{{0x76707266u, nameHash, static_cast<uint32_t>(prefab.pathID), 1}};
    GetManager(ClassID::NetworkManager)["m_AssetToPrefab"].Append(guid, prefab);
    return guid;
}

void GameData::AddResource(std::string_view path, const StoredReference& object)
{
    // The path is stored in lower case, as the key of a pair whose value is the object.
    GetManager(ClassID::ResourceManager)["m_Container"].Append(ToLower(path), object);
}

void GameData::AddToPreload(int level, const StoredReference& object)
{
    GetSharedAssets(level).Find(kContentsPathID)->fields["m_Assets"].Append(object);
}

bool GameData::Write(std::string_view folder, const FileOptions& options) const
{
    // Stops at the first file that fails; those already written stay in the folder.
    return std::ranges::all_of(m_Files, [&](const DataFile& file) {
        const std::string_view name = file.GetName();
        // The built-in resources are stored under a path that differs from the name used in
        // references, so the parent folder is worked out for each file.
        const std::string path = JoinPath(folder, name == kBuiltinResourcesName ? kBuiltinResourcesPath : name);
        const std::vector<uint8_t> bytes = file.Serialize(options);
        return CreateDirectoryRecursive(GetParentPath(path)) &&
               WriteStringToFile({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, path);
    });
}

} // namespace Vorna
