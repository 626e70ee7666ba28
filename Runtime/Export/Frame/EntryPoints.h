#pragma once

#include "Runtime/Export/Frame/ScriptApi.h"

// Derives the function that the runtime calls from the signature of a native one. The native one is a template
// argument, so that an optimised entry point is its body and the conversions, with no call between them.

namespace Vorna::Detail {

/// Every kind of callable, seen as a plain function. The object of a member comes first.
template <class R, class... A> struct Signature {};

template <class R, class... A> Signature<R, A...> Deduce(R (*)(A...));
template <class R, class C, class... A> Signature<R, C&, A...> Deduce(R (C::*)(A...));
template <class R, class C, class... A> Signature<R, const C&, A...> Deduce(R (C::*)(A...) const);
template <class R, class C>
    requires std::is_object_v<R>
Signature<const R&, const C&> Deduce(R C::*);
template <class Lambda>
    requires std::is_class_v<Lambda>
auto Deduce(Lambda lambda) -> decltype(Deduce(+lambda));

template <auto kFunction> using SignatureOf = decltype(Deduce(kFunction));

template <auto kFunction> decltype(auto) Call()
{
    return kFunction();
}

template <auto kFunction, class First, class... Rest> decltype(auto) Call(First&& first, Rest&&... rest)
{
    if constexpr (std::is_member_function_pointer_v<decltype(kFunction)>)
        return (first.*kFunction)(static_cast<Rest&&>(rest)...);
    else if constexpr (std::is_member_object_pointer_v<decltype(kFunction)>)
        return first.*kFunction;
    else
        return kFunction(static_cast<First&&>(first), static_cast<Rest&&>(rest)...);
}

// Which `Marshal` serves a result, a parameter and self. Objects and handles keep their references; of the others, only
// a parameter that can be written to does. The runtime always passes the self of a struct by address.

template <class T, class Bare = std::remove_cvref_t<T>>
using ResultMarshal = Marshal<std::conditional_t<EngineClass<Bare> || Handled<Bare>, T, Bare>>;

template <class T>
using ParameterMarshal =
    std::conditional_t<std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>, Marshal<T>,
                       ResultMarshal<T>>;

template <class T, class Bare = std::remove_cvref_t<T>>
using SelfMarshal = std::conditional_t<Record<Bare>, Marshal<Bare&>, ParameterMarshal<T>>;

/// Shared by all entry points of one shape.
template <const ScriptType*... kTypes> inline constexpr const ScriptType* kSignature[] = {kTypes...};

template <auto kFunction, class Result, class... Parameters>
typename Result::Wire Enter(typename Parameters::Wire... arguments)
{
    try {
        // One expression, so that the result may point into a converted argument.
        if constexpr (std::is_void_v<typename Result::Wire>)
            static_cast<void>(Call<kFunction>(Parameters::FromScript(arguments)...));
        else
            return Result::ToScript(Call<kFunction>(Parameters::FromScript(arguments)...));
    } catch (const ScriptError& error) {
        error.SetPending();
        return typename Result::Wire();
    }
}

template <auto kFunction, class Result, class... Parameters> EntryPoint MakeEntryPoint()
{
    return {reinterpret_cast<const void*>(&Enter<kFunction, Result, Parameters...>),
            kSignature<Result::kType, Parameters::kType...>};
}

enum class Scope { Instance, Static };
enum class ResultUse { Returned, Dropped };

template <ResultUse kUse, class R>
using UsedResult = ResultMarshal<std::conditional_t<kUse == ResultUse::Dropped, void, R>>;

template <auto kFunction, ResultUse kUse, class R, class... A> EntryPoint BindStatic(Signature<R, A...>)
{
    return MakeEntryPoint<kFunction, UsedResult<kUse, R>, ParameterMarshal<A>...>();
}

template <auto kFunction, ResultUse kUse, class R, class Self, class... A>
EntryPoint BindInstance(Signature<R, Self, A...>)
{
    return MakeEntryPoint<kFunction, UsedResult<kUse, R>, SelfMarshal<Self>, ParameterMarshal<A>...>();
}

/// No entry point for `nullptr`.
template <auto kFunction, Scope kScope, ResultUse kUse = ResultUse::Returned> EntryPoint Bind()
{
    if constexpr (std::is_null_pointer_v<decltype(kFunction)>)
        return {};
    else if constexpr (kScope == Scope::Static)
        return BindStatic<kFunction, kUse>(SignatureOf<kFunction>());
    else
        return BindInstance<kFunction, kUse>(SignatureOf<kFunction>());
}

// Functions that are made of other functions.

inline void Adopt(MonoObject& wrapper, Object* object)
{
    if (object)
        BindScriptObject(wrapper, *object);
}

inline void Adopt(MonoObject& wrapper, Object& object)
{
    BindScriptObject(wrapper, object);
}

template <class T, class Deleter> void Adopt(MonoObject& handle, std::unique_ptr<T, Deleter> native)
{
    GetHandlePointer(&handle) = native.release();
}

template <auto kCreate, class = SignatureOf<kCreate>> struct Construction;
template <auto kCreate, class R, class... A> struct Construction<kCreate, Signature<R, A...>> {
    static void Run(MonoObject* self, A... arguments) { Adopt(*self, kCreate(static_cast<A&&>(arguments)...)); }
};

template <auto kMember, class = decltype(kMember)> struct Assignment;
template <auto kMember, class T, class C> struct Assignment<kMember, T C::*> {
    static void Run(C& self, T value) { self.*kMember = static_cast<T&&>(value); }
};

template <auto kReach, auto kFunction, class = SignatureOf<kReach>, class = SignatureOf<kFunction>> struct Detour;
template <auto kReach, auto kFunction, class Reached, class... Self, class R, class Target, class... A>
struct Detour<kReach, kFunction, Signature<Reached, Self...>, Signature<R, Target, A...>> {
    static R Run(Self... self, A... arguments)
    {
        return Call<kFunction>(Call<kReach>(self...), static_cast<A&&>(arguments)...);
    }
};

template <auto kReach, auto kFunction> constexpr auto MakeDetour()
{
    if constexpr (std::is_null_pointer_v<decltype(kFunction)>)
        return nullptr;
    else
        return &Detour<kReach, kFunction>::Run;
}

} // namespace Vorna::Detail
