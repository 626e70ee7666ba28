#pragma once

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtrTransfer.h"

// What the .cpp file of an engine class includes: its registration line, and the visitors for its Transfer.

/// Enters a class into the registry. Stands in the file that defines the class's Transfer, which it compiles for every
/// visitor. The class's own public `static void InitializeClass()` and `CleanupClass()` are found and called too.
#define VORNA_REGISTER_CLASS(Class) static const ::Vorna::ClassRegistration<Class> k##Class##Registration

namespace Vorna {

template <class T> class ClassRegistration {
public:
    ClassRegistration()
    {
        static_assert(ToIndex(T::kClassID) < kClassIDLimit);
        ClassInfo info{.classID = T::kClassID, .name = std::string(T::kClassName), .instanceSize = sizeof(T)};
        if constexpr (!std::is_same_v<T, Object>) {
            static_assert(std::is_same_v<typename T::Self, T>, "The class lacks its VORNA_CLASS line");
            info.baseClassID = T::Super::kClassID;
            info.initialize = GetOwn(GetInitialize<T>(), GetInitialize<typename T::Super>());
            info.cleanup = GetOwn(GetCleanup<T>(), GetCleanup<typename T::Super>());
        }
        if constexpr (!T::kIsAbstract)
            info.factory = [](ObjectCreation creation) -> Object* { return Object::Construct<T>(creation); };
        std::apply([](auto&... functions) { (SetTransfer(functions), ...); }, info.transfers);
        AddClassToRegistry(std::move(info));
    }

private:
    using Callback = void (*)();

    static Callback GetOwn(Callback visible, Callback inherited) { return visible != inherited ? visible : nullptr; }

    template <class Class> static Callback GetInitialize()
    {
        if constexpr (requires { &Class::InitializeClass; })
            return &Class::InitializeClass;
        return nullptr;
    }

    template <class Class> static Callback GetCleanup()
    {
        if constexpr (requires { &Class::CleanupClass; })
            return &Class::CleanupClass;
        return nullptr;
    }

    // Taking the address also keeps the instantiation in the object file, where `Super::Transfer` of derived classes
    // finds it at link time.
    template <class Visitor> static void SetTransfer(TransferFunction<Visitor>& function)
    {
        function = static_cast<TransferFunction<Visitor>>(&T::template Transfer<Visitor>);
    }
};

} // namespace Vorna
