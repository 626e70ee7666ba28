/*
 * Fills one global table of managed classes and methods from static lists that pair a member of
 * the table with a managed name. RebuildCommonClasses empties the table, resolves classes, then
 * methods, and last picks a wrapper class for engine class ids, a step that reads the engine image
 * and base class stored before it. Readers share the table by reference and nothing here locks it,
 * so it must not be rebuilt or cleared while they read.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoReflection.h"

namespace Vorna {

constinit CommonScriptingClasses Detail::gCommonScriptingClasses;

namespace {

using Common = CommonScriptingClasses;

// The namespace is read only for kCoreClasses; the loop over kEngineClasses passes the name alone,
// so a namespace set there would have no effect.
struct ClassName {
    MonoClass* Common::* member;
    const char* name;
    const char* nameSpace = kEngineNamespace;
};

struct MethodName {
    MonoMethod* Common::* member;
    const char* className;
    const char* name;
};

constexpr ClassName kEngineClasses[] = {
    {&Common::animationCurve, "AnimationCurve"},
    {&Common::animationEvent, "AnimationEvent"},
    {&Common::animationState, "AnimationState"},
    {&Common::assetBundleRequest, "AssetBundleRequest"},
    {&Common::asyncOperation, "AsyncOperation"},
    {&Common::boneWeight, "BoneWeight"},
    {&Common::cacheIndex, "CacheIndex"},
    {&Common::camera, "Camera"},
    {&Common::color, "Color"},
    {&Common::component, "Component"},
    {&Common::coroutine, "Coroutine"},
    {&Common::event, "Event"},
    {&Common::hideInInspector, "HideInInspector"},
    {&Common::idList, "IDList"},
    {&Common::keyframe, "Keyframe"},
    {&Common::layerMask, "LayerMask"},
    {&Common::matrix4x4, "Matrix4x4"},
    {&Common::mesh, "Mesh"},
    {&Common::monoBehaviour, "MonoBehaviour"},
    {&Common::object, "Object"},
    {&Common::quaternion, "Quaternion"},
    {&Common::rect, "Rect"},
    {&Common::refCounted, "RefCounted"},
    {&Common::renderBeforeQueues, "RenderBeforeQueues"},
    {&Common::renderTexture, "RenderTexture"},
    {&Common::resolution, "Resolution"},
    {&Common::scriptableObject, "ScriptableObject"},
    {&Common::serializeField, "SerializeField"},
    {&Common::serializePrivateVariables, "SerializePrivateVariables"},
    {&Common::shaderPassScript, "ShaderPassScript"},
    {&Common::vector2, "Vector2"},
    {&Common::vector3, "Vector3"},
    {&Common::vector4, "Vector4"},
    {&Common::waitForEndOfFrame, "WaitForEndOfFrame"},
    {&Common::waitForFixedUpdate, "WaitForFixedUpdate"},
    {&Common::waitForSeconds, "WaitForSeconds"},
    {&Common::www, "WWW"},
    {&Common::networkPlayer, "NetworkPlayer"},
    {&Common::networkViewID, "NetworkViewID"},
    {&Common::networkMessageInfo, "NetworkMessageInfo"},
    {&Common::bitStream, "BitStream"},
    {&Common::rpc, "RPC"},
    {&Common::hostData, "HostData"},
    {&Common::detailPrototype, "DetailPrototype"},
    {&Common::treePrototype, "TreePrototype"},
    {&Common::treeInstance, "TreeInstance"},
    {&Common::splatPrototype, "SplatPrototype"},
};

// Names are those of the runtime's types and not the C# keywords: float is Single. The class of
// byte[] has no entry, as it is derived from byte afterwards.
constexpr ClassName kCoreClasses[] = {
    {&Common::enumerator, "IEnumerator", "System.Collections"},
    {&Common::enumeration, "Enum", "System"},
    {&Common::uint16, "UInt16", "System"},
    {&Common::uint32, "UInt32", "System"},
    {&Common::int16, "Int16", "System"},
    {&Common::int32, "Int32", "System"},
    {&Common::byte, "Byte", "System"},
    {&Common::string, "String", "System"},
    {&Common::float32, "Single", "System"},
    {&Common::float64, "Double", "System"},
};

constexpr MethodName kEngineMethods[] = {
    {&Common::invokeMember, "SetupCoroutine", "InvokeMember"},
    {&Common::invokeStatic, "SetupCoroutine", "InvokeStatic"},
    {&Common::getRequiredComponents, "AttributeHelperEngine", "GetRequiredComponents"},
    {&Common::checkIsEditorScript, "AttributeHelperEngine", "CheckIsEditorScript"},
    {&Common::extractStackTrace, "StackTraceUtility", "ExtractStackTrace"},
    {&Common::extractStringFromException, "StackTraceUtility", "ExtractStringFromExceptionInternal"},
    {&Common::setProjectFolder, "StackTraceUtility", "SetProjectFolder"},
    {&Common::callLogCallback, "Application", "CallLogCallback"},
    {&Common::beginGUI, "GUIUtility", "BeginGUI"},
    {&Common::endGUI, "GUIUtility", "EndGUI"},
    {&Common::endGUIFromException, "GUIUtility", "EndGUIFromException"},
    {&Common::beginTabControlSearch, "GUIUtility", "BeginTabControlSearch"},
    {&Common::endTabControlSearch, "GUIUtility", "EndTabControlSearch"},
    {&Common::beginWindows, "GUI", "BeginWindows"},
    {&Common::endWindows, "GUI", "EndWindows"},
};

// Kept apart from kEngineMethods because these may be missing: code that invokes them has to test
// for null first.
constexpr MethodName kOptionalEngineMethods[] = {
    {&Common::cullAllTerrains, "Terrain", "CullAllTerrains"},
    {&Common::cullAllTerrainsShadowCaster, "Terrain", "CullAllTerrainsShadowCaster"},
};

MonoMethod* FindOptionalMethod(const MonoManager& manager, const MethodName& entry)
{
    MonoClass* owner = manager.FindClassInAnyAssembly(entry.className, kEngineNamespace);
    // The name alone selects the method, whatever its parameter count, so overloads would not be
    // told apart.
    return owner ? mono_class_get_method_from_name(owner, entry.name, kAnyParameterCount) : nullptr;
}

// Climbs from the given id through its base classes until a managed class of the same name derives
// from the managed base object. An id without such a class of its own thus shares the pair of its
// nearest base that has one.
WrapperClass FindWrapperClass(const Common& common, ClassID classID)
{
    // The name alone may belong to an unrelated class, such as one of static functions.
    MonoClass* namesake = FindClass(common.engineImage, kEngineNamespace, ClassIDToName(classID).c_str());
    // A vtable belongs to one domain, here the calling thread's current one, so the pair is of no
    // use in another.
    if (IsSubclassOf(namesake, common.object))
        return {namesake, mono_class_vtable(mono_domain_get(), namesake)};
    // Object is the root and ends the recursion; without a match there, both pointers stay null.
    return classID == ClassID::Object ? WrapperClass() : FindWrapperClass(common, GetSuperClassID(classID));
}

} // namespace

void RebuildCommonClasses(const MonoManager& manager)
{
    Common& common = Detail::gCommonScriptingClasses;
    // Assigning a fresh value sets the members not named here to null, so nothing from an earlier
    // load survives a failed lookup.
    common = {.engineImage = manager.GetAssemblyImage(MonoManager::kEngineAssembly)};
    for (const ClassName& entry : kEngineClasses)
        common.*entry.member = manager.GetEngineClass(entry.name);
    for (const ClassName& entry : kCoreClasses)
        common.*entry.member = FindClass(mono_get_corlib(), entry.nameSpace, entry.name);
    // Rank 1 gives byte[]; this has to follow the loop that sets byte.
    common.byteArray = common.byte ? mono_array_class_get(common.byte, 1) : nullptr;
    for (const MethodName& entry : kEngineMethods)
        common.*entry.member = manager.GetEngineMethod(entry.className, entry.name);
    for (const MethodName& entry : kOptionalEngineMethods)
        common.*entry.member = FindOptionalMethod(manager, entry);
    // Runs last because FindWrapperClass reads common.object and common.engineImage. Ids that are
    // not collected keep an empty pair.
    for (const ClassID classID : CollectDerivedClassIDs(ClassID::Object))
        common.wrapperClasses[ToIndex(classID)] = FindWrapperClass(common, classID);
}

// References handed out by GetCommonScriptingClasses stay valid, but read null from here on.
void ClearCommonClasses()
{
    Detail::gCommonScriptingClasses = {};
}

} // namespace Vorna
