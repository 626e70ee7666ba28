#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoTypes.h"

// The terrain's prototypes and trees as they lie in a script's memory. The prototypes are classes of sequential layout,
// whose fields follow the object header (`GetMonoObjectData`), and which the bindings read and write field by field.

namespace Vorna {

/// The fields of a managed SplatPrototype, after its object header.
struct ScriptSplatPrototype {
    ObjectWrapper* texture;
    Vector2f tileSize;
};

/// Of a TreePrototype.
struct ScriptTreePrototype {
    ObjectWrapper* prefab;
    float bendFactor;
};

/// Of a DetailPrototype.
struct ScriptDetailPrototype {
    ObjectWrapper* prototype;
    ObjectWrapper* prototypeTexture;
    ColorRGBA healthyColor;
    ColorRGBA dryColor;
    float minWidth;
    float maxWidth;
    float minHeight;
    float maxHeight;
    float noiseSpread;
    float bendFactor;
    float lightmapFactor;
    int32_t grayscaleLighting;
    int32_t renderMode;
    int32_t usePrototypeMesh;
};

/// The managed TreeInstance: the stored one and the distance that the tree renderer sorts by.
struct ScriptTreeInstance {
    Vector3f position;
    float widthScale = 0;
    float heightScale = 0;
    ColorRGBA32 color;
    ColorRGBA32 lightmapColor;
    int32_t index = 0;
    float temporaryDistance = 0;
};
static_assert(sizeof(ScriptTreeInstance) == 36);

} // namespace Vorna
