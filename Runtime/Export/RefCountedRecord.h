#pragma once

#include <cstdint>

namespace Vorna {

/// The base of a native record that scripts, through a RefCounted, share with other owners.
struct RefCountedRecord {
    virtual ~RefCountedRecord() = default;

    int32_t scriptReferenceCount = 0;
    int32_t ownerCount = 0;
};

/// Gives back a script's reference, and deletes the record when nobody holds it any more.
struct ReleaseScriptReference {
    void operator()(RefCountedRecord* record) const
    {
        if (--record->scriptReferenceCount <= 0 && record->ownerCount <= 0)
            delete record;
    }
};

} // namespace Vorna
