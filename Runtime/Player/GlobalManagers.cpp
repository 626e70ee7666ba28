/*
 * Fills the global slots of the manager context from a file of game data, in two passes. A slot
 * number determines a path id, which becomes an instance id and then a loaded manager. The preload
 * pass handles a fixed few and treats one that cannot be loaded as an error, whereas the full pass
 * creates a default manager where the stored object is no global manager. Both stop at the first
 * failure and leave the slots filled so far as they are.
 */
#include "Runtime/Player/GlobalManagers.h"

#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Persistence/PreloadManager.h"
#include "Runtime/Persistence/SceneManagers.h"
#include "Runtime/Settings/PlayerPrefs.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

// The player settings must precede the quality settings, because the preferences are opened
// between the two.
constexpr ClassID kPreloadOrder[] = {ClassID::PlayerSettings, ClassID::InputManager, ClassID::BuildSettings,
                                     ClassID::RenderManager, ClassID::QualitySettings};

int32_t GetStoredManagerID(std::string_view path, size_t slot)
{
    return GetPersistentManager().GetInstanceIDForPathID(path, ManagerContext::GetStoredPathID(slot));
}

/// False, with the slot as it was, unless the object is of the slot's class.
bool LoadIntoSlot(int32_t instanceID, size_t slot)
{
    // Asked first, since an object of another class may need a device to wake.
    const ClassID storedClassID = GetPersistentManager().GetSerializedClassID(instanceID);
    if (!IsDerivedFromClassID(storedClassID, ManagerContext::kSlotClasses[slot]))
        return false;
    GameManager* manager = dynamic_instanceID_cast<GameManager*>(instanceID);
    if (manager)
        GetManagerContext().managers[slot] = manager;
    return manager != nullptr;
}

} // namespace

std::string PreloadGlobalManagers(std::string_view path)
{
    for (const ClassID classID : kPreloadOrder) {
        const size_t slot = ManagerContext::GetSlot(classID);
        if (ManagerContext::GetExpectedClassID(slot) == ClassID::Undefined)
            continue;
        if (!LoadIntoSlot(GetStoredManagerID(path, slot), slot))
            return FormatString("Could not preload global game manager #%zu", slot);
        // The quality settings read a preference as they wake.
        if (classID == ClassID::PlayerSettings)
            PlayerPrefs::Open(GetPlayerSettings().companyName, GetPlayerSettings().productName);
    }
    return {};
}

std::string PlayerLoadGlobalManagers(std::string_view path)
{
    PersistentManager& files = GetPersistentManager();
    for (size_t slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot) {
        const ClassID classID = ManagerContext::GetExpectedClassID(slot);
        const int32_t instanceID = GetStoredManagerID(path, slot);
        if (classID == ClassID::Undefined)
            continue;
        // Two mismatches end differently: an object that is no `GlobalGameManager` is replaced by
        // a default manager, but a global manager of a class that does not fit the slot fails in
        // `LoadIntoSlot` and ends the load.
        if (!IsDerivedFromClassID(files.GetSerializedClassID(instanceID), ClassID::GlobalGameManager))
            GetManagerContext().managers[slot] = CreateGameManager(classID);
        else if (!LoadIntoSlot(instanceID, slot))
            return FormatString("Could not load global game manager #%zu\n", slot);
    }
    if (const std::string errors = ValidateManagerContext(); !errors.empty())
        return "PlayerLoadGlobalManagers: " + errors + "\n";

    // Reached only with a valid context, so a failed load never starts the loader thread.
    GetPreloadManager().Start();
    files.ReserveInstanceIDs();
    return {};
}

} // namespace Vorna
