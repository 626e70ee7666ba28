/*
 * Checks how the manager loads the assemblies in its numbered slots, finds classes and scripts in
 * them and reports what it cannot load. Assemblies are compiled into the data folder, named to the
 * manager and then loaded, after which classes can be looked up by name. The last test fixes the
 * order in which the manager and a script store their fields.
 */
#include "Runtime/Mono/MonoManager.h"

#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptWrappers.h"
#include "Runtime/Serialize/Transfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Scripting/ScriptFixture.h"

#include <filesystem>
#include <gmock/gmock.h>

namespace Vorna {
namespace {

using MonoManagerTest = ScriptFixture;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(MonoManagerTest, LoadsWhatItCanAndReportsTheRest)
{
    CompileScripts(m_DataFolder, "Custom", "public class Shared {}");
    CompileScripts(m_DataFolder, "Gone", "public class Lost {}");
    CompileScripts(m_DataFolder, "Good", "public class Fine : Shared {}", "-r:Custom.dll");
    CompileScripts(m_DataFolder, "Orphan", "public class Needy : Lost {}", "-r:Gone.dll");
    // Orphan was compiled against Gone, so the removal leaves it intact but without one of its
    // references.
    std::filesystem::remove(m_DataFolder / "Gone.dll");
    m_DataFolder.Write("Damaged.dll", "no assembly");

    MonoManager& manager = *GetMonoManager();
    // The first slot is the editor's. Orphan is not logged from there, nor is Missing from its
    // slot; the one error about Orphan comes from the fourth, after Damaged. GOOD differs in case
    // from the file Good.dll and is found all the same.
    const char* const paths[] = {"Orphan.dll", "Missing.dll", "Damaged.dll", "Orphan.dll", "GOOD.dll"};
    for (size_t index = MonoManager::kEditorAssembly; const char* path : paths)
        manager.SetAssemblyName(index++, path, path);
    manager.AddCustomDll("Custom.dll");

    const LogCapture log;
    testing::internal::CaptureStdout();
    manager.OnAfterLoad(LoadMode::FromDisk);
    const std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_THAT(printed, HasSubstr("Failed loading assembly Damaged.dll\nFailed loading references Orphan.dll\n"));
    EXPECT_THAT(log.GetMessages(), ElementsAre("Loading script assembly \"Damaged.dll\" failed!",
                                               "Loading script assembly \"Orphan.dll\" failed!"));
    MonoClass* fine = manager.FindScriptClass("Fine", "", "GOOD.dll");
    ASSERT_TRUE(fine);
    EXPECT_EQ(manager.GetAssemblyIndexFromImage(mono_class_get_image(fine)), 5);
    // The parent, Shared, comes from the custom library, which has no numbered slot and so gives
    // -1.
    EXPECT_EQ(manager.GetAssemblyIndexFromImage(mono_class_get_image(mono_class_get_parent(fine))), -1);
    // Unlike file names, identifiers are compared with their case.
    EXPECT_FALSE(manager.FindScriptClass("Fine", "", "good.dll"));
    EXPECT_FALSE(manager.FindClassInAnyAssembly("Needy", ""));
    EXPECT_EQ(manager.GetAssemblyPath(6), "");
}

TEST_F(MonoManagerTest, ScriptsFindTheirClassesWhenTheAssembliesCome)
{
    MonoScript& early = MakeScript("Early");
    EXPECT_EQ(early.GetKind(), ScriptKind::ClassNotFound);
    LoadScripts("class Early : MonoBehaviour {} class Late : ScriptableObject {}");
    EXPECT_EQ(early.GetKind(), ScriptKind::Behaviour);

    MonoManager& manager = *GetMonoManager();
    DestroyObject(&MakeScript("Late"));
    // Cleared after the script's destruction, so that the search by name below is what turns the
    // flag on again.
    manager.ClearDirty();
    EXPECT_EQ(manager.FindScriptByClassName("Early"), &early);
    EXPECT_TRUE(manager.IsDirty());
    EXPECT_EQ(manager.FindScriptByClass(FindScriptClass("Early")), &early);
    EXPECT_FALSE(manager.FindScriptByClassName("Late"));
}

TEST_F(MonoManagerTest, WithoutTheEnginesAssemblyNothingHasAWrapper)
{
    LoadScripts("class Plain {}");
    GameObject& gameObject = MakeGameObject();
    ASSERT_TRUE(ObjectToScriptObject(&gameObject));

    const LogCapture log;
    GetMonoManager()->SetAssemblyName(MonoManager::kEngineAssembly, "None.dll", kEngineAssemblyIdentifier);
    // The fixture has already loaded the assemblies once, so this second load is reported but
    // still carried out.
    EXPECT_EQ(GetMonoManager()->LoadAllAssemblies(), MonoManager::ReloadResult::NoEngine);
    EXPECT_THAT(log.GetMessages(), ElementsAre("Reload Assembly may not be called multiple times in the player",
                                               "Loading script assembly \"None.dll\" failed!"));
    // The object had a wrapper before the reload, and that does not survive the loss of the
    // engine's assembly.
    EXPECT_FALSE(ObjectToScriptObject(&gameObject));
    EXPECT_FALSE(FindScriptClass("Plain"));
}

TEST_F(MonoManagerTest, StoredFieldsKeepTheirOrder)
{
    // Lists only the top level, as the type and name of each field in stored order, so a swap of
    // two fields fails the comparison.
    const auto describe = [](Object& object) {
        TypeTree tree;
        TypeTreeBuilder builder(tree);
        object.BuildTypeTree(builder);
        std::string text;
        for (const TypeTree& field : tree.children)
            text += field.typeName + ' ' + field.name + ';';
        return text;
    };
    EXPECT_EQ(describe(*GetMonoManager()), "set m_Scripts;bool m_HasCompileErrors;DateTime m_EngineDllModDate;"
                                           "set m_CustomDlls;vector m_AssemblyNames;vector m_AssemblyIdentifiers;");
    EXPECT_EQ(describe(MakeScript("Any")),
              "string m_Name;string m_PathName;string m_ClassName;string m_AssemblyIdentifier;bool m_IsEditorScript;");
}

} // namespace
} // namespace Vorna
