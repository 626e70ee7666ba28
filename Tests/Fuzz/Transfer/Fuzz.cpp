#include "Runtime/Serialize/TypeTreeFile.h"
#include "Tests/Runtime/Serialize/Specimen.h"

/// The input is a stored type tree and then an object's bytes, which every reader reads in both byte orders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Vorna;
    constexpr int32_t kFileVersion = 6;

    const std::span input(data, size);
    SpanCacher cacher(input);
    BlockCacheReader reader(cacher);
    const std::optional<TypeTree> tree = ReadTypeTreeFromFile(reader, kFileVersion, false);
    const std::span object = tree ? input.subspan(reader.End()) : input;

    ReadFast<false>(Specimen(), object);
    ReadFast<true>(Specimen(), object);
    if (tree) {
        ReadSafe(Specimen(), *tree, object);
        ReadSafe(Specimen(), *tree, object, TransferOptions::SwapBytes);
    }
    return 0;
}
