/*
 * Collects the objects of one data file as editable fields, keyed by path id, until Serialize
 * writes them. The ways of adding an object, from class defaults, a live object or hand-made
 * fields, all end in Insert, which gives out path ids and refuses duplicates. Live objects are
 * also noted in m_Places, which comes from outside and tells the writer where a run-time id was
 * stored. The returned references let callers go on changing fields until then.
 */
#include "Tools/DataBuilder/DataFile.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TransferUtility.h"
#include "Runtime/Persistence/SerializedFile.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

Field GetDefaultFields(ClassID classID)
{
    Object* object = CreateObjectFromClassID(classID, 0, ObjectCreationMode::CreateUnregistered);
    // The code below relies on FailToBuild not returning, since it uses the object.
    if (!object)
        FailToBuild(FormatString("class %d is abstract or not linked into this program", static_cast<int>(classID)));
    // Reset gives the object its default values, which are then copied into fields before it is
    // deleted.
    object->Reset();
    Field fields = Field::FromObject(*object);
    DeleteObjectInternal(object);
    return fields;
}

} // namespace

StoredObject& StoredGameObject::AddComponent(ClassID classID) const
{
    return AddComponent(file.Add(classID));
}

StoredObject& StoredGameObject::AddComponent(StoredObject& component) const
{
    // The link is stored on both sides: the GameObject lists the component with its class, and the
    // component points back.
    object["m_Component"].Append(component.classID, component);
    return component.Set("m_GameObject", object);
}

StoredGameObject StoredGameObject::AddChild(std::string_view name, const Placement& placement) const
{
    const StoredGameObject child = file.AddGameObject(name, placement);
    // Father and child must name each other, so both transforms are changed.
    child.transform.Set("m_Father", transform);
    transform["m_Children"].Append(child.transform);
    return child;
}

DataFile::DataFile(std::string_view name, FileKind kind, StoredPlaces& places)
    : m_Name(name), m_Kind(kind), m_Places(places)
{
    if (kind == FileKind::Assets)
        return;
    // The main file gets the global managers and the ones after them. Other files with managers
    // start behind the global slots.
    const size_t firstSlot = kind == FileKind::Main ? 0 : ManagerContext::kGlobalManagerCount;
    for (size_t slot = firstSlot; slot < ManagerContext::kManagerCount; ++slot) {
        if (CanCreateClass(ManagerContext::kSlotClasses[slot]))
            Add(ManagerContext::kSlotClasses[slot], ManagerContext::GetStoredPathID(slot));
    }
    // Set even if some classes were skipped, so that ordinary objects start behind all the manager
    // slots.
    m_HighestPathID = ManagerContext::kManagerCount;
}

StoredObject& DataFile::Insert(ClassID classID, Field fields, int32_t pathID)
{
    // Zero asks for the next free id. After an object with id 40, the next one gets 41.
    if (pathID == 0)
        pathID = m_HighestPathID + 1;
    m_HighestPathID = std::max(m_HighestPathID, pathID);
    const auto [place, isNew] = m_Objects.emplace(pathID, StoredObject{{m_Name, pathID}, classID, std::move(fields)});
    if (!isNew)
        FailToBuild(FormatString("path id %d of '%s' is taken", pathID, m_Name.c_str()));
    // Views in a scene are numbered 1, 2, 3 in the order of insertion. Those in an asset file keep
    // the id they came with.
    if (classID == ClassID::NetworkView && m_Kind != FileKind::Assets)
        place->second.Set("m_ViewID.m_ID", ++m_SceneViewIDCount).Set("m_ViewID.m_Type", 1);
    return place->second;
}

StoredObject& DataFile::Add(ClassID classID, int32_t pathID)
{
    // Defaults are worked out once for each class, and every new object starts from a copy.
    if (!m_Defaults.contains(classID))
        m_Defaults.emplace(classID, GetDefaultFields(classID));
    return Insert(classID, m_Defaults.at(classID), pathID);
}

StoredObject& DataFile::Add(Object& object, int32_t pathID)
{
    StoredObject& stored = Insert(object.GetClassID(), Field::FromObject(object), pathID);
    // An object with instance id 0 is not registered, so there is no id to note for it.
    if (object.GetInstanceID() != 0)
        m_Places[object.GetInstanceID()] = stored;
    return stored;
}

StoredObject& DataFile::AddRaw(ClassID classID, std::vector<Field> fields, int32_t version, int32_t pathID)
{
    // No defaults are filled in: the record has just the fields that were passed.
    return Insert(classID, Field::Record("Base", ClassIDToName(classID), std::move(fields), version), pathID);
}

StoredGameObject DataFile::AddGameObject(std::string_view name, const Placement& placement)
{
    // Braces evaluate from left to right, so the GameObject gets the lower path id. Both
    // references are kept while more objects are inserted, so m_Objects must not move its
    // elements.
    const StoredGameObject added{*this, Add(ClassID::GameObject), Add(ClassID::Transform)};
    added.object.Set("m_Name", name).Set("m_IsActive", m_Kind != FileKind::Assets);
    added.AddComponent(added.transform)
        .Set("m_LocalPosition", placement.position)
        .Set("m_LocalRotation", placement.rotation)
        .Set("m_LocalScale", placement.scale);
    return added;
}

StoredObject& DataFile::AddHierarchy(GameObject& root)
{
    std::set<int32_t> members;
    // The set is sorted upwards, so walking it backwards visits -2 before -4. The root must be
    // among the members, or the lookup at the end throws.
    CollectDependencies(root, members);
    // Run-time ids count downwards, so this is the order in which the objects were made.
    for (const int32_t instanceID : std::vector(members.rbegin(), members.rend())) {
        StoredObject& stored = Add(*FindObject(instanceID));
        if (stored.classID == ClassID::GameObject)
            stored.Set("m_IsActive", m_Kind != FileKind::Assets);
    }
    return m_Objects.at(m_Places.at(root.GetInstanceID()).pathID);
}

StoredObject* DataFile::Find(int32_t pathID)
{
    const auto found = m_Objects.find(pathID);
    return found != m_Objects.end() ? &found->second : nullptr;
}

StoredObject& DataFile::GetManager(ClassID classID)
{
    StoredObject* manager = Find(ManagerContext::GetStoredPathID(ManagerContext::GetSlot(classID)));
    // The class is compared too, because a file without managers can hold some other object under
    // that path id.
    if (!manager || manager->classID != classID)
        FailToBuild(FormatString("'%s' has no manager of class %d", m_Name.c_str(), static_cast<int>(classID)));
    return *manager;
}

void DataFile::Remove(const StoredObject& object)
{
    // The object must be in this file, and the reference to it is dead afterwards. The highest
    // path id stays, so the freed one is not given out again by itself.
    m_Objects.erase(m_Objects.find(object.reference.pathID));
}

std::vector<uint8_t> DataFile::Serialize(const FileOptions& options) const
{
    return WriteSerializedFile(m_Name, m_Objects, m_Places, options);
}

} // namespace Vorna
