#pragma once

// For headers that only name the visitors.

namespace Vorna {

template <bool Swap> class FastBinaryRead;
class FastBinaryWrite;
class PPtrWalker;
class SafeBinaryRead;
class TypeTreeBuilder;

struct TypeTree;
template <class T> struct TransferTraits;

} // namespace Vorna
