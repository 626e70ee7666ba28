#include "Tools/Packer/GameScripts.h"

#include "BuiltinResources/BuiltinResources.h"
#include "Platform/System/File.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Utilities/Strings.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vorna {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAssemblyIdentifier = "Scripts";
constexpr const char* kAssemblyPath = "lib/Scripts.dll";

/// The engine's assembly that the scripts are compiled against, the one that the game is given.
std::string GetEngineAssembly()
{
    return FindBuiltFile(VORNA_SCRIPT_RUNTIME "/lib/VornaEngine.dll", VORNA_BUILD_FOLDER);
}

/// No shell is involved, so the arguments may hold anything.
bool Run(std::vector<std::string> command)
{
    std::vector<char*> arguments;
    for (std::string& argument : command)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    pid_t child = 0;
    int status = 0;
    return posix_spawn(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) == 0 &&
           waitpid(child, &status, 0) == child && status == 0;
}

bool RunCompiler(const fs::path& assembly, std::span<const fs::path> files)
{
    std::vector<std::string> command = {VORNA_MCS, "-noconfig", "-debug", "-optimize", "-target:library"};
    for (const std::string& library : {std::string("System.dll"), std::string("System.Core.dll"), GetEngineAssembly()})
        command.push_back(ConcatStrings("-r:", library));
    command.push_back("-out:" + assembly.string());
    // Stack traces name the files from the first one's folder, and not by their place on this machine.
    command.push_back("-pathmap:" + (fs::absolute(files.front()).lexically_normal().parent_path() / "").string() +
                      "=./");
    command.insert(command.end(), files.begin(), files.end());
    return Run(std::move(command));
}

std::optional<std::vector<std::string>> ListScriptClasses(const fs::path& assembly)
{
    const std::string listPath = assembly.string() + ".classes";
    std::string list;
    if (!Run({VORNA_MONO, FindBuiltFile(VORNA_LIST_SCRIPTS, VORNA_BUILD_FOLDER), GetEngineAssembly(), assembly,
              listPath}) ||
        !ReadStringFromFile(list, listPath))
        return std::nullopt;
    fs::remove(listPath);
    return SplitString(list, '\n');
}

} // namespace

std::optional<GameScripts> GameScripts::Compile(GameData& game, const fs::path& dataFolder,
                                                std::span<const fs::path> files)
{
    const fs::path assembly = dataFolder / kAssemblyPath;
    fs::create_directories(assembly.parent_path());
    const auto classNames = RunCompiler(assembly, files) ? ListScriptClasses(assembly) : std::nullopt;
    if (!classNames)
        return std::nullopt;

    StoredObject& manager = game.GetManager(ClassID::MonoManager);
    manager["m_AssemblyNames"].Append(kAssemblyPath);
    manager["m_AssemblyIdentifiers"].Append(kAssemblyIdentifier);

    GameScripts scripts;
    for (const std::string& className : *classNames)
        scripts.AddScript(game, className);
    scripts.AddEngineScript(game, "Terrain");
    return scripts;
}

void GameScripts::AddEngineScript(GameData& game, const std::string& className)
{
    const StoredReference script = BuiltinReference(ClassID::MonoScript, className);
    game.GetManager(ClassID::MonoManager)["m_Scripts"].Append(script);
    m_Scripts[className] = script;
}

void GameScripts::AddScript(GameData& game, const std::string& className)
{
    const StoredReference script = game.GetSharedAssets()
                                       .Add(ClassID::MonoScript)
                                       .Set("m_Name", className)
                                       .Set("m_ClassName", className)
                                       .Set("m_AssemblyIdentifier", kAssemblyIdentifier);
    game.GetManager(ClassID::MonoManager)["m_Scripts"].Append(script);
    m_Scripts[className] = script;
}

StoredReference GameScripts::GetScript(std::string_view className) const
{
    const auto found = m_Scripts.find(className);
    if (found == m_Scripts.end())
        FailToBuild("there is no script class named '" + std::string(className) + "'");
    return found->second;
}

StoredObject& GameScripts::AddBehaviour(const StoredGameObject& gameObject, std::string_view className) const
{
    return gameObject.AddComponent(ClassID::MonoBehaviour).Set("m_Script", GetScript(className));
}

} // namespace Vorna
