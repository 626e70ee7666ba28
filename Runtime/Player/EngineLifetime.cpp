/*
 * Starts the engine's subsystems in two stages and takes them down in one call. The state lives in
 * global subsystems, so the order of the calls carries the dependencies: the class registry is set
 * up before the classes, and objects are deleted while the classes, the render buffer manager and
 * the job scheduler still exist. Clean-up also clears the flag of the graphics stage, so that this
 * stage can run again.
 */
#include "Runtime/Player/EngineLifetime.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/ObjectCleanup.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Diagnostics/ProfilerHistory.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Gui/GUIManager.h"
#include "Runtime/Gui/TextRendering.h"
#include "Runtime/Persistence/BuiltinResourceManager.h"
#include "Runtime/Player/PlayerQualityHost.h"
#include "Runtime/Player/PlayerSceneHost.h"
#include "Runtime/Player/Screenshots.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Reproduction/ReproductionLog.h"
#include "Runtime/ShadeLang/ShadeLang.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobScheduler.h"

namespace Vorna {
namespace {

PlayerSceneHost gSceneHost;
PlayerQualityHost gQualityHost;
bool gIsGraphicsStageDone = false;

// Managers go last, so they still exist while the other objects are destroyed.
void CleanupAllObjects()
{
    TextRendering::ClearCache();
    DeleteAllButManagers(ClassID::GameObject);
    GetRenderBufferManager().Cleanup();
    DeleteAllButManagers(ClassID::Object);
    DeleteManagersAndRemains();
    WaitForPendingScreenshot();
    FlushReproductionLog();
}

} // namespace

void InitializeEngineNoGraphics()
{
    CreateProfiler();
    CreateProfilerHistory();
    InitializeClassRegistry();
    RegisterDefaultTagsAndLayers();
    InitializeRenderBufferManager();
    SetSceneHost(&gSceneHost);
    SetQualityHost(&gQualityHost);
    GUIManager::Initialize();
}

void InitializeEngineGraphics()
{
    if (gIsGraphicsStageDone)
        return;
    InitializeJobScheduler();
    ShadeLang::InitShadeLang();
    InitializeAllClasses();
    BuildMessageHandlerTables();
    GetBuiltinResourceManager().InitializeResources();
    GetDefaultShader();
    gIsGraphicsStageDone = true;
}

void CleanupEngine()
{
    GUIManager::Cleanup();
    CleanupAllObjects();
    CleanupMessageHandlers();
    CleanupAllClasses();
    ShadeLang::CleanupShadeLang();
    CleanupRenderBufferManager();
    DestroyJobScheduler();
    // The hosts are static objects, so these pointers stay valid up to here, when no engine object
    // is left to use them.
    SetQualityHost(nullptr);
    SetSceneHost(nullptr);
    gIsGraphicsStageDone = false;
}

} // namespace Vorna
