#pragma once

#include "Runtime/BaseClasses/ClassID.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Utilities/GUID.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A serialized file is a header, the bytes of its objects, and the metadata:
//
//     header     metadata size, file size, version: three big-endian words
//     objects    each at a multiple of 4 bytes
//     metadata   one byte that gives the byte order of the objects and of all that follows: 0 little, 1 big-endian
//                the number of type trees, then for each its type id and its nodes
//                the number of objects, then their records in ascending order of path id
//                the number of externals, then for each [6: a text] [5: a GUID and a type] and its path name
//                [5: a text]
//
// where [n: ...] is there from version n on, and texts end in a zero byte.

namespace Vorna {

class BlockCacher;

namespace FileFormat {
inline constexpr int32_t kHeaderSize = 12;
inline constexpr int32_t kOldestVersion = 2;
inline constexpr int32_t kVersionWithGUIDs = 5;
inline constexpr int32_t kVersionWithAuxiliaryNames = 6;
inline constexpr int32_t kCurrentVersion = 6;
} // namespace FileFormat

struct ObjectInfo {
    int32_t pathID = 0;
    int32_t byteStart = 0; ///< From the start of the serialized file.
    int32_t byteSize = 0;
    int32_t typeID = 0;
    ClassID classID = ClassID::Undefined; ///< Stored in 16 bits, as is the flag.
    bool isDestroyed = false;
};

/// Another file that references point into. The player goes by the path name alone.
struct FileIdentifier {
    std::string pathName;
    int32_t type = 0;
    GUID guid;
    std::string auxiliaryName;
};

struct FileMetadata {
    int32_t version = FileFormat::kCurrentVersion;
    bool isBigEndian = false;
    std::map<int32_t, TypeTree> types; ///< By type id. None in a file that relies on the classes' present layouts.
    std::vector<ObjectInfo> objects;
    std::vector<FileIdentifier> externals; ///< File id k is the k-th of them, counting from 1.
    std::string trailingText;
};

/// Reads the serialized file that fills the stream from `baseOffset` to its end. A bad file is logged and gives
/// nothing; an object whose range or type id is bad is logged and counts as destroyed.
std::optional<FileMetadata> ReadFileMetadata(BlockCacher& cacher, int32_t baseOffset);

} // namespace Vorna
