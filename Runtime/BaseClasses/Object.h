#pragma once

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Utilities/Flags.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

/// The first line of an engine class; VORNA_REGISTER_CLASS in its .cpp file is the other half. It names the base class
/// `Super` and inherits its constructor. A constructor of the class's own takes an `ObjectCreation` and passes it on.
#define VORNA_CLASS(Class, Base) VORNA_CLASS_WITH_ID(Class, Base, ::Vorna::ClassID::Class, false)
#define VORNA_ABSTRACT_CLASS(Class, Base) VORNA_CLASS_WITH_ID(Class, Base, ::Vorna::ClassID::Class, true)

#define VORNA_CLASS_WITH_ID(Class, Base, id, isAbstract)                                                               \
public:                                                                                                                \
    using Self = Class;                                                                                                \
    using Super = Base;                                                                                                \
    using Super::Super;                                                                                                \
    [[maybe_unused]] static constexpr ::Vorna::ClassID kClassID{id};                                                   \
    [[maybe_unused]] static constexpr std::string_view kClassName = #Class;                                            \
    [[maybe_unused]] static constexpr bool kIsAbstract = isAbstract;

namespace Vorna {

/// An object of the script runtime, opaque to the floors below the scripting host.
struct ScriptObject;

enum class HideFlags : uint8_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSave = 4, ///< Survives the clean-up of a scene, and is a root of the unused-asset walk.
    NotEditable = 8,
    HideAndDontSave = HideInHierarchy | DontSave | NotEditable,
    All = 0xF,
};
template <> inline constexpr bool kIsFlagEnum<HideFlags> = true;

/// Why `OnAfterLoad` is called.
enum class LoadMode : uint32_t {
    Default = 0,
    FromDisk = 1,
    Threaded = 2, ///< Read on the loader thread. Comes together with `FromDisk`.
    Copied = 4,
};
template <> inline constexpr bool kIsFlagEnum<LoadMode> = true;

/// Meaningful only during one unused-asset walk.
enum class ReachabilityMarks : uint8_t { None = 0, Reached = 1, Walked = 2, ScriptLost = 4 };
template <> inline constexpr bool kIsFlagEnum<ReachabilityMarks> = true;

enum class ObjectCreationMode {
    CreateRegistered,   ///< Can be found by its instance id at once. Main thread only.
    CreateUnregistered, ///< Touches nothing shared until it is registered; for the loader thread.
};

/// The argument of every engine class's constructor. Only the creation functions can make one, so no object lives on
/// the stack or inside another.
class ObjectCreation {
public:
    /// False also for an object that is about to be read from a file: it joins no list until its after-load call.
    bool IsRegistered() const { return m_Mode == ObjectCreationMode::CreateRegistered; }

private:
    friend class Object;
    template <class T, class... Arguments> friend T* CreateObject(ObjectCreationMode, Arguments&&...);
    friend Object* CreateObjectFromClassID(ClassID, int32_t, ObjectCreationMode);

    ObjectCreation(ClassID classID, ObjectCreationMode mode) : m_ClassID(classID), m_Mode(mode) {}

    ClassID m_ClassID;
    ObjectCreationMode m_Mode;
};

/// The base of everything that has a class id and an instance id. Objects are made by `CreateObject`, ended by
/// `DestroyObject`, and refer to each other through `PPtr`. They belong to the main thread once they are registered.
class Object {
public:
    static constexpr ClassID kClassID = ClassID::Object;
    static constexpr std::string_view kClassName = "Object";
    static constexpr bool kIsAbstract = true;

    explicit Object(ObjectCreation creation);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Even, and unique for the run: negative for an object made at run time, positive for one from a file.
    int32_t GetInstanceID() const { return m_InstanceID; }
    /// Makes an unregistered object that has its id findable.
    void RegisterInstanceID();

    ClassID GetClassID() const { return m_ClassID; }
    const std::string& GetClassName() const { return ClassIDToName(m_ClassID); }
    bool IsDerivedFrom(ClassID base) const { return IsDerivedFromClassID(m_ClassID, base); }

    virtual const std::string& GetName() const;
    virtual void SetName(std::string_view) {}

    HideFlags GetHideFlags() const { return m_HideFlags; }
    virtual void SetHideFlags(HideFlags flags) { m_HideFlags = flags & HideFlags::All; }

    /// Whether the serialized state has changed since it was loaded. Every setter of that state says so.
    bool IsDirty() const { return m_IsDirty; }
    void SetDirty() { m_IsDirty = true; }
    void ClearDirty() { m_IsDirty = false; }

    /// Whether the object belongs to a serialized file.
    bool IsPersistent() const { return m_IsPersistent; }
    void SetPersistent(bool persistent) { m_IsPersistent = persistent; }

    ReachabilityMarks GetReachabilityMarks() const { return m_ReachabilityMarks; }
    void SetReachabilityMarks(ReachabilityMarks marks) { m_ReachabilityMarks = marks; }

    /// True while the destructors run. The main thread can still find the object; destroying it again does nothing.
    bool IsBeingDestroyed() const { return m_IsBeingDestroyed; }

    /// Called on the main thread once the object has been read, copied, or added to an inactive game object.
    virtual void OnAfterLoad(LoadMode) {}
    /// Called on the loader thread right after the object was read there, to prepare heavy data.
    virtual void OnAfterThreadedLoad() {}
    /// Repairs references after loading.
    virtual void CheckConsistency() {}
    /// Gives the serialized fields their default values.
    virtual void Reset() {}
    /// Follows `Reset` when a component is added: for the defaults that depend on the game object.
    virtual void ResetForNewComponent() {}
    /// Clears what must not survive a copy of serialized state.
    virtual void ClearReferences() { m_HideFlags = HideFlags::None; }
    /// True spares the unused-asset walk from following this object's references.
    virtual bool IgnoreReferencesWhenMarking() const { return false; }
    /// Bytes of data held, or -1 when the class does not say.
    virtual int GetMemorySize() const { return -1; }
    /// True when objects of this class differ in their serialized layout.
    virtual bool IsTypeTreePerInstance() const { return false; }
    /// The type of the root of the object's type tree.
    virtual const char* GetStoredTypeName() const { return GetClassName().c_str(); }

    /// A class with serialized state declares its own, and calls `Super::Transfer` in it.
    template <class Visitor> void Transfer(Visitor&) {}

    // These run the Transfer of the object's actual class.
    void RemapReferences(PPtrWalker& walker);
    void ReadBinary(FastBinaryRead<false>& reader);
    void ReadBinarySwapped(FastBinaryRead<true>& reader);
    void WriteBinary(FastBinaryWrite& writer);
    void ReadSafe(SafeBinaryRead& reader);
    void BuildTypeTree(TypeTreeBuilder& builder);

    /// The object that stands for this one in scripts, or null.
    ScriptObject* GetScriptObject() const { return m_ScriptObject; }
    /// Pins the script object. Null lets go of the present one, which then no longer points at this object.
    void SetScriptObject(ScriptObject* scriptObject);
    /// Lets the collector reclaim the script object if no script holds it.
    void MakeScriptHandleWeak();
    /// Pins the script object again. False when it was reclaimed, or there was none.
    bool MakeScriptHandleStrong();

protected:
    virtual ~Object();

    // An ObjectAnchor lies in front of every object.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

private:
    template <class T> friend class ClassRegistration;
    template <class T, class... Arguments> friend T* CreateObject(ObjectCreationMode, Arguments&&...);
    friend Object* CreateObjectFromClassID(ClassID, int32_t, ObjectCreationMode);
    friend void AssignNewInstanceID(Object&);
    friend void DeleteObjectInternal(Object*);

    template <class T, class... Arguments> static T* Construct(ObjectCreation creation, Arguments&&... arguments)
    {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        T* object = new T(creation, std::forward<Arguments>(arguments)...);
        object->CheckIsFirstBase(object);
        return object;
    }
    void CheckIsFirstBase(const void* wholeObject) const;
    void SetInstanceID(int32_t instanceID);

    int32_t m_InstanceID = 0;
    const ClassID m_ClassID;
    HideFlags m_HideFlags : 4 = HideFlags::None;
    bool m_IsDirty : 1 = false;
    ReachabilityMarks m_ReachabilityMarks = ReachabilityMarks::None;
    bool m_IsPersistent = false;
    bool m_IsBeingDestroyed = false; ///< Written under the instance id lock.
    uint32_t m_ScriptHandle = 0;
    ScriptObject* m_ScriptObject = nullptr;
};

/// The common base of game objects, components, managers and assets.
class EditorExtension : public Object {
    VORNA_CLASS(EditorExtension, Object)
};

/// Further arguments go to the constructor. `Reset` is not called.
template <class T, class... Arguments> T* CreateObject(ObjectCreationMode mode, Arguments&&... arguments)
{
    static_assert(!T::kIsAbstract);
    return Object::Construct<T>(ObjectCreation(T::kClassID, mode), std::forward<Arguments>(arguments)...);
}

template <class T> T* CreateObject()
{
    return CreateObject<T>(ObjectCreationMode::CreateRegistered);
}

/// Null for a class that is unknown or abstract. With an instance id of 0, a registered object gets a new run-time id.
Object* CreateObjectFromClassID(ClassID classID, int32_t instanceID = 0,
                                ObjectCreationMode mode = ObjectCreationMode::CreateRegistered);

/// Registers an object that was created without an id.
void AssignNewInstanceID(Object& object);
/// Keeps further run-time ids below -10000.
void ClampNextInstanceID();

/// Ends an object for good: one that belongs to a file cannot be loaded from it again. Accepts null.
void DestroyObject(Object* object);
/// Cuts the id's tie to its file, and ends the object if it is loaded.
void DestroyObjectByInstanceID(int32_t instanceID);
/// Only unloads: an object that belongs to a file is read again when it is next referred to. Accepts null.
void DeleteObjectInternal(Object* object);

/// Set around callbacks during which scripts must not destroy objects at once.
void SetDestroyImmediateForbidden(bool forbidden);
bool IsDestroyImmediateForbidden();

/// `dynamic_pptr_cast<Texture*>(object)` is null unless the object is a texture.
template <class Pointer, class From> Pointer dynamic_pptr_cast(From* object)
{
    using Target = std::remove_pointer_t<Pointer>;
    return object && object->IsDerivedFrom(Target::kClassID) ? static_cast<Pointer>(object) : nullptr;
}

} // namespace Vorna
