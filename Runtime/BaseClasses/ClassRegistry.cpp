/*
 * Stores one entry per class id and answers questions about names, bases and derivation. Lookup by
 * id works as soon as a class is added, but the name map and the derivation matrix are filled by
 * `InitializeClassRegistry`, so it must run after the last registration and before the first such
 * query. Nothing here locks, so writing must be over before other threads ask.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <array>
#include <map>
#include <optional>

namespace Vorna {

// All zero until filled, so every derivation query answers false before then. The limit must be a
// multiple of 64, or the last ids would have no bit.
uint64_t Detail::gDerivedFromMatrix[kClassIDLimit][kClassIDLimit / 64];

namespace {

// Filled by the static initialisers of other files, so it must not have one of its own.
constinit std::array<std::optional<ClassInfo>, kClassIDLimit> gClasses;
// The transparent comparison lets a `string_view` be looked up without building a string.
std::map<std::string, ClassID, std::less<>> gClassIDsByName;

void CallOnAllClasses(void (*ClassInfo::*callback)())
{
    for (const std::optional<ClassInfo>& info : gClasses) {
        if (info && *info.*callback)
            (*info.*callback)();
    }
}

} // namespace

void AddClassToRegistry(ClassInfo info)
{
    // An id beyond the table makes `at` throw instead of writing outside it.
    std::optional<ClassInfo>& entry = gClasses.at(ToIndex(info.classID));
    if (entry) {
        LogMessage(
            FormatString("ClassID: %d is already registered. ClassID's have to be unique", ToUnderlying(info.classID)),
            LogMode::FatalError);
    }
    entry = std::move(info);
}

void InitializeClassRegistry()
{
    for (const std::optional<ClassInfo>& info : gClasses) {
        if (!info)
            continue;
        gClassIDsByName[info->name] = info->classID;
        const size_t bit = ToIndex(info->classID);
        // Sets the class's bit in its own row and in that of each registered ancestor: id 70 is
        // bit 6 of word 1. The walk ends at the first base without an entry.
        for (const ClassInfo* base = &*info; base; base = GetClassInfo(base->baseClassID))
            Detail::gDerivedFromMatrix[ToIndex(base->classID)][bit / 64] |= uint64_t{1} << bit % 64;
    }
}

void InitializeAllClasses()
{
    CallOnAllClasses(&ClassInfo::initialize);
}

void CleanupAllClasses()
{
    CallOnAllClasses(&ClassInfo::cleanup);
}

const ClassInfo* GetClassInfo(ClassID classID)
{
    const size_t index = ToIndex(classID);
    return index < kClassIDLimit && gClasses[index] ? &*gClasses[index] : nullptr;
}

const std::string& ClassIDToName(ClassID classID)
{
    static const std::string kUnknown;
    const ClassInfo* info = GetClassInfo(classID);
    return info ? info->name : kUnknown;
}

ClassID ClassNameToID(std::string_view name)
{
    const auto found = gClassIDsByName.find(name);
    return found != gClassIDsByName.end() ? found->second : ClassID::Undefined;
}

ClassID GetSuperClassID(ClassID classID)
{
    const ClassInfo* info = GetClassInfo(classID);
    // Never `Undefined`, so a loop that climbs by this must stop at `Object`.
    return info && info->baseClassID != ClassID::Undefined ? info->baseClassID : ClassID::Object;
}

std::vector<ClassID> CollectDerivedClassIDs(ClassID base, ClassFilter filter)
{
    std::vector<ClassID> derived;
    for (const std::optional<ClassInfo>& info : gClasses) {
        if (info && IsDerivedFromClassID(info->classID, base) && (filter == ClassFilter::All || !info->IsAbstract()))
            derived.push_back(info->classID);
    }
    return derived;
}

} // namespace Vorna
