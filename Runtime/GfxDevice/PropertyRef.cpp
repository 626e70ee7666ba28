/*
 * Resolves shader values through the current ShaderContext at each call and caches nothing.
 */
#include "Runtime/GfxDevice/PropertyRef.h"

#include "Runtime/GfxDevice/ShaderContext.h"

namespace Vorna::ShadeLang {

float FloatRef::Lookup() const
{
    return GetShaderContext().LookupFloat(m_Property);
}

Vector4f VectorRef::Get() const
{
    // A valid vector property wins; the components are then not read.
    if (property.IsValid())
        return GetShaderContext().LookupVector(property);
    return {components[0].Get(), components[1].Get(), components[2].Get(), components[3].Get()};
}

} // namespace Vorna::ShadeLang
