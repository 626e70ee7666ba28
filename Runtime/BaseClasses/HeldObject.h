#pragma once

#include <cstdint>
#include <mutex>

namespace Vorna {

class Object;

/// Finds a loaded object from any thread, and keeps its destruction from beginning meanwhile. It holds the lock of the
/// instance ids, so its holder must be brief, and must not create, destroy or look up another object.
class HeldObject {
public:
    explicit HeldObject(int32_t instanceID);

    /// Null when the object is not loaded, or is being destroyed.
    Object* Get() const { return m_Object; }

private:
    std::scoped_lock<std::mutex> m_Lock;
    Object* m_Object;
};

} // namespace Vorna
