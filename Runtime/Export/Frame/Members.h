#pragma once

#include "Runtime/Export/Frame/EntryPoints.h"
#include "Runtime/Mono/FinalizerQueue.h"

// The lines of a binding table; the one header that a file of bindings needs of the frame. Docs/Bindings.md is the
// guide. A template argument is a function, a member function, a data member or a lambda, and the text is described in
// Declaration.h.

namespace Vorna {

namespace Detail {

template <auto kFunction, Scope kScope> MemberBinding MakeMethod(std::string_view declaration)
{
    return {MemberBinding::Kind::Method, kScope == Scope::Static, declaration, Bind<kFunction, kScope>()};
}

template <auto kGet, auto kSet, Scope kScope> MemberBinding MakeProperty(std::string_view declaration)
{
    return {MemberBinding::Kind::Property, kScope == Scope::Static, declaration, Bind<kGet, kScope>(),
            Bind<kSet, kScope, ResultUse::Dropped>()};
}

} // namespace Detail

/// The function's first parameter is self.
template <auto kFunction> MemberBinding Method(std::string_view declaration)
{
    return Detail::MakeMethod<kFunction, Detail::Scope::Instance>(declaration);
}

template <auto kFunction> MemberBinding StaticMethod(std::string_view declaration)
{
    return Detail::MakeMethod<kFunction, Detail::Scope::Static>(declaration);
}

/// Either function may be `nullptr`. What the setter returns is dropped.
template <auto kGet, auto kSet = nullptr> MemberBinding Property(std::string_view declaration)
{
    return Detail::MakeProperty<kGet, kSet, Detail::Scope::Instance>(declaration);
}

template <auto kGet, auto kSet = nullptr> MemberBinding StaticProperty(std::string_view declaration)
{
    return Detail::MakeProperty<kGet, kSet, Detail::Scope::Static>(declaration);
}

/// A property that reads and writes a data member, and does nothing else.
template <auto kMember> MemberBinding DataMember(std::string_view declaration)
{
    return Property<kMember, &Detail::Assignment<kMember>::Run>(declaration);
}

/// The function makes the native side of the managed object under construction: it returns an engine object, or a
/// `unique_ptr` for a handle. The name is ".ctor", or that of an internal method which a public constructor calls.
template <auto kCreate> MemberBinding Constructor(std::string_view declaration)
{
    return {MemberBinding::Kind::Constructor, false, declaration,
            Detail::Bind<&Detail::Construction<kCreate>::Run, Detail::Scope::Instance>()};
}

/// An extern constructor that makes nothing native, or binds it by itself. The function's first parameter is self.
template <auto kFunction> MemberBinding Initializer(std::string_view declaration)
{
    return {MemberBinding::Kind::Constructor, false, declaration, Detail::Bind<kFunction, Detail::Scope::Instance>()};
}

/// What the finalizer of a handle calls. The deleter runs later, on the main thread. A second call does nothing.
template <class T, class Deleter = std::default_delete<T>> void DeleteHandled(T*& handle)
{
    if (T* native = std::exchange(handle, nullptr))
        ReleaseOnMainThread(native, [](void* record) { Deleter()(static_cast<T*>(record)); });
}

/// Members that act on the object that `kReach` returns a reference to. If it takes nothing, as the accessor of a
/// manager does, the members are static; otherwise it takes self.
///
///     using Clock = Through<&GetTimeManager>;
///     Clock::Property<&TimeManager::GetTimeScale, &TimeManager::SetTimeScale>("timeScale")
template <auto kReach> class Through {
public:
    template <auto kFunction> static MemberBinding Method(std::string_view declaration)
    {
        return Detail::MakeMethod<Detail::MakeDetour<kReach, kFunction>(), kScope>(declaration);
    }

    template <auto kGet, auto kSet = nullptr> static MemberBinding Property(std::string_view declaration)
    {
        return Detail::MakeProperty<Detail::MakeDetour<kReach, kGet>(), Detail::MakeDetour<kReach, kSet>(), kScope>(
            declaration);
    }

    template <auto kMember> static MemberBinding DataMember(std::string_view declaration)
    {
        return Property<kMember, &Detail::Assignment<kMember>::Run>(declaration);
    }

private:
    static constexpr auto kScope =
        std::is_invocable_v<decltype(kReach)> ? Detail::Scope::Static : Detail::Scope::Instance;
};

} // namespace Vorna
