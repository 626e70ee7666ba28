/*
 * Brings up an engine on top of the built-in resources file and takes it down again in an order
 * that suits its parts. The file gets its alias first, then the resource manager, shader language
 * and render buffers start, and only then the engine, which is held in an optional for that
 * reason. Textures and shader names come last.
 */
#include "Tests/Support/Resources/EngineWithResources.h"

#include "BuiltinResources/BuiltinResources.h"
#include "BuiltinResources/Shaders/BuiltinShaders.h"
#include "Platform/System/FileSystem.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Paths.h"

namespace Vorna {

EngineWithResources::EngineWithResources()
{
    // Must come before InitializeResources, so that the built-in name already leads to the file in
    // the build folder.
    m_PersistentManager.SetPathAlias(
        kBuiltinResourcesName,
        JoinPath(FindBuiltFile(VORNA_SCRIPT_RUNTIME, VORNA_BUILD_FOLDER), kBuiltinResourcesPath));
    GetBuiltinResourceManager().InitializeResources();
    ShadeLang::InitShadeLang();
    InitializeRenderBufferManager();
    m_Engine.emplace();
    // A game of today, not one of the older versions whose behaviour is kept for them.
    GetBuildSettings().SetVersion(kEngineVersion);
    InitializeBuiltinTextures();

    for (const BuiltinShader& shader : ListBuiltinShaders()) {
        const auto [file, pathID] = BuiltinReference(ClassID::Shader, shader.resourceName);
        GetScriptMapper().AddShader(PPtr<Shader>(m_PersistentManager.GetInstanceIDForPathID(file, pathID)),
                                    shader.name);
    }
}

EngineWithResources::~EngineWithResources()
{
    // No render texture may stay active once the engine is gone.
    RenderTexture::SetActive(nullptr);
    m_Engine.reset();
    ShadeLang::CleanupShadeLang();
    CleanupRenderBufferManager();
}

} // namespace Vorna
