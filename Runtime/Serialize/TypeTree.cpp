#include "Runtime/Serialize/TypeTree.h"

#include <algorithm>

namespace Vorna {

bool HaveSameLayout(const TypeTree& a, const TypeTree& b)
{
    return a.byteSize == b.byteSize && a.version == b.version && a.AlignsAfter() == b.AlignsAfter() &&
           a.name == b.name && a.typeName == b.typeName && std::ranges::equal(a.children, b.children, HaveSameLayout);
}

} // namespace Vorna
