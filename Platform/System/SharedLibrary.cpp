#include "Platform/System/SharedLibrary.h"

#include <dlfcn.h>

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

} // namespace Vorna
