#pragma once

#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>

namespace Vorna {

/// What a script learns about an arriving RPC or state: the managed struct of the same name has this layout.
struct NetworkMessageInfo {
    /// Seconds in the local network clock; -1 when the message carried no time.
    double timestamp = -1.0;
    /// Player index of the sender; -1 when sending.
    int32_t sender = -1;
    NetworkViewID viewID;
};

} // namespace Vorna
