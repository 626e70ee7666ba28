#pragma once

#include "Runtime/BaseClasses/ClassID.h"
#include "Runtime/Mono/MonoTypes.h"

#include <array>

namespace Vorna {

class MonoManager;

/// The managed class that stands for an engine class: the one of its name, or else that of its nearest base class.
struct WrapperClass {
    MonoClass* managedClass = nullptr;
    MonoVTable* vtable = nullptr;
};

/// The managed classes and methods that the engine needs by name, looked up once when the assemblies are loaded. All
/// are null without the engine's assembly.
struct CommonScriptingClasses {
    MonoImage* engineImage = nullptr;

    // Classes of the engine's assembly.
    MonoClass* animationCurve = nullptr;
    MonoClass* animationEvent = nullptr;
    MonoClass* animationState = nullptr;
    MonoClass* assetBundleRequest = nullptr;
    MonoClass* asyncOperation = nullptr;
    MonoClass* boneWeight = nullptr;
    MonoClass* cacheIndex = nullptr;
    MonoClass* camera = nullptr;
    MonoClass* color = nullptr;
    MonoClass* component = nullptr;
    MonoClass* coroutine = nullptr;
    MonoClass* event = nullptr;
    MonoClass* hideInInspector = nullptr;
    MonoClass* idList = nullptr;
    MonoClass* keyframe = nullptr;
    MonoClass* layerMask = nullptr;
    MonoClass* matrix4x4 = nullptr;
    MonoClass* mesh = nullptr;
    MonoClass* monoBehaviour = nullptr;
    MonoClass* object = nullptr;
    MonoClass* quaternion = nullptr;
    MonoClass* rect = nullptr;
    MonoClass* refCounted = nullptr;
    MonoClass* renderBeforeQueues = nullptr;
    MonoClass* renderTexture = nullptr;
    MonoClass* resolution = nullptr;
    MonoClass* scriptableObject = nullptr;
    MonoClass* serializeField = nullptr;
    MonoClass* serializePrivateVariables = nullptr;
    MonoClass* shaderPassScript = nullptr;
    MonoClass* vector2 = nullptr;
    MonoClass* vector3 = nullptr;
    MonoClass* vector4 = nullptr;
    MonoClass* waitForEndOfFrame = nullptr;
    MonoClass* waitForFixedUpdate = nullptr;
    MonoClass* waitForSeconds = nullptr;
    MonoClass* www = nullptr;
    MonoClass* networkPlayer = nullptr;
    MonoClass* networkViewID = nullptr;
    MonoClass* networkMessageInfo = nullptr;
    MonoClass* bitStream = nullptr;
    MonoClass* rpc = nullptr;
    MonoClass* hostData = nullptr;
    MonoClass* detailPrototype = nullptr;
    MonoClass* treePrototype = nullptr;
    MonoClass* treeInstance = nullptr;
    MonoClass* splatPrototype = nullptr;

    // Classes of the core library.
    MonoClass* enumerator = nullptr;
    MonoClass* enumeration = nullptr;
    MonoClass* uint16 = nullptr;
    MonoClass* uint32 = nullptr;
    MonoClass* int16 = nullptr;
    MonoClass* int32 = nullptr;
    MonoClass* byte = nullptr;
    MonoClass* byteArray = nullptr; ///< byte[]
    MonoClass* string = nullptr;
    MonoClass* float32 = nullptr;
    MonoClass* float64 = nullptr;

    // Static methods of the engine's assembly.
    MonoMethod* invokeMember = nullptr;               ///< (target, method name, argument)
    MonoMethod* invokeStatic = nullptr;               ///< (type, method name, argument)
    MonoMethod* getRequiredComponents = nullptr;      ///< (type) -> types
    MonoMethod* checkIsEditorScript = nullptr;        ///< (type) -> bool
    MonoMethod* extractStackTrace = nullptr;          ///< () -> text
    MonoMethod* extractStringFromException = nullptr; ///< (exception, out message, out stack trace)
    MonoMethod* setProjectFolder = nullptr;           ///< (folder)
    MonoMethod* callLogCallback = nullptr;            ///< (message, stack trace, log type)

    // The managed GUI's side of a GUI pass.
    MonoMethod* beginGUI = nullptr;              ///< (event, skin mode, script instance id, id list)
    MonoMethod* endGUI = nullptr;                ///< (layout type, windows flag, id list)
    MonoMethod* endGUIFromException = nullptr;   ///< (exception) -> whether the GUI took care of it
    MonoMethod* beginTabControlSearch = nullptr; ///< ()
    MonoMethod* endTabControlSearch = nullptr;   ///< (direction)
    MonoMethod* beginWindows = nullptr;          ///< (event, skin mode, id list, script instance id)
    MonoMethod* endWindows = nullptr;            ///< (event, id list)

    // The terrains' side of culling; null, without a message, when the assembly has no terrains.
    MonoMethod* cullAllTerrains = nullptr;             ///< (culling mask)
    MonoMethod* cullAllTerrainsShadowCaster = nullptr; ///< (light)

    std::array<WrapperClass, kClassIDLimit> wrapperClasses;

    /// Accepts any id.
    WrapperClass GetWrapperClass(ClassID classID) const
    {
        return ToIndex(classID) < wrapperClasses.size() ? wrapperClasses[ToIndex(classID)] : WrapperClass();
    }
};

namespace Detail {
extern constinit CommonScriptingClasses gCommonScriptingClasses;
} // namespace Detail

/// Any thread: they change only at start-up and shutdown.
inline const CommonScriptingClasses& GetCommonScriptingClasses()
{
    return Detail::gCommonScriptingClasses;
}

/// For the scripting manager, once it has loaded the engine's assembly. Logs what is missing.
void RebuildCommonClasses(const MonoManager& manager);
void ClearCommonClasses();

} // namespace Vorna
