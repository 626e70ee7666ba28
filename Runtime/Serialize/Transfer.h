#pragma once

#include "Runtime/Serialize/ContainerTraits.h"
#include "Runtime/Serialize/RecordTraits.h"
#include "Runtime/Serialize/TransferFunctions/FastBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/FastBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/PPtrWalker.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

// All that a .cpp file needs to define a `Transfer`: the one function that lists a record's stored fields, and serves
// reading, writing, type trees and reference walks alike. Its order, names and alignment are the file format.
//
//     template <class Visitor> void Lamp::Transfer(Visitor& transfer)
//     {
//         transfer.SetVersion(2);                             // first, and only above 1
//         Behaviour::Transfer(transfer);
//         transfer.Transfer(m_Color, "m_Color", MetaFlags::Simple);
//         transfer.Transfer(AsSInt32(m_Mode), "m_Mode");      // "int" without the wrapper
//         transfer.Transfer(m_Flickers, "m_Flickers");
//         transfer.Align();                                   // after bools, bytes, strings and arrays of them
//         if (transfer.IsOldVersion(1))
//             m_Color = m_Color * 2;
//     }
//
// TransferVisitor.h has the operations. A field may be a number, an enum or a record (TransferTraits.h), a container
// (ContainerTraits.h), a math record (RecordTraits.h) or a curve (CurveTraits.h, which is included apart).

/// Compiles a `Transfer` for all six visitors, for a record or base class whose callers lie in other .cpp files.
#define VORNA_INSTANTIATE_TRANSFER(Class)                                                                              \
    template void Class::Transfer(::Vorna::PPtrWalker&);                                                               \
    template void Class::Transfer(::Vorna::FastBinaryRead<false>&);                                                    \
    template void Class::Transfer(::Vorna::FastBinaryRead<true>&);                                                     \
    template void Class::Transfer(::Vorna::FastBinaryWrite&);                                                          \
    template void Class::Transfer(::Vorna::SafeBinaryRead&);                                                           \
    template void Class::Transfer(::Vorna::TypeTreeBuilder&)
