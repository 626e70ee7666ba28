/*
 * Gives the property name of a built-in slot by indexing a table in the enum's order; each table
 * is built on the first call of its overload.
 */
#include "Runtime/GfxDevice/BuiltinProperties.h"

namespace Vorna {

FastPropertyName GetBuiltinName(BuiltinMatrix slot)
{
    // A new enumerator needs its name at the same index and a higher kBuiltinMatrixCount.
    static const std::array<FastPropertyName, kBuiltinMatrixCount> kNames =
        MakePropertyNames("_Object2World", "_World2Object", "_Object2Light0", "_SpotlightProjectionMatrix0",
                          "_SpotlightProjectionMatrixB0");
    return kNames[static_cast<size_t>(slot)];
}

FastPropertyName GetBuiltinName(BuiltinVector slot)
{
    static const std::array<FastPropertyName, kBuiltinVectorCount> kNames = MakePropertyNames(
        "_ObjectSpaceCameraPos", "_LightColor0", "_LightHackedDiffuse0", "_ModelLightColor0", "_SpecularLightColor0",
        "_ObjectSpaceLightPos0", "_ObjectCenterModelLightColor0", "_PPLAmbient", "_SceneAmbient", "_MultiModelAmbient",
        "_MultiAmbient", "_ModelAmbient", "_AddFog", "_MultiplyFog");
    // LightColor0 has the value 1 and so gives _LightColor0, the second name.
    return kNames[static_cast<size_t>(slot)];
}

} // namespace Vorna
