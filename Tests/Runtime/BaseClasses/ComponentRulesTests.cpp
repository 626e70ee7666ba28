/*
 * These tests check the rules for adding and removing components by name: what a component brings
 * along, what refuses it and what keeps it from being removed. The fixture is itself the script
 * host, so the rules under test ask it about scripts and classes, and it answers from plain fields
 * that each test fills in. Native classes and scripts thereby meet in one dependency check without
 * a script runtime. Results are compared as error texts and as a list of component names in their
 * order on the game object.
 */
#include "Runtime/BaseClasses/ComponentRules.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/ScriptComponentHost.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gmock/gmock.h>

namespace Vorna {

// Defined outside the unnamed namespace because the overrides below must use the same type as the
// signatures of ScriptComponentHost.
struct ScriptClass {
    ScriptComponentHost::ScriptClassInfo info;
    // These pointers own nothing; the classes belong to scripts, to the fixture or to a test's
    // locals.
    std::vector<ScriptClass*> required;
    ScriptClass* base = nullptr;
};

namespace {

using testing::HasSubstr;
using ScriptStatus = ScriptComponentHost::ScriptStatus;

// Stand-ins for classes of higher floors, under their ids.

class Rigidbody : public Component {
    VORNA_CLASS(Rigidbody, Component)
};
VORNA_REGISTER_CLASS(Rigidbody);

class Joint : public Component {
    VORNA_ABSTRACT_CLASS(Joint, Component)
};
VORNA_REGISTER_CLASS(Joint);

class HingeJoint : public Joint {
    VORNA_CLASS(HingeJoint, Joint)
};
VORNA_REGISTER_CLASS(HingeJoint);

class SpringJoint : public Joint {
    VORNA_CLASS(SpringJoint, Joint)
};
VORNA_REGISTER_CLASS(SpringJoint);

class MonoScript : public NamedObject {
    VORNA_CLASS(MonoScript, NamedObject)

public:
    ScriptClass scriptClass;
    // By default the info points to the class in the same object, which makes a script that can be
    // added. Tests overwrite it to describe broken ones.
    ScriptComponentHost::ScriptInfo info{.scriptClass = &scriptClass};
    bool destroysItsGameObject = false;
};
VORNA_REGISTER_CLASS(MonoScript);

class MonoBehaviour : public Component {
    VORNA_CLASS(MonoBehaviour, Component)

public:
    MonoScript* script = nullptr;
};
VORNA_REGISTER_CLASS(MonoBehaviour);

// The host is registered for the life of the fixture and withdrawn before the base class is torn
// down, so nothing can call a host that is half destroyed.
class ComponentRulesTest : public EngineFixture, public ScriptComponentHost {
protected:
    ComponentRulesTest() { SetScriptComponentHost(this); }
    ~ComponentRulesTest() override { SetScriptComponentHost(nullptr); }

    bool HasCompileErrors() override { return hasCompileErrors; }
    bool AllowsAbstractScripts() override { return false; }
    ScriptInfo GetScriptInfo(Object& script) override { return static_cast<MonoScript&>(script).info; }
    Object* FindScriptOfClass(ScriptClass& scriptClass) override
    {
        // Goes by name, so a class is found only if MakeScript has registered a script under that
        // name.
        return FindScriptByClassName(scriptClass.info.name);
    }
    ScriptClassInfo GetScriptClassInfo(ScriptClass& scriptClass) override { return scriptClass.info; }
    std::vector<ScriptClass*> GetRequiredComponents(ScriptClass& scriptClass) override { return scriptClass.required; }
    bool HasScriptInstance(Component&) override { return true; }
    MonoScript* GetScript(Component& behaviour) override { return static_cast<MonoBehaviour&>(behaviour).script; }

    Object* FindScriptByClassName(std::string_view name) override
    {
        const auto found = m_Scripts.find(name);
        return found != m_Scripts.end() ? found->second : nullptr;
    }

    bool IsSameOrSubclass(ScriptClass& derived, ScriptClass& base) override
    {
        // Looks a single step up the bases, which is as deep as these tests go.
        return &derived == &base || derived.base == &base;
    }

    ScriptClass* GetManagedClass(Component& component) override
    {
        // A MonoBehaviour must have been given its script before this is asked, since the pointer
        // is followed unchecked. Rigidbody is the one native class here that scripts can require.
        if (component.IsDerivedFrom(ClassID::MonoBehaviour))
            return &GetScript(component)->scriptClass;
        return component.IsDerivedFrom(ClassID::Rigidbody) ? &rigidbodyClass : nullptr;
    }

    void SetScript(Component& behaviour, Object& script) override
    {
        static_cast<MonoBehaviour&>(behaviour).script = static_cast<MonoScript*>(&script);
        // The script is stored first, because the destruction may take the behaviour with it.
        // Nothing may touch the behaviour after that.
        if (GetScript(behaviour)->destroysItsGameObject)
            DestroyObject(behaviour.GetGameObjectPtr());
    }

    MonoScript& MakeScript(std::string_view name)
    {
        MonoScript& script = MakeObject<MonoScript>();
        script.SetName(name);
        script.scriptClass.info.name = name;
        // The map's key is only a view of the caller's text, so the name must outlive the
        // fixture's use of it; the tests pass literals. A repeated name replaces the earlier
        // entry.
        return *(m_Scripts[name] = &script);
    }

    std::string ListComponents() const
    {
        std::string list;
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            list += GetComponentDisplayName(*gameObject.GetComponentAtIndex(i)) + ";";
        return list;
    }

    std::string TryToAdd(std::string_view name)
    {
        std::string error;
        const bool added = AddComponentByName(gameObject, name, &error);
        // Checks on every call that a refusal comes with a reason and a success with none, so an
        // empty return value means that the component was added.
        EXPECT_EQ(added, error.empty());
        return error;
    }

    static std::string TryToRemove(Component* component)
    {
        // Starts with text so that a success which fails to clear the error shows up in the
        // result.
        std::string error = "stale";
        // The check only decides; the removal itself is left to the caller.
        if (RemoveComponentChecked(*component, &error))
            DestroyObject(component);
        return error;
    }

    GameObject& gameObject = CreateGameObject("Door", {});
    ScriptClass rigidbodyClass{{"vornaengine", "Rigidbody"}};
    bool hasCompileErrors = false;

private:
    std::map<std::string_view, MonoScript*> m_Scripts;
};

TEST_F(ComponentRulesTest, AddsRequirementsFirstAndRefusesWhatCannotBeAdded)
{
    // The attempts build on each other. The first HingeJoint brings the Transform and the
    // Rigidbody, the second is allowed beside it, and the second SpringJoint is refused.
    const std::pair<const char*, const char*> attempts[] = {
        {"Joint", "Can't add component because the component 'Joint' can't be produced."},
        {"VornaEngine.HingeJoint", ""},
        {"HingeJoint", ""},
        {"SpringJoint", ""},
        {"SpringJoint",
         "Can't add component 'SpringJoint' to Door because such a component is already added to the game object!"},
        {"TimeManager", "Can't add component because 'TimeManager' is not derived from Component."},
        {"Nothing", "Can't add component because class 'Nothing' doesn't exist!"},
        {"MonoBehaviour", "Can't add script behaviour because the script couldn't be found."}};
    for (const auto& [name, error] : attempts)
        EXPECT_EQ(TryToAdd(name), error);
    EXPECT_EQ(ListComponents(), "Transform;Rigidbody;HingeJoint;HingeJoint;SpringJoint;");

    LogCapture log;
    // An unknown name is only logged, and the creation goes on with the names after it.
    EXPECT_EQ(CreateGameObject("Other", {"Nothing", "Rigidbody"}).GetComponentCount(), 2u);
    EXPECT_TRUE(log.Contains("'Nothing' doesn't exist"));
}

TEST_F(ComponentRulesTest, ExplainsWhyAScriptCannotBeAdded)
{
    MonoScript& script = MakeScript("Lock");
    script.scriptClass.info.isAbstract = true;
    // Each case gives the script's state, whether there are compile errors, and a part of the
    // expected message. The same empty info is blamed on the compile errors when there are some,
    // and on the base class otherwise.
    const std::tuple<ScriptInfo, bool, const char*> cases[] = {
        {{ScriptStatus::ClassNotFound, true}, true, "Lock. You need to fix all compile errors"},
        {{ScriptStatus::ClassNotFound}, false, "Lock. The scripts file name does not match"},
        {{ScriptStatus::StillCompiling, true}, false, "Lock because it is an editor script"},
        {{ScriptStatus::StillCompiling}, false, "Lock has not finished compilation"},
        {{ScriptStatus::NotABehaviour}, true, "Lock. The script needs to derive"},
        {{}, true, "'Lock'. All scripts need to successfully compile"},
        {{}, false, "'Lock'. The script needs to derive"},
        {{.scriptClass = &script.scriptClass}, false, "'Lock'. The script class can't be abstract"}};
    for (const auto& [info, errors, message] : cases) {
        script.info = info;
        hasCompileErrors = errors;
        EXPECT_THAT(TryToAdd("Lock"), HasSubstr(message));
    }
    // Not even a Transform may be left behind by a refused script.
    EXPECT_EQ(ListComponents(), "");
}

TEST_F(ComponentRulesTest, ScriptsBringWhatTheyRequireAndKeepItThere)
{
    ScriptClass& lock = MakeScript("Lock").scriptClass;
    ScriptClass& key = MakeScript("Key").scriptClass;
    ScriptClass item;
    key.base = &item;
    // Lock and Key require each other, so adding one must notice that the other is already under
    // way. Key ends up before Lock because requirements are added first, and each appears once.
    lock.required = {&rigidbodyClass, &key};
    key.required = {&lock};
    EXPECT_EQ(TryToAdd("Lock") + TryToAdd("HingeJoint"), "");
    EXPECT_EQ(ListComponents(), "Transform;Rigidbody;Key (Script);Lock (Script);HingeJoint;");

    // Finds Key through its base class; no component has the class item itself.
    Component* firstKey = QueryComponentWithScriptClass(gameObject, ClassID::MonoBehaviour, &item);
    EXPECT_EQ(TryToRemove(firstKey), "Can't remove Key (Script) because Lock (Script) depends on it");
    // Both kinds of dependants are named together: Lock asks for the Rigidbody through its script
    // class, HingeJoint through the native rules.
    EXPECT_EQ(TryToRemove(gameObject.QueryComponent<Rigidbody>()),
              "Can't remove Rigidbody because Lock (Script), HingeJoint depends on it");
    // With a second Key in place Lock's requirement is still met, so the first may go.
    EXPECT_EQ(TryToAdd("Key"), "");
    EXPECT_EQ(TryToRemove(firstKey), "");
    EXPECT_EQ(ListComponents(), "Transform;Rigidbody;Lock (Script);HingeJoint;Key (Script);");
}

TEST_F(ComponentRulesTest, SurvivesARequiredScriptThatDestroysTheGameObject)
{
    MonoScript& bomb = MakeScript("Bomb");
    bomb.destroysItsGameObject = true;
    MakeScript("Lock").scriptClass.required = {&bomb.scriptClass, &rigidbodyClass};
    // The game object dies as Bomb gets its script, before the Rigidbody and Lock have been added.
    // The call must give up and return null, and the test must not use gameObject any more.
    EXPECT_EQ(AddComponentByName(gameObject, "Lock"), nullptr);
    EXPECT_TRUE(FindAllDerivedObjects(ClassID::Component).empty());
}

} // namespace
} // namespace Vorna
