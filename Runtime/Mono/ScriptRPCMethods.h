#pragma once

#include "Runtime/Mono/MonoTypes.h"

#include <string>
#include <string_view>
#include <vector>

// The names of script methods that carry the RPC attribute, which the networking registers with its peer. Script
// classes are sorted out on the main thread and on the loader thread, possibly before the networking exists, so the
// names are gathered in a locked set and handed to the networking's hook on the main thread only.

namespace Vorna {

/// One parameter of an RPC method, as the method's signature declares it.
struct RPCParameter {
    MonoType* type = nullptr;
    MonoClass* typeClass = nullptr; ///< Also that of a parameter passed by reference.
    MonoTypeCode code = MonoTypeCode::Void;
    bool byReference = false;
};

/// A script method that carries the RPC attribute, with its parameters read once from its signature: every call sent
/// or taken is checked against them, where looking each up again would walk the signature once per parameter.
struct RPCMethod {
    explicit RPCMethod(MonoMethod* method);

    MonoMethod* method;
    const char* name;
    std::vector<RPCParameter> parameters;
};

using RPCMethodHook = void (*)(const std::string& name);

/// Any thread. A name is handed to the hook once.
void AddRPCMethodName(std::string_view name);

/// Main thread. The hook at once receives every name gathered so far, and later each new one at the next
/// `HandRPCMethodNamesToHook`. Null removes it; a later hook receives every name again.
void SetRPCMethodHook(RPCMethodHook hook);

/// Main thread: hands the names added since the last call to the hook, if there is one.
void HandRPCMethodNamesToHook();

} // namespace Vorna
