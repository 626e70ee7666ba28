#pragma once

#include <cstdint>

namespace Vorna {

/// A reference as it is stored.
struct FileReference {
    int32_t fileID = 0; ///< 0 for the file itself, else the number of one of its externals.
    int32_t pathID = 0;
};

/// Translates the references of one file, for visitors that have `TransferOptions::FileReferences`.
class ReferenceMapper {
public:
    virtual ~ReferenceMapper() = default;

    /// The ids come straight from the file. 0 when they name nothing.
    virtual int32_t FileAndPathIDToInstanceID(FileReference reference) = 0;
    virtual FileReference InstanceIDToFileAndPathID(int32_t instanceID) = 0;
};

} // namespace Vorna
