/*
 * Keeps the manager context in step with the managers that exist. Before a load, each slot gets
 * the candidate with the lowest instance id from the file and from memory, or a new default
 * manager. Validation later rebuilds the context from memory alone, and duplicate removal destroys
 * each manager that the context does not point to. The context must therefore be settled before
 * duplicates are removed.
 */
#include "Runtime/Persistence/SceneManagers.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/Persistence/PersistentManager.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>

namespace Vorna {
namespace {

// Stops at the first object that is no manager: for manager, manager, game object, manager it
// gives 2. A file that is not found gives 0.
size_t CountLeadingManagers(std::string_view path, std::span<const int32_t> pathIDs)
{
    const ScopedLock lock(GetPersistentManager().GetMutex());
    const SerializedFile* file = GetPersistentManager().GetSerializedFile(path);
    const auto isManager = [file](int32_t pathID) {
        return file && IsDerivedFromClassID(file->GetClassID(pathID), ClassID::GameManager);
    };
    return std::ranges::find_if_not(pathIDs, isManager) - pathIDs.begin();
}

/// By class, the lowest instance id among the managers in memory and those that lead the file.
std::map<ClassID, int32_t> ChooseManagers(std::string_view path)
{
    std::map<ClassID, int32_t> chosen;
    const auto consider = [&chosen](ClassID classID, int32_t instanceID) {
        // `try_emplace` inserts only the first id of a class and otherwise returns the entry
        // already there. Ids 40 and then 12 leave 12.
        int32_t& lowest = chosen.try_emplace(classID, instanceID).first->second;
        lowest = std::min(lowest, instanceID);
    };

    PersistentManager& files = GetPersistentManager();
    // Held over the whole walk, so that the list and the count of leading managers describe the
    // same file. `CountLeadingManagers` takes the lock again inside it.
    const ScopedLock lock(files.GetMutex());
    const std::vector<int32_t> pathIDs = files.GetAllFileIDs(path);
    for (const int32_t pathID : std::span(pathIDs).first(CountLeadingManagers(path, pathIDs))) {
        const int32_t instanceID = files.GetInstanceIDForPathID(path, pathID);
        consider(files.GetSerializedClassID(instanceID), instanceID);
    }
    // A manager of the file that is already in memory turns up twice under one id, which does not
    // alter the minimum.
    for (const GameManager* manager : FindObjectsOfType<GameManager>())
        consider(manager->GetClassID(), manager->GetInstanceID());
    return chosen;
}

// Slots whose class is not registered in this program are not counted, as no manager can be
// expected for them.
size_t CountSlotsInBuild()
{
    return std::ranges::count_if(ManagerContext::kSlotClasses, [](ClassID id) { return GetClassInfo(id) != nullptr; });
}

void DestroyDuplicate(int32_t instanceID)
{
    const Object* manager = FindObject(instanceID);
    // An earlier removal may already have taken this one, and a manager found in the context is
    // the one to keep.
    if (!manager || std::ranges::count(GetManagerContext().managers, manager) != 0)
        return;

    // By this time a duplicate should have been detached from its file, so one that is still
    // persistent is reported as fatal.
    if (manager->IsPersistent())
        LogMessage("obj->IsPersistent ()", LogMode::FatalError);
    LogError(FormatString("Removing duplicate game manager (%s)!", manager->GetClassName().c_str()));
    // Logging may have run a script.
    Object* survivor = FindObject(instanceID);
    if (survivor && survivor->IsPersistent())
        LogMessage("PPtr<Object> (managers[m])->IsPersistent ()", LogMode::FatalError);
    DestroyObject(survivor);
}

} // namespace

std::vector<int32_t> GetPathIDsAfterManagers(std::string_view path)
{
    std::vector<int32_t> pathIDs = GetPersistentManager().GetAllFileIDs(path);
    // With path ids 1, 2, 3, 4 and two leading managers, 3 and 4 remain.
    pathIDs.erase(pathIDs.begin(), pathIDs.begin() + CountLeadingManagers(path, pathIDs));
    return pathIDs;
}

void FillManagerContextFromFile(std::string_view path)
{
    GetManagerContext() = {};
    std::map<ClassID, int32_t> chosen = ChooseManagers(path);
    // Slots fill in order, so while one manager is being fetched the later slots are still null.
    for (size_t slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
        const ClassID classID = ManagerContext::GetExpectedClassID(slot);
        if (classID == ClassID::Undefined)
            continue;
        // `chosen[classID]` yields 0 for a class without a candidate, and the slot then gets a
        // manager with default values.
        GameManager* manager = dynamic_instanceID_cast<GameManager*>(chosen[classID]);
        GetManagerContext().managers[slot] = manager ? manager : CreateGameManager(classID);
    }
}

std::string ValidateManagerContext()
{
    const std::vector<GameManager*> managers = FindObjectsOfType<GameManager>();
    std::string errors;
    GetManagerContext() = {};
    for (size_t slot = 0; slot < ManagerContext::kManagerCount; ++slot) {
        const ClassID classID = ManagerContext::GetExpectedClassID(slot);
        if (classID == ClassID::Undefined)
            continue;
        const auto fits = [classID](const GameManager* manager) { return manager->IsDerivedFrom(classID); };
        // Derived classes count as well. Only a count of exactly one fills the slot; with two,
        // neither is preferred and it stays null. For a level slot this goes unreported, so an
        // empty result vouches for the global slots alone.
        const auto count = std::ranges::count_if(managers, fits);
        if (count == 1)
            GetManagerContext().managers[slot] = *std::ranges::find_if(managers, fits);
        else if (slot < ManagerContext::kGlobalManagerCount)
            errors += (count == 0 ? " Missing " : " Too many instances of ") + ClassIDToName(classID);
    }
    return errors;
}

void RemoveDuplicateGameManagers()
{
    // The ids are gathered before the loop, so destroying managers does not disturb the walk.
    for (const int32_t instanceID : FindAllDerivedObjects(ClassID::GameManager))
        DestroyDuplicate(instanceID);
    // Too few managers are as wrong as too many: a shortfall means that some slot has none.
    if (FindAllDerivedObjects(ClassID::GameManager).size() != CountSlotsInBuild()) {
        LogMessage("Object::FindAllDerivedObjects (ClassID (GameManager), NULL) != ManagerContext::kManagerCount",
                   LogMode::FatalError);
    }
}

} // namespace Vorna
