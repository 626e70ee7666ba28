/*
 * Turns a script call into bits and back, with the declared signature of the method as the schema,
 * since no type tags are written here. Sending runs from PackRPC through FindRPCMethod to
 * PackRPCArguments, which checks each argument before WriteArgument emits it. Arrival runs from
 * ReceiveRPC, which rewinds the stream for each declaring script, through UnpackAndInvokeRPC and
 * ReadArgumentValues to the Mono invocation. Both directions pick the wire form by Classify, so
 * WriteArgument and ReadArgumentValues must treat a type in the same way and change together.
 * Arriving calls run script code that may destroy objects, so what is needed afterwards is found
 * again by id.
 */
#include "Runtime/Network/ScriptRPC.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoConversions.h"
#include "Runtime/Mono/MonoInvoke.h"
#include "Runtime/Mono/MonoReflection.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptLog.h"
#include "Runtime/Mono/ScriptRPCMethods.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <array>
#include <span>
#include <vector>

namespace Vorna {
namespace {

/// The parameter types that an RPC may declare.
enum class RPCType { Unsupported, Bool, Int, Float, String, Player, ViewID, Vector3, Quaternion, Bytes, MessageInfo };

// Mono gives all these structs the same ValueType code, so they are told apart by comparing class
// pointers with the cached common classes. A struct outside that set, such as one a script
// defines, ends as Unsupported.
RPCType ClassifyValueType(MonoClass* valueClass)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    if (valueClass == common.networkPlayer)
        return RPCType::Player;
    if (valueClass == common.networkViewID)
        return RPCType::ViewID;
    if (valueClass == common.vector3)
        return RPCType::Vector3;
    if (valueClass == common.quaternion)
        return RPCType::Quaternion;
    if (valueClass == common.networkMessageInfo)
        return RPCType::MessageInfo;
    return RPCType::Unsupported;
}

/// Arrays other than byte[] are refused: the element count travels as a byte count and the receiver builds bytes, so
/// any other element type would reach the script as a byte array under another type's name.
RPCType Classify(const RPCParameter& parameter)
{
    // Mono keeps by-reference as a flag beside the type code, so without this test a `ref int`
    // parameter would pass as a plain Int.
    if (parameter.byReference)
        return RPCType::Unsupported;
    switch (parameter.code) {
    case MonoTypeCode::Boolean: return RPCType::Bool;
    case MonoTypeCode::Int32: return RPCType::Int;
    case MonoTypeCode::Single: return RPCType::Float;
    case MonoTypeCode::String: return RPCType::String;
    case MonoTypeCode::ValueType: return ClassifyValueType(parameter.typeClass);
    case MonoTypeCode::Vector:
        return parameter.typeClass == GetCommonScriptingClasses().byteArray ? RPCType::Bytes : RPCType::Unsupported;
    default: return RPCType::Unsupported;
    }
}

// The engine builds these managed values in place.
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, sender) == 8 &&
              offsetof(NetworkMessageInfo, viewID) == 12);

/// Storage for the unpacked values of one call, each slot large enough and aligned for the largest of them.
union ArgumentSlot {
    // A byte, matching the one-byte managed boolean; ReadArgumentValues hands it to the packer as
    // a bool.
    uint8_t boolean;
    int32_t integer;
    float real;
    Vector3f vector;
    Quaternionf rotation;
    NetworkViewID viewID;
    NetworkMessageInfo info;
    // A union has no usable default constructor once a member has a non-trivial one, so one member
    // is named to start with. ReadArgumentValues then fills whichever member the parameter's type
    // calls for.
    ArgumentSlot() : info() {}
};

/// Most methods take a few parameters; the rest get their slots from the heap.
class ArgumentArena {
public:
    explicit ArgumentArena(size_t count)
    {
        // Sized once and never grown afterwards, because the pointers passed to Mono lead into
        // these slots and a reallocation would leave them dangling. Eight parameters still fit
        // inline; a ninth moves all nine slots to the vector.
        if (count > m_Inline.size())
            m_Overflow.resize(count);
        m_Slots = count > m_Inline.size() ? std::span(m_Overflow) : std::span(m_Inline).first(count);
    }

    ArgumentSlot& operator[](size_t index) { return m_Slots[index]; }

private:
    std::array<ArgumentSlot, 8> m_Inline;
    std::vector<ArgumentSlot> m_Overflow;
    // Views this object's own array or its vector's block, so an arena must be used where it was
    // built: a copied span would still lead into the original.
    std::span<ArgumentSlot> m_Slots;
};

/// The argument has passed `ArgumentMatches`, so a value type's argument is a boxed value of the parameter's class.
void WriteArgument(BitStreamPacker& packer, NetworkKit::BitStream& stream, RPCType type, MonoObject* argument)
{
    // Strings and arrays are reference types and are used as objects; every other supported type
    // arrives boxed. Unboxing gives a pointer into the object itself, not a copy.
    const bool boxed = type != RPCType::String && type != RPCType::Bytes;
    void* value = boxed ? mono_object_unbox(argument) : nullptr;
    switch (type) {
    case RPCType::Bool: packer.Serialize(*static_cast<bool*>(value)); break;
    case RPCType::Int:
    // A network player travels as a single 32-bit integer, read from the start of the boxed
    // struct, and the receiver fills the same integer slot for both types.
    case RPCType::Player: packer.Serialize(*static_cast<int32_t*>(value)); break;
    case RPCType::Float: packer.Serialize(*static_cast<float*>(value), 0.0f); break;
    case RPCType::String: WriteRPCString(stream, reinterpret_cast<MonoString*>(argument)); break;
    case RPCType::ViewID: packer.Serialize(*static_cast<NetworkViewID*>(value)); break;
    case RPCType::Vector3: packer.Serialize(*static_cast<Vector3f*>(value), 0.0f); break;
    case RPCType::Quaternion: packer.Serialize(*static_cast<Quaternionf*>(value), 0.0f); break;
    case RPCType::Bytes: {
        MonoArray* bytes = reinterpret_cast<MonoArray*>(argument);
        const std::span<uint8_t> elements = GetMonoArrayElements<uint8_t>(bytes);
        // The count goes ahead of the data because ReadBytes must size its array before it can
        // read into it. A three-byte array is sent as the count 3 and then its three bytes.
        int32_t count = static_cast<int32_t>(elements.size());
        packer.Serialize(count);
        packer.Serialize(elements.data(), count);
        break;
    }
    // PackRPCArguments refuses both types before it gets here; the cases only complete the switch.
    case RPCType::MessageInfo:
    case RPCType::Unsupported: break;
    }
}

/// The argument's class must be the parameter's where a value type is declared; otherwise their type codes must match.
/// An argument of the parameter's own class passes either way.
bool ArgumentMatches(const RPCParameter& parameter, MonoClass* argumentClass)
{
    if (argumentClass == parameter.typeClass)
        return true;
    // No numeric conversion takes place: an int supplied for a float parameter has the code Int32
    // against Single and is refused, because the receiver would read its bits as a float.
    if (parameter.code != mono_type_get_type(mono_class_get_type(argumentClass)))
        return false;
    // The classes are already known to differ here, and for these two codes an equal code proves
    // nothing: a Vector3 and a Quaternion are both ValueType, an int[] and a byte[] both Vector.
    return parameter.code != MonoTypeCode::ValueType && parameter.code != MonoTypeCode::Vector;
}

/// Null when the array holds too few bytes, or the count is negative.
MonoArray* ReadBytes(BitStreamPacker& packer, NetworkKit::BitStream& stream)
{
    int32_t count = 0;
    packer.Serialize(count);
    // Tested before the array is made, so a count the stream cannot back never leads to an
    // allocation. The count is widened before the multiplication: 536870912 times 8 is 4294967296,
    // which would wrap to 0 in 32 bits and pass. With 72 unread bits a count of 9 is accepted and
    // 10 refused.
    if (!packer.IsOk() || count < 0 || static_cast<uint64_t>(count) * 8 > stream.GetNumberOfUnreadBits())
        return nullptr;
    // Null is kept for failure. A count of 0 passes the test above and goes on to build an empty
    // array, so an empty byte[] is not taken for a mismatch.
    MonoArray* bytes = CreateMonoArray(static_cast<size_t>(count), GetCommonScriptingClasses().byte);
    packer.Serialize(GetMonoArrayElements<uint8_t>(bytes).data(), count);
    return bytes;
}

/// Fills a pointer for each parameter. False when a parameter has a type that no RPC carries, or a byte array's
/// count does not fit the stream. The collector does not see pointers on the engine's heap, so where the pointers lie
/// there, `keepAlive` holds the strings and arrays that are made.
bool ReadArgumentValues(std::span<const RPCParameter> parameters, BitStreamPacker& packer,
                        NetworkKit::BitStream& stream, ArgumentArena& arena, std::span<void*> pointers,
                        const NetworkMessageInfo& info, MonoArray* keepAlive)
{
    // Covers only unsupported types and byte arrays that cannot be read. Running out of bits in a
    // plain value shows in the packer's state, which the caller must check as well.
    bool matched = true;
    for (uint32_t i = 0; i < pointers.size(); ++i) {
        ArgumentSlot& slot = arena[i];
        // Mono's invoke wants the address of the raw value for a value type, but the object
        // pointer itself for a reference type. The slot's address is therefore the default, and
        // the string and byte array cases replace it.
        pointers[i] = &slot;
        switch (Classify(parameters[i])) {
        case RPCType::Bool: packer.Serialize(reinterpret_cast<bool&>(slot.boolean)); break;
        case RPCType::Int:
        case RPCType::Player: packer.Serialize(slot.integer); break;
        case RPCType::Float: packer.Serialize(slot.real, 0.0f); break;
        case RPCType::ViewID: packer.Serialize(slot.viewID); break;
        case RPCType::Vector3: packer.Serialize(slot.vector, 0.0f); break;
        case RPCType::Quaternion: packer.Serialize(slot.rotation, 0.0f); break;
        // Uses up no bits: the sender leaves this parameter out, and the receiver supplies its own
        // record of sender, time and view.
        case RPCType::MessageInfo: slot.info = info; break;
        case RPCType::String: {
            MonoString* text = nullptr;
            ReadRPCString(stream, text);
            pointers[i] = text;
            break;
        }
        case RPCType::Bytes:
            pointers[i] = ReadBytes(packer, stream);
            matched &= pointers[i] != nullptr;
            break;
        case RPCType::Unsupported: matched = false; break;
        }
        // Stops at once, since after an argument that could not be read the position of the next
        // one in the stream is unknown.
        if (!matched)
            return false;
        // A pointer that no longer leads to the slot is a managed reference. Slot addresses must
        // stay out of this array, as the collector would take them for objects.
        if (keepAlive && pointers[i] != &slot)
            GetMonoArrayElements<MonoObject*>(keepAlive)[i] = static_cast<MonoObject*>(pointers[i]);
    }
    return true;
}

/// The object's scripts by instance id, taken before any of them runs. They fill `inlineIDs` first, so that the usual
/// handful costs no allocation on every arriving call.
using InlineScriptIDs = std::array<int32_t, 16>;
// The span returned views one of the caller's two buffers, so both must outlive it.
std::span<const int32_t> CollectScriptIDs(const GameObject& gameObject, InlineScriptIDs& inlineIDs,
                                          std::vector<int32_t>& moreIDs)
{
    size_t count = 0;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (!component || !component->IsDerivedFrom(MonoBehaviour::kClassID))
            continue;
        // True once at most, when a seventeenth script turns up: the sixteen ids held so far move
        // to the vector, and that script and later ones are appended there. An object with exactly
        // sixteen scripts never touches the heap.
        if (count == inlineIDs.size())
            moreIDs.assign(inlineIDs.begin(), inlineIDs.end());
        if (count < inlineIDs.size())
            inlineIDs[count] = component->GetInstanceID();
        else
            moreIDs.push_back(component->GetInstanceID());
        ++count;
    }
    // The inline array is not cleared by its owner, so the span is cut to the entries that were
    // filled.
    return count <= inlineIDs.size() ? std::span<const int32_t>(inlineIDs.data(), count) : std::span(moreIDs);
}

void RegisterScriptRPC(const std::string& name)
{
    // With no manager the name is dropped without a message, which is why the hook has to be set
    // after the manager is loaded. Every name gets the same handler; the method itself is looked
    // up on arrival.
    if (NetworkManager* manager = FindNetworkManager())
        manager->RegisterRPC(name.c_str(), &NetworkView::ReceiveRPC);
}

} // namespace

void RegisterScriptRPCs()
{
    SetRPCMethodHook(&RegisterScriptRPC);
}

// NotDeclared is returned silently, so that a caller can go on to the object's next script. Failed
// means an error has been logged and the whole call should end.
RPCMethodLookup FindRPCMethod(const Object& script, std::string_view name, const RPCMethod*& method,
                              const Object* context)
{
    method = nullptr;
    const auto* behaviour = dynamic_pptr_cast<const MonoBehaviour*>(&script);
    if (!behaviour) {
        LogError("RPC call failed because the observed object is not a script.", context);
        return RPCMethodLookup::Failed;
    }
    const MonoScript* monoScript = behaviour->GetScript().Get();
    MonoMethod* found = monoScript ? monoScript->GetMethods().Find(name) : nullptr;
    if (!found) {
        // A live instance shows that the script loaded and simply lacks the method, which is
        // normal when another script on the object has it. Without an instance the lookup says
        // nothing about what the script declares, so that is an error.
        if (behaviour->GetInstance())
            return RPCMethodLookup::NotDeclared;
        // A string_view need not end in a zero, so its length is passed along with its pointer.
        LogError(FormatString("RPC call failed because the script couldn't be loaded. The function was '%.*s'.",
                              static_cast<int>(name.size()), name.data()),
                 context);
        return RPCMethodLookup::Failed;
    }
    // The lookup above finds a method by name alone; this one demands the attribute. `found` is
    // non-null only if `monoScript` is, so the pointer needs no second test.
    method = monoScript->FindRPCMethod(found);
    if (!method) {
        LogError(
            FormatString("RPC call failed because the function '%.*s' in '%s' does not have the RPC attribute. You "
                         "need to add the RPC attribute in front of the function declaration",
                         static_cast<int>(name.size()), name.data(), monoScript->GetScriptClassName().c_str()),
            context);
        return RPCMethodLookup::Failed;
    }
    return RPCMethodLookup::Found;
}

// On false the stream may already hold bits, from earlier arguments or from an earlier script that
// passed, so the caller must not send it.
bool PackRPC(GameObject& gameObject, std::string_view name, NetworkKit::BitStream& stream, MonoArray* arguments,
             const Object* context)
{
    bool declared = false;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (!component || !component->IsDerivedFrom(MonoBehaviour::kClassID))
            continue;
        const RPCMethod* method = nullptr;
        switch (FindRPCMethod(*component, name, method, context)) {
        // Goes on to the next component, whereas the `break` of the Found case leaves only the
        // switch.
        case RPCMethodLookup::NotDeclared: continue;
        case RPCMethodLookup::Failed: return false;
        case RPCMethodLookup::Found: break;
        }
        // Only the first declaring script writes. If two scripts declare a method with one int,
        // the first pass writes the integer and the second merely checks it against its own
        // declaration. One copy is enough because ReceiveRPC rewinds for each script.
        if (!PackRPCArguments(*method, stream, arguments, context, !declared))
            return false;
        declared = true;
    }
    if (!declared) {
        LogError(FormatString("RPC call failed because the function '%.*s' does not exist in the any script attached "
                              "to'%s'",
                              static_cast<int>(name.size()), name.data(), gameObject.GetName().c_str()),
                 context);
    }
    return declared;
}

bool PackRPCArguments(const RPCMethod& method, NetworkKit::BitStream& stream, MonoArray* arguments,
                      const Object* context, bool write)
{
    const std::span<MonoObject*> supplied = GetMonoArrayElements<MonoObject*>(arguments);
    const size_t n = supplied.size();
    const std::span<const RPCParameter> parameters = method.parameters;
    const size_t p = parameters.size();
    const char* methodName = method.name;
    // One argument too few is let through for now, as the last parameter may be a message info
    // that the sender does not supply. With three parameters, two or three arguments pass here;
    // one or four do not.
    if (n != p && n + 1 != p) {
        LogError(FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match the rpc "
                              "declaration. Expected %d but got %d parameters.",
                              methodName, static_cast<int>(p), static_cast<int>(n)),
                 context);
        return false;
    }

    // False selects writing; UnpackAndInvokeRPC passes true to read.
    BitStreamPacker packer(stream, false);
    for (size_t i = 0; i < p; ++i) {
        const RPCParameter& parameter = parameters[i];
        const RPCType type = Classify(parameter);
        // Reached only when the call is one argument short, at the last parameter. It must come
        // before `supplied[i]`, which would be past the end of the array.
        if (i == n) {
            if (type == RPCType::MessageInfo)
                return true;
            LogError(FormatString("Sending RPC '%s' failed because the number of supplied parameters doesn't match the "
                                  "RPC declaration. Expected %d but got %d parameters.",
                                  methodName, static_cast<int>(p), static_cast<int>(n)),
                     context);
            return false;
        }
        MonoObject* argument = supplied[i];
        // The wire form has no mark for null, and there would be no class to compare, so even a
        // string argument must be an object.
        if (!argument) {
            LogError(
                FormatString("Sending RPC failed because '%s' parameter %d was null", methodName, static_cast<int>(i)),
                context);
            return false;
        }
        MonoClass* argumentClass = mono_object_get_class(argument);
        if (!ArgumentMatches(parameter, argumentClass)) {
            LogError(FormatString("Sending RPC failed because '%s' parameter %d didn't match the RPC declaration. "
                                  "Expected '%s' but got '%s'",
                                  methodName, static_cast<int>(i), mono_class_get_name(parameter.typeClass),
                                  mono_class_get_name(argumentClass)),
                     context);
            return false;
        }
        // A message info seen here was supplied by the caller or is declared before the last
        // parameter. Both are refused, since the receiver makes its own and reads nothing for it.
        if (type == RPCType::Unsupported || type == RPCType::MessageInfo) {
            LogError(FormatString("Sending RPC failed because '%s' parameter %d (%s) is not supported.", methodName,
                                  static_cast<int>(i), mono_class_get_name(parameter.typeClass)),
                     context);
            return false;
        }
        if (write)
            WriteArgument(packer, stream, type, argument);
    }
    return true;
}

bool WriteRPCString(NetworkKit::BitStream& stream, MonoString* text)
{
    // Most strings are short and plain, and are read without an allocation.
    char quick[kMaxQuickStringLength];
    const std::optional<std::string_view> ascii = ReadQuickAscii(text, quick);
    const std::string converted = ascii ? std::string() : MonoStringToString(text);
    // The bytes may lie in either local buffer, so both have to live until EncodeString has run.
    const std::string_view bytes = ascii ? *ascii : std::string_view(converted);
    // The size counts UTF-8 bytes, not characters: 2048 two-byte letters make 4096 bytes and are
    // reported, while 4095 bytes go whole. The report does not stop the call, and the shortened
    // string is still sent.
    if (bytes.size() >= NetworkKit::kScriptStringCharacterLimit)
        LogError("Strings sent via RPC calls may not be larger than 4096 UTF8 characters");
    NetworkKit::EncodeString(bytes, NetworkKit::kScriptStringCharacterLimit, stream);
    return true;
}

bool ReadRPCString(NetworkKit::BitStream& stream, MonoString*& text)
{
    // Only the managed string outlives the call; the bytes reuse one buffer.
    thread_local std::string bytes;
    if (!NetworkKit::DecodeString(bytes, NetworkKit::kScriptStringCharacterLimit, stream)) {
        text = nullptr;
        return false;
    }
    // The wire carries the length: a script's string may hold any character, a zero one too. A sender cuts a long one
    // at the limit, perhaps within a character, which is then left out.
    const bool cut = bytes.size() == NetworkKit::kScriptStringCharacterLimit - 1;
    // A whole string of exactly 4095 bytes looks the same as a cut one, so it takes the
    // DropCutCharacter path too.
    text = Utf8ToMonoString(cut ? DropCutCharacter(bytes) : std::string_view(bytes));
    return true;
}

bool ReceiveRPC(GameObject& gameObject, std::string_view name, NetworkKit::BitStream& stream,
                const NetworkKit::SystemAddress& sender, const NetworkViewID& viewID, uint32_t timestamp,
                const Object* context)
{
    // A script may destroy any object, its own included, so each is found again by its id.
    const PPtr<GameObject> owner(&gameObject);
    // Asked again through Find at each use, because a script that has run may have destroyed the
    // view that serves as log context.
    const ScriptCallContext viewContext(context);
    const size_t argumentsStart = stream.GetReadOffset();
    bool declared = false;
    InlineScriptIDs inlineIDs;
    std::vector<int32_t> moreIDs;
    for (const int32_t scriptID : CollectScriptIDs(gameObject, inlineIDs, moreIDs)) {
        MonoBehaviour* script = PPtr<MonoBehaviour>(scriptID).GetIfLoaded();
        if (!script || !owner.GetIfLoaded())
            break;
        const RPCMethod* method = nullptr;
        switch (FindRPCMethod(*script, name, method, viewContext.Find())) {
        case RPCMethodLookup::NotDeclared: continue;
        case RPCMethodLookup::Failed: return false;
        case RPCMethodLookup::Found: break;
        }
        declared = true;
        // Each script decodes the arguments afresh by its own signature. If they start at bit 40
        // and the first script's read ends at bit 72, the second must begin at 40 again, or it
        // would read what follows them.
        stream.SetReadOffset(argumentsStart);
        // A mismatch or an exception in one script ends the call for the scripts after it as well.
        if (!UnpackAndInvokeRPC(*script, *method, stream, sender, viewID, timestamp, viewContext.Find()))
            return false;
    }
    if (!declared) {
        const GameObject* alive = owner.GetIfLoaded();
        LogError(
            FormatString("RPC call failed because the function '%.*s' does not exist in any script attached to'%s'",
                         static_cast<int>(name.size()), name.data(), alive ? alive->GetName().c_str() : ""),
            viewContext.Find());
    }
    return declared;
}

bool UnpackAndInvokeRPC(MonoBehaviour& script, const RPCMethod& method, NetworkKit::BitStream& stream,
                        const NetworkKit::SystemAddress& sender, const NetworkViewID& viewID, uint32_t timestamp,
                        const Object* context)
{
    // The method cache belongs to the script class, so it answers for a script whose object could not be made.
    MonoObject* instance = script.GetInstance();
    if (!instance) {
        LogError(
            FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.", method.name),
            context);
        return false;
    }
    const NetworkManager* manager = FindNetworkManager();
    // Milliseconds become the seconds that scripts see: 2500 gives 2.5. The sender is -1 when
    // there is no manager to map the address to a player.
    const NetworkMessageInfo info{static_cast<double>(timestamp) / 1000.0,
                                  manager ? manager->GetPlayerIDForAddress(sender) : -1, viewID};
    const std::span<const RPCParameter> parameters = method.parameters;
    const size_t count = parameters.size();
    ArgumentArena arena(count);
    std::array<void*, 8> inlinePointers{};
    const bool fitsInline = count <= inlinePointers.size();
    std::vector<void*> overflowPointers(fitsInline ? 0 : count);
    const std::span<void*> pointers = fitsInline ? std::span(inlinePointers).first(count) : std::span(overflowPointers);
    // Needed only from nine parameters on, when the pointers move from the stack to a heap vector.
    // It is an object array so that strings and byte arrays can share it; entries for value types
    // stay null.
    MonoArray* keepAlive = fitsInline ? nullptr : CreateMonoArray(count, mono_get_object_class());
    BitStreamPacker packer(stream, true);
    const bool matched = ReadArgumentValues(parameters, packer, stream, arena, pointers, info, keepAlive);
    // The two tests cover different failures, and both must pass before the script runs, so a
    // method is never invoked with arguments that were only partly read.
    if (!matched || !packer.IsOk()) {
        MonoScript* monoScript = script.GetScript().Get();
        LogError(FormatString("Failed to invoke arriving RPC method because the parameters didn't match the function "
                              "declaration. '%s' of '%s'.",
                              method.name, monoScript ? monoScript->GetScriptClassName().c_str() : ""),
                 context);
        return false;
    }

    // The call may unload the script, and its description with it.
    MonoMethod* invoked = method.method;
    const ScriptCallContext scriptContext(&script);
    MonoObject* exception = nullptr;
    // A managed exception comes back through the last argument instead of unwinding through this
    // code, so it has to be tested before the result is used.
    MonoObject* result = MonoRuntimeInvokeProfiled(invoked, instance, pointers.data(), &exception);
    if (exception) {
        LogMonoException(exception, scriptContext.Find());
        return false;
    }
    // A void method gives no result. A coroutine method returns an enumerator whose body has not
    // started yet, so without this step nothing in it would run.
    if (result) {
        // The script may have destroyed itself during the call, so `script` is not touched again;
        // the context finds it by id or gives null.
        if (MonoBehaviour* alive = static_cast<MonoBehaviour*>(const_cast<Object*>(scriptContext.Find())))
            alive->TryStartCoroutine(invoked, result);
    }
    return true;
}

} // namespace Vorna
