#pragma once

#include <string>
#include <string_view>

// The names of script methods that carry the RPC attribute, which the networking registers with its peer. Script
// classes are sorted out on the main thread and on the loader thread, possibly before the networking exists, so the
// names are gathered in a locked set and handed to the networking's hook on the main thread only.

namespace Vorna {

using RPCMethodHook = void (*)(const std::string& name);

/// Any thread. A name is handed to the hook once.
void AddRPCMethodName(std::string_view name);

/// Main thread. The hook at once receives every name gathered so far, and later each new one at the next
/// `HandRPCMethodNamesToHook`. Null removes it; a later hook receives every name again.
void SetRPCMethodHook(RPCMethodHook hook);

/// Main thread: hands the names added since the last call to the hook, if there is one.
void HandRPCMethodNamesToHook();

} // namespace Vorna
