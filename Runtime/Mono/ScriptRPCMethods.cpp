/*
 * Collects the names of RPC methods from any thread for one hook, and reads a method's parameters
 * into a flat list. New names wait until the main thread hands them over, while setting a hook
 * replays the complete set instead. The names and the hook share one lock, which is let go before
 * the hook is called.
 */
#include "Runtime/Mono/ScriptRPCMethods.h"

#include "Runtime/Mono/MonoFunctions.h"

#include <mutex>
#include <set>
#include <vector>

namespace Vorna {
namespace {

struct RPCMethodNames {
    std::mutex lock;
    std::set<std::string, std::less<>> known;
    std::vector<std::string> pending; ///< Known, and not yet handed to the hook.
    RPCMethodHook hook = nullptr;
};

RPCMethodNames& GetNames()
{
    static RPCMethodNames names;
    return names;
}

/// The hook may register names with a peer, which takes time; it runs outside the lock.
void Hand(RPCMethodHook hook, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        hook(name);
}

} // namespace

RPCMethod::RPCMethod(MonoMethod* method) : method(method), name(mono_method_get_name(method))
{
    MonoMethodSignature* signature = mono_method_signature(method);
    parameters.resize(mono_signature_get_param_count(signature));
    void* iterator = nullptr;
    // The iterator starts as null and moves on with each call, so the parameters come in declared
    // order.
    for (RPCParameter& parameter : parameters) {
        MonoType* type = mono_signature_get_params(signature, &iterator);
        parameter = {.type = type,
                     .typeClass = mono_class_from_mono_type(type),
                     .code = mono_type_get_type(type),
                     .byReference = mono_type_is_byref(type) != 0};
    }
}

void AddRPCMethodName(std::string_view name)
{
    RPCMethodNames& names = GetNames();
    const std::scoped_lock guard(names.lock);
    // Only a name new to the set is queued, so a name that several classes share goes out once.
    if (names.known.emplace(name).second)
        names.pending.emplace_back(name);
}

void SetRPCMethodHook(RPCMethodHook hook)
{
    RPCMethodNames& names = GetNames();
    std::vector<std::string> all;
    {
        const std::scoped_lock guard(names.lock);
        names.hook = hook;
        // The complete set goes out below; names left pending would reach the hook twice.
        names.pending.clear();
        if (hook)
            all.assign(names.known.begin(), names.known.end());
    }
    if (hook)
        Hand(hook, all);
}

void HandRPCMethodNamesToHook()
{
    RPCMethodNames& names = GetNames();
    std::vector<std::string> fresh;
    RPCMethodHook hook;
    {
        const std::scoped_lock guard(names.lock);
        hook = names.hook;
        if (!hook)
            return;
        fresh.swap(names.pending);
    }
    Hand(hook, fresh);
}

} // namespace Vorna
