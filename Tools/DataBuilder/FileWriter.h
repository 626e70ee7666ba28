#pragma once

#include "Runtime/Persistence/FileMetadata.h"
#include "Tools/DataBuilder/StoredObject.h"

#include <map>

namespace Vorna {

enum class ByteOrder { LittleEndian, BigEndian };

struct FileOptions {
    int32_t version = FileFormat::kCurrentVersion;
    ByteOrder byteOrder = ByteOrder::LittleEndian;
    /// Without them the file is only good for the classes' present layouts, and cannot be of version 3.
    bool hasTypeTrees = true;
};

/// Where the objects that were taken from memory are stored, by instance id.
using StoredPlaces = std::map<int32_t, StoredReference>;

/// The bytes of the serialized file `fileName`, whose objects are given by path id.
std::vector<uint8_t> WriteSerializedFile(std::string_view fileName, const std::map<int32_t, StoredObject>& objects,
                                         const StoredPlaces& places, const FileOptions& options);

} // namespace Vorna
