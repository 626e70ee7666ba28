#pragma once

#include <memory>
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

} // namespace Vorna
