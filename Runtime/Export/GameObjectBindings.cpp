/*
 * Binds GameObject, Component and the LayerMask lookups to the script API. Small adapters here
 * work on a GameObject&, and AddSharedMembers registers one common set of them for both classes: a
 * game object passes through Itself, a component through GetOwner. Tags cross the boundary as
 * names but are kept and compared as numbers, so the tag functions taking a name first go through
 * GetTagID. Bad input such as an unknown tag or a detached component ends in a script exception,
 * while a search that finds nothing does not.
 */
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mono/ScriptComponents.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Utilities/Log.h"

// GameObject, and Component, most of whose members are those of its game object.

namespace Vorna {
namespace {

/// Scripts give it, but a message without a receiver is no error either way.
enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// The identity step that lets a game object fit the same template slot as GetOwner, so the shared
// members need no second version.
GameObject& Itself(GameObject& self)
{
    return self;
}

// Turns the pointer into a reference for the adapters. The dereference at the end relies on the
// raise not returning; a null pointer must not get past the check.
GameObject& GetOwner(Component& self)
{
    GameObject* gameObject = self.GetGameObjectPtr();
    if (!gameObject)
        RaiseMonoException("The component is not attached to any game object!");
    return *gameObject;
}

// The class is a template argument, not a parameter, so each instance is a function of its own
// whose address can be given to Property.
template <ClassID kClass> Component* GetFirst(GameObject& self)
{
    return self.QueryComponent(kClass);
}

// The flag picks how the result array is typed. The false version is declared to scripts as
// Component[], the true version has a separate script name.
template <bool kTypedArray> MonoArray* GetComponents(GameObject& self, MonoClass* type)
{
    return GetComponentsOfScriptType(self, type, kTypedArray);
}

// Folds two calls into one function taking a bool, the shape a property setter needs. Component's
// setter reuses it on the owner.
void SetActive(GameObject& self, bool active)
{
    if (active)
        self.Activate();
    else
        self.Deactivate();
}

uint16_t GetTagID(const std::string& name)
{
    const int tag = NameToTag(name);
    // The test must come before the cast: -1 narrowed to uint16_t would become 65535 and pass for
    // a real tag number.
    if (tag == -1)
        RaiseMonoException("Tag: %s is not defined!", name.c_str());
    return static_cast<uint16_t>(tag);
}

// An empty name from TagToName means the stored number has no tag behind it, and that raises
// instead of giving scripts an empty string. The result is a reference, so no copy of the name is
// made here.
const std::string& GetTag(GameObject& self)
{
    const std::string& name = TagToName(self.GetTag());
    if (name.empty())
        RaiseMonoException("GameObject has undefined tag!");
    return name;
}

void SetTag(GameObject& self, const std::string& name)
{
    self.SetTag(GetTagID(name));
}

// The name is resolved before the owner is looked up. With both an unknown tag and a detached
// component, the script therefore sees the tag error, and nothing has been changed.
void SetTagOfOwner(Component& self, const std::string& name)
{
    const uint16_t tag = GetTagID(name);
    GetOwner(self).SetTag(tag);
}

// Compares numbers, not text. A name that is not a defined tag raises from GetTagID; it does not
// simply compare as false.
bool CompareTag(GameObject& self, const std::string& name)
{
    return self.GetTag() == GetTagID(name);
}

// One adapter serves the three ways of sending, chosen by kSend at compile time. The unnamed last
// parameter keeps the signature in step with the three arguments that scripts pass.
template <auto kSend> bool Send(GameObject& self, std::string_view methodName, MonoObject* value, SendMessageOptions)
{
    return kSend(self, methodName, value);
}

GameObject* Find(std::string_view path)
{
    // A path that matches no transform yields null, so the result has to be checked before use.
    const Transform* transform = FindTransformByPath(path);
    return transform ? transform->GetGameObjectPtr() : nullptr;
}

// Null-like results concern only defined tags: an undefined name raises before the search starts.
GameObject* FindWithTag(const std::string& name)
{
    return FindGameObjectWithTag(GetTagID(name));
}

std::vector<GameObject*> FindAllWithTag(const std::string& name)
{
    return FindGameObjectsWithTag(GetTagID(name));
}

void PlayAnimation(MonoObject*)
{
    LogError("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();");
}

// Stays bound so that script calls still resolve, but only logs an error and touches no animation.
void StopAnimation(MonoObject*)
{
    LogError("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

/// `Owner` leads from self to the game object.
template <class Owner> void AddSharedMembers(ClassBinding& scriptClass)
{
    // GetFirst returns a plain Component* whatever the class, so these declarations spell out the
    // script type, as in "Transform transform". Anything added here appears on both GameObject and
    // Component and must take the game object as self.
    scriptClass.Members({
        Owner::template Property<&GetFirst<ClassID::Transform>>("Transform transform"),
        Owner::template Property<&GetFirst<ClassID::Camera>>("Camera camera"),
        Owner::template Property<&GetFirst<ClassID::Light>>("Light light"),
        Owner::template Property<&GetFirst<ClassID::Renderer>>("Renderer renderer"),
        Owner::template Property<&GetFirst<ClassID::GUIElement>>("GUIElement guiElement"),
        Owner::template Property<&GetFirst<ClassID::GUITexture>>("GUITexture guiTexture"),
        Owner::template Property<&GetFirst<ClassID::GUIText>>("GUIText guiText"),
        Owner::template Property<&GetFirst<ClassID::Rigidbody>>("Rigidbody rigidbody"),
        Owner::template Property<&GetFirst<ClassID::Collider>>("Collider collider"),
        Owner::template Property<&GetFirst<ClassID::ConstantForce>>("ConstantForce constantForce"),
        Owner::template Property<&GetFirst<ClassID::HingeJoint>>("HingeJoint hingeJoint"),
        Owner::template Property<&GetFirst<ClassID::ParticleEmitter>>("ParticleEmitter particleEmitter"),
        Owner::template Property<&GetFirst<ClassID::Animation>>("Animation animation"),
        Owner::template Property<&GetFirst<ClassID::AudioSource>>("AudioSource audio"),
        Owner::template Property<&GetFirst<ClassID::NetworkView>>("NetworkView networkView"),

        Owner::template Method<&GetComponentOfScriptType>("GetComponent(type)"),
        Owner::template Method<&GetComponents<false>>("Component[] GetComponents(type)"),
        Owner::template Method<&GetComponents<true>>("GetComponentsWithCorrectReturnType(type)"),
        Owner::template Method<&CompareTag>("CompareTag(tag)"),

        Owner::template Method<&Send<&SendMonoMessage>>("SendMessage(methodName, value = null, options = 0)"),
        Owner::template Method<&Send<&SendMonoMessageUpwards>>(
            "SendMessageUpwards(methodName, value = null, options = 0)"),
        Owner::template Method<&Send<&BroadcastMonoMessage>>("BroadcastMessage(methodName, value = null, options = 0)"),
    });
}

void BindGameObject(ScriptApi& api)
{
    api.Enum<SendMessageOptions>("SendMessageOptions")
        .Values({
            {"RequireReceiver", SendMessageOptions::RequireReceiver},
            {"DontRequireReceiver", SendMessageOptions::DontRequireReceiver},
        });

    ClassBinding& gameObject = api.Class("sealed class GameObject : Object");
    AddSharedMembers<Through<&Itself>>(gameObject);
    gameObject.Members({
        Constructor<&CreateGameObjectFromScript>("Internal_CreateGameObject(name)"),
        Method<&AddComponentFromScript>("AddComponent(className)"),
        Method<&GetComponentByClassName>("GetComponentByName(className) as GetComponent"),

        Property<&GameObject::GetLayer, &GameObject::SetLayer>("layer"),
        Property<&GameObject::IsActive, &SetActive>("active"),
        Property<&GetTag, &SetTag>("tag"),

        StaticMethod<&Find>("Find(name)"),
        StaticMethod<&FindWithTag>("FindGameObjectWithTag(tag)"),
        StaticMethod<&FindAllWithTag>("FindGameObjectsWithTag(tag)"),

        Method<[](GameObject& self, AnimationClip& clip, float time) {
            // The wrap mode is fixed to Once and handed over as its underlying integer; scripts
            // choose only the clip and the time.
            SampleAnimation(self, clip, time, ToUnderlying(AnimationWrapMode::Once));
        }>("SampleAnimation(animation, time)"),
        Method<&PlayAnimation>("PlayAnimation()"),
        Method<&StopAnimation>("StopAnimation()"),
    });
}

void BindComponent(ScriptApi& api)
{
    ClassBinding& component = api.Class("class Component : Object");
    AddSharedMembers<Through<&GetOwner>>(component);
    // The gameObject property returns the pointer as it is, so a detached component does not raise
    // there, unlike in the members that use GetOwner. For active, the getter asks the component
    // itself, while the setter switches the whole game object and so affects its other components
    // too.
    component.Members({
        Property<&Component::GetGameObjectPtr>("gameObject"),
        Property<&Component::IsActive, [](Component& self, bool active) { SetActive(GetOwner(self), active); }>(
            "active"),
        Property<[](Component& self) { return GetTag(GetOwner(self)); }, &SetTagOfOwner>("tag"),
    });
}

void BindLayerMask(ScriptApi& api)
{
    api.Class("struct LayerMask")
        .Members({
            StaticMethod<&LayerToName>("LayerToName(layer)"),
            StaticMethod<&NameToLayer>("NameToLayer(name)"),
        });
}

// These constants are built during static initialisation, in this order within the file. They are
// the only users of the bind functions, which have internal linkage, so a new bind function needs
// a line here as well.
const BindingGroup kLayerMaskGroup(BindLayerMask);
const BindingGroup kGameObjectGroup(BindGameObject);
const BindingGroup kComponentGroup(BindComponent);

} // namespace
} // namespace Vorna
