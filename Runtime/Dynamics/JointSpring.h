#pragma once

#include "Runtime/Serialize/TransferFlags.h"

namespace Vorna {

/// A spring: its force towards the target, and the damping of its speed.
struct JointSpring {
    static constexpr const char* kTypeName = "JointSpring";

    float spring = 0;
    float damper = 0;
    float targetPosition = 0;

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        transfer.Transfer(spring, "spring", MetaFlags::Simple);
        transfer.Transfer(damper, "damper", MetaFlags::Simple);
        transfer.Transfer(targetPosition, "targetPosition", MetaFlags::Simple);
    }
};

} // namespace Vorna
