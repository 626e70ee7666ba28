#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Tools/DataBuilder/FileWriter.h"

namespace Vorna {

class DataFile;
class GameObject;

/// Relative to the parent.
struct Placement {
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale = Vector3f::kOne;
};

/// A stored game object with its transform. It keeps both ends of every link.
struct StoredGameObject {
    DataFile& file;
    StoredObject& object;
    StoredObject& transform;

    operator StoredReference() const { return object; }

    /// With the class's default values.
    StoredObject& AddComponent(ClassID classID) const;
    /// An object of the same file that has a field "m_GameObject".
    StoredObject& AddComponent(StoredObject& component) const;
    StoredGameObject AddChild(std::string_view name, const Placement& placement = {}) const;
};

enum class FileKind {
    Assets, ///< Its game objects are prefabs, and so inactive.
    Scene,  ///< Begins with the managers of a level.
    Main,   ///< The first scene, with the global managers in front.
};

/// One serialized file of a `GameData`. Objects keep their addresses, and can be changed until the file is written.
/// Each way to add one takes an optional path id; without it the object comes after all others.
class DataFile {
public:
    /// Stores a manager with default values for each slot of its kind whose class is linked into the program.
    DataFile(std::string_view name, FileKind kind, StoredPlaces& places);

    const std::string& GetName() const { return m_Name; }

    /// With the class's default values.
    StoredObject& Add(ClassID classID, int32_t pathID = 0);
    /// As the object is now. Its references hold for objects that are added likewise, to any file; others become null.
    StoredObject& Add(Object& object, int32_t pathID = 0);
    /// Sets an object up through its own methods: `Add<Mesh>([](Mesh& mesh) { ... })`.
    template <class T> StoredObject& Add(std::invocable<T&> auto setUp, int32_t pathID = 0)
    {
        T* object = CreateObject<T>();
        object->Reset();
        setUp(*object);
        StoredObject& stored = Add(*object, pathID);
        DestroyObject(object);
        return stored;
    }
    /// In any layout, for a class that need not be linked: for old data, and where no object can be made.
    StoredObject& AddRaw(ClassID classID, std::vector<Field> fields, int32_t version = 1, int32_t pathID = 0);

    StoredGameObject AddGameObject(std::string_view name, const Placement& placement = {});
    /// A game object in memory with its components and children, active or not as the file's kind demands.
    StoredObject& AddHierarchy(GameObject& root);

    StoredObject* Find(int32_t pathID);
    StoredObject& GetManager(ClassID classID);
    void Remove(const StoredObject& object);

    std::vector<uint8_t> Serialize(const FileOptions& options = {}) const;

private:
    StoredObject& Insert(ClassID classID, Field fields, int32_t pathID);

    std::string m_Name;
    FileKind m_Kind;
    StoredPlaces& m_Places;
    std::map<int32_t, StoredObject> m_Objects; ///< By path id.
    std::map<ClassID, Field> m_Defaults;
    int32_t m_HighestPathID = 0;
    /// Network views of a scene are numbered as they are added, so that every peer finds them by the same id.
    uint32_t m_SceneViewIDCount = 0;
};

} // namespace Vorna
