/*
 * Loads libraries with dlopen, which binds all their undefined symbols at once, and looks names up
 * with dlsym. A RequiredLibrary loads inside its first FindSymbol, while other callers wait in
 * call_once, and ends the process with status 127 when the library or a symbol is missing.
 */
#include "Platform/System/SharedLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <memory>

namespace Vorna {

SharedLibrary::SharedLibrary(const std::string& path, SymbolScope scope)
    : m_Handle(dlopen(path.c_str(), RTLD_NOW | (scope == SymbolScope::Global ? RTLD_GLOBAL : RTLD_LOCAL)))
{
    if (!m_Handle)
        m_Error = dlerror();
}

void* SharedLibrary::FindSymbol(const char* name) const
{
    return m_Handle ? dlsym(m_Handle.get(), name) : nullptr;
}

void SharedLibrary::Unloader::operator()(void* handle) const
{
    dlclose(handle);
}

void* RequiredLibrary::FindSymbol(const char* name)
{
    std::call_once(m_Loading, [&] {
        // The union leaves m_Library unconstructed until here.
        std::construct_at(&m_Library, m_Name);
        if (!m_Library.IsLoaded()) {
            std::fprintf(stderr, "%s could not be loaded: %s\n", m_Name, m_Library.GetError().c_str());
            std::_Exit(127);
        }
        // Pairs with the acquire in IsLoaded: whoever reads true also sees the finished library.
        m_IsLoaded.store(true, std::memory_order_release);
    });
    void* const symbol = m_Library.FindSymbol(name);
    if (!symbol) {
        std::fprintf(stderr, "%s has no symbol %s\n", m_Name, name);
        std::_Exit(127);
    }
    return symbol;
}

} // namespace Vorna
