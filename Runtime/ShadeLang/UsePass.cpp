/*
 * Swaps a "<shader>/<PASS NAME>" target for references to the passes it names, and notes the
 * shader that they come from as a dependency.
 */
#include "Runtime/ShadeLang/UsePass.h"

#include "Runtime/ShadeLang/Errors.h"
#include "Runtime/ShadeLang/IntShader.h"

namespace Vorna::ShadeLang {

bool UsePass::ResolveUsePass(PassList& passes, ShaderDependencies& dependencies)
{
    // The shader's name may have folders.
    const size_t slash = m_Target.rfind('/');
    // The last slash divides: "Folder/Glass/BASE" gives shader "Folder/Glass" and pass "BASE". A
    // slash at 0 would leave the shader's name empty.
    if (slash == std::string::npos || slash == 0) {
        ReportError("UsePass: unable to separate shader/passname part in '" + m_Target + "'");
        return false;
    }

    const FoundShader source = FindShaderByName(m_Target.substr(0, slash));
    if (!source.shader)
        return false;
    if (source.instanceID != 0)
        dependencies.push_back(source.instanceID);

    passes = source.shader->GetSubShader(0).FindPassesByName(m_Target.substr(slash + 1));
    for (std::shared_ptr<Pass>& pass : passes)
        pass = std::make_shared<PassReference>(pass);
    return true;
}

} // namespace Vorna::ShadeLang
