#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/CommonScriptingClasses.h"

#include <set>
#include <string>
#include <vector>

namespace Vorna {

class MonoScript;

/// The identifiers by which scripts name the two assemblies that are not the game's.
inline constexpr std::string_view kEngineAssemblyIdentifier = "Vorna Engine Special";
inline constexpr std::string_view kEditorAssemblyIdentifier = "Vorna Editor Special";

/// Lists the game's assemblies and scripts. Being loaded makes it load the assemblies into a new domain, which happens
/// once in a run. After that any attached thread may look classes up; all else is for the main thread.
class MonoManager : public GlobalGameManager {
    VORNA_CLASS(MonoManager, GlobalGameManager)

public:
    /// Assembly indices. The player never loads the editor's.
    static constexpr size_t kEngineAssembly = 0;
    static constexpr size_t kEditorAssembly = 1;
    static constexpr size_t kFirstGameAssembly = 2;

    enum class ReloadResult { AllLoaded, SomeFailed, NoEngine };

    ~MonoManager() override;

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode mode) override;

    /// A relative path counts from the data folder. Scripts name their assembly by the identifier.
    void SetAssemblyName(size_t index, std::string_view path, std::string_view identifier);
    /// An assembly that is loaded beside the others, and holds no scripts.
    void AddCustomDll(std::string_view path);
    void AddScript(PPtr<MonoScript> script);

    /// Empty past the end.
    std::string_view GetAssemblyPath(size_t index) const;
    /// Null unless it is loaded.
    MonoImage* GetAssemblyImage(size_t index) const;
    /// -1 for an image that is not among them.
    int GetAssemblyIndexFromImage(MonoImage* image) const;
    bool HasCompileErrors() const { return m_HasCompileErrors; }

    /// Loads the engine's assembly, and those of the game's whose files exist.
    ReloadResult LoadAllAssemblies();

    // Every lookup gives null for what is not there.

    static MonoClass* ClassIDToScriptClass(ClassID classID)
    {
        return GetCommonScriptingClasses().GetWrapperClass(classID).managedClass;
    }

    /// These two also log the absence.
    MonoClass* GetEngineClass(const char* className) const;
    MonoMethod* GetEngineMethod(const char* className, const char* methodName) const;

    MonoClass* FindClassInAnyAssembly(const char* className, const char* nameSpace) const;
    MonoClass* FindScriptClass(const char* className, const char* nameSpace, std::string_view assemblyIdentifier) const;

    /// These two load scripts as they go, and drop from the list those that are gone.
    MonoScript* FindScriptByClassName(std::string_view className);
    MonoScript* FindScriptByClass(MonoClass* scriptClass);

private:
    struct DateTime {
        static constexpr const char* kTypeName = "DateTime";

        uint16_t highSeconds = 0;
        uint16_t fraction = 0;
        uint32_t lowSeconds = 0;

        template <class Visitor> void Transfer(Visitor& transfer);
    };

    /// By assembly index.
    using AssemblyMask = std::vector<bool>;

    ReloadResult ReloadAssemblies(const AssemblyMask& mask);
    void LoadAssemblies(const AssemblyMask& mask);
    /// True when none failed.
    bool ReportFailedAssemblies(const AssemblyMask& mask) const;
    MonoScript* FindScript(auto isWanted);

    std::vector<MonoImage*> m_AssemblyImages;
    std::vector<std::string> m_AssemblyNames{kFirstGameAssembly};
    std::vector<std::string> m_AssemblyIdentifiers{kFirstGameAssembly};
    std::set<std::string> m_CustomDlls;
    DateTime m_EngineDllModDate;
    std::set<PPtr<MonoScript>> m_Scripts;
    bool m_HasCompileErrors = false;
};

/// Null until it is loaded.
MonoManager* GetMonoManager();

} // namespace Vorna
