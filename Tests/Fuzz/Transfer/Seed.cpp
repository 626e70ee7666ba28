#include "Platform/System/File.h"
#include "Runtime/Serialize/TypeTreeFile.h"
#include "Tests/Runtime/Serialize/Specimen.h"

/// Writes the first input into the folder that is named.
int main(int argumentCount, char** arguments)
{
    using namespace Vorna;
    if (argumentCount != 2)
        return 2;

    Bytes bytes;
    VectorCacher cacher(bytes);
    BlockCacheWriter writer(cacher);
    WriteTypeTreeToFile(writer, Describe(Specimen()));
    const Bytes object = Write(MakeSpecimen());
    writer.Write(object.data(), object.size());
    writer.End();
    return WriteStringToFile(std::string(bytes.begin(), bytes.end()), std::string(arguments[1]) + "/specimen") ? 0 : 1;
}
