#pragma once

#include <memory>
#include <string>

namespace Vorna {

namespace ShadeLang {
class PassScript;
}

/// What a script pass calls: a scriptable object of that class, which is made when it is first needed and ends with the
/// pass. One that derives from ShaderPassScript is told the material and the renderer before each call.
std::shared_ptr<ShadeLang::PassScript> CreateMonoPassScript(const std::string& className);

} // namespace Vorna
