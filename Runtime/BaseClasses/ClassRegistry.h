#pragma once

#include "Runtime/BaseClasses/ClassID.h"
#include "Runtime/Serialize/TransferForward.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

// The engine's own run-time type system. Classes enter it during static initialisation (see RegisterClass.h); after
// InitializeClassRegistry it is read-only and any thread may ask it. Every query accepts any id, known or not.

namespace Vorna {

class Object;
class ObjectCreation;

/// A class's Transfer, compiled for one visitor.
template <class Visitor> using TransferFunction = void (Object::*)(Visitor&);

using TransferFunctions = std::tuple<TransferFunction<PPtrWalker>, TransferFunction<FastBinaryRead<false>>,
                                     TransferFunction<FastBinaryRead<true>>, TransferFunction<FastBinaryWrite>,
                                     TransferFunction<SafeBinaryRead>, TransferFunction<TypeTreeBuilder>>;

struct ClassInfo {
    ClassID classID = ClassID::Undefined;
    ClassID baseClassID = ClassID::Undefined;
    std::string name;
    size_t instanceSize = 0;
    Object* (*factory)(ObjectCreation) = nullptr;
    void (*initialize)() = nullptr;
    void (*cleanup)() = nullptr;
    TransferFunctions transfers;

    bool IsAbstract() const { return !factory; }
};

/// A second class with the same id is reported, and replaces the first.
void AddClassToRegistry(ClassInfo info);

/// Works out which class derives from which. The first step of engine start-up.
void InitializeClassRegistry();
/// Calls each class's own `InitializeClass`, in class id order.
void InitializeAllClasses();
/// Calls each class's own `CleanupClass`, in class id order.
void CleanupAllClasses();

/// Null for a class that is not registered.
const ClassInfo* GetClassInfo(ClassID classID);
/// Empty for a class that is not registered.
const std::string& ClassIDToName(ClassID classID);
/// `ClassID::Undefined` for an unknown name. Case matters.
ClassID ClassNameToID(std::string_view name);
/// `ClassID::Object` for a class that has no base or is not registered.
ClassID GetSuperClassID(ClassID classID);

enum class ClassFilter { All, OnlyConcrete };

/// The class itself and all that derive from it, in class id order.
std::vector<ClassID> CollectDerivedClassIDs(ClassID base, ClassFilter filter = ClassFilter::All);

namespace Detail {
/// Row by base class, bit by derived class: a loop that looks for one class reads a single cache line.
extern uint64_t gDerivedFromMatrix[kClassIDLimit][kClassIDLimit / 64];
} // namespace Detail

/// A registered class counts as derived from itself.
inline bool IsDerivedFromClassID(ClassID derived, ClassID base)
{
    const size_t row = ToIndex(base);
    const size_t bit = ToIndex(derived);
    return row < kClassIDLimit && bit < kClassIDLimit && (Detail::gDerivedFromMatrix[row][bit / 64] >> bit % 64 & 1);
}

} // namespace Vorna
