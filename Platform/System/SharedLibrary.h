#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>

namespace Vorna {

enum class SymbolScope {
    Local,
    Global, ///< Libraries that are loaded later may bind to its symbols.
};

/// A library loaded at run time, and unloaded when this goes.
class SharedLibrary {
public:
    SharedLibrary() = default;
    /// A name without a '/' is searched for where the system keeps libraries. Failure is not logged.
    explicit SharedLibrary(const std::string& path, SymbolScope scope = SymbolScope::Local);

    bool IsLoaded() const { return m_Handle != nullptr; }
    /// Why loading failed.
    const std::string& GetError() const { return m_Error; }

    /// Null when the symbol or the library is missing.
    void* FindSymbol(const char* name) const;

    template <class Function>
        requires std::is_function_v<Function>
    Function* FindFunction(const char* name) const
    {
        return reinterpret_cast<Function*>(FindSymbol(name));
    }

private:
    struct Unloader {
        void operator()(void* handle) const;
    };

    std::unique_ptr<void, Unloader> m_Handle;
    std::string m_Error;
};

/// A library that the player needs only once it calls into it, loaded by the first call. It is never unloaded: its
/// threads may still run while the player exits. A library or function that is missing ends the player with the
/// reason, as it would have ended at its start had it been linked to the library.
class RequiredLibrary {
public:
    /// Constant, so that one at namespace scope is ready before any code runs.
    constexpr explicit RequiredLibrary(const char* name) : m_Name(name) {}
    /// Leaves the library loaded.
    ~RequiredLibrary() {}
    RequiredLibrary(const RequiredLibrary&) = delete;
    RequiredLibrary& operator=(const RequiredLibrary&) = delete;

    bool IsLoaded() const { return m_IsLoaded.load(std::memory_order_acquire); }

    template <class Function>
        requires std::is_function_v<Function>
    Function* FindFunction(const char* name)
    {
        return reinterpret_cast<Function*>(FindSymbol(name));
    }

private:
    void* FindSymbol(const char* name);

    const char* m_Name;
    std::once_flag m_Loading;
    union {
        SharedLibrary m_Library; ///< Made by the first call, and never destroyed.
    };
    std::atomic<bool> m_IsLoaded = false;
};

} // namespace Vorna

/// Defines a function under a library's own name that hands each call on to the library, loaded by the first call. The
/// definition must match the library's declaration of the function, which the compiler checks.
#define VORNA_FORWARD_TO_LIBRARY(library, Result, name, parameters, arguments)                                         \
    extern "C" Result name parameters                                                                                  \
    {                                                                                                                  \
        static decltype(name)* const function = (library).FindFunction<decltype(name)>(#name);                         \
        return function arguments;                                                                                     \
    }
