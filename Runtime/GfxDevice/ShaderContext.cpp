/*
 * Gives the context's default answers and holds the one pointer through which the device reaches a
 * shader library. SetShaderContext swaps that pointer and GetShaderContext reads it anew.
 */
#include "Runtime/GfxDevice/ShaderContext.h"

#include "Runtime/Utilities/Log.h"

namespace Vorna {

namespace {

// Constant initialisation makes both ready before the constructor of any static object runs; the
// pointer is never null.
constinit ShaderContext gEmptyContext;
constinit ShaderContext* gContext = &gEmptyContext;

} // namespace

float ShaderContext::LookupFloat(FastPropertyName)
{
    return 0.0f;
}

Vector4f ShaderContext::LookupVector(FastPropertyName)
{
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

const Matrix4x4f& ShaderContext::LookupMatrix(FastPropertyName)
{
    return Matrix4x4f::kIdentity;
}

void ShaderContext::ApplyTexture(int32_t, const TextureBinding&) {}

bool ShaderContext::IsTextureBindingUsable(const TextureBinding&)
{
    return true;
}

void ShaderContext::ReportError(std::string_view message, int32_t)
{
    LogError(std::string("ShadeLang error: ").append(message));
}

ShaderContext& GetShaderContext()
{
    return *gContext;
}

void SetShaderContext(ShaderContext* context)
{
    gContext = context ? context : &gEmptyContext;
}

} // namespace Vorna
