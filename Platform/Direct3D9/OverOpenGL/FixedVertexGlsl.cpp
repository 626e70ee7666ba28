/*
 * Writes the fixed-function vertex path as a GLSL function `Shade`, shaped by the program key.
 * Geometry comes first, because the lights and generated texture coordinates read the camera-space
 * `position`, `normal` and `toViewer` it sets. The lights then add to three sums, from which the
 * colours are mixed, and each stage's texture coordinate is written last.
 */
#include "Platform/Direct3D9/OverOpenGL/FixedFunctionGlsl.h"

#include "Runtime/Utilities/Strings.h"

namespace Vorna::D3D9 {
namespace {

// A light takes seven vectors in the order of `LightUniforms`, so 56 hold eight lights, and
// `light` is the index of its first vector. In a spot light, `inside` runs from 0 at the outer
// cone to 1 at the inner: with cosines 0.8 and 0.9, a direction at 0.85 gives 0.5, and a falloff
// of 2 makes that 0.25. The small floors avoid a division by zero and a power of zero or less.
constexpr char kDeclarations[] = R"(
uniform mat4 worldView, worldViewProjection, worldViewInverse, textureTransforms[8];
uniform vec4 material[4], globalAmbient, lights[56];
uniform float specularPower;

vec3 position, normal, toViewer;
vec3 ambientSum = vec3(0.0), diffuseSum = vec3(0.0), specularSum = vec3(0.0);

void AddLight(int light, vec3 toLight, float strength)
{
    float facing = dot(normal, toLight);
    float highlight = pow(max(dot(normal, normalize(toLight + toViewer)), 1e-20), specularPower);
    diffuseSum += strength * max(facing, 0.0) * lights[light + 2].rgb;
    specularSum += (facing > 0.0 ? strength * highlight : 0.0) * lights[light + 3].rgb;
    ambientSum += strength * lights[light + 4].rgb;
}

float Attenuation(int light)
{
    float d = distance(lights[light].xyz, position);
    return d > lights[light].w ? 0.0 : 1.0 / dot(lights[light + 5].xyz, vec3(1.0, d, d * d));
}

void AddDirectionalLight(int light) { AddLight(light, -lights[light + 1].xyz, 1.0); }
void AddPointLight(int light) { AddLight(light, normalize(lights[light].xyz - position), Attenuation(light)); }

void AddSpotLight(int light)
{
    vec3 toLight = normalize(lights[light].xyz - position);
    vec2 cone = lights[light + 6].xy;
    float inside = min((dot(-toLight, lights[light + 1].xyz) - cone.y) / max(cone.x - cone.y, 1e-6), 1.0);
    AddLight(light, toLight, inside > 0.0 ? Attenuation(light) * pow(inside, lights[light + 1].w) : 0.0);
}

vec3 Reflection() { return reflect(-toViewer, normal); }

vec3 SphereMap()
{
    vec3 r = Reflection();
    return vec3(r.xy / (2.0 * length(r - vec3(0.0, 0.0, 1.0))) + 0.5, 0.0);
}
)";

// Indexed by the key's light type, so the order must match its numbering.
constexpr const char* kLightFunctions[] = {"AddPointLight", "AddSpotLight", "AddDirectionalLight"};
// Indexed by the distance from `TexCoordSource::CameraSpaceNormal`, so the order must follow that
// enumeration.
constexpr const char* kGeneratedCoordinates[] = {"normal", "position", "Reflection()", "SphereMap()"};

std::string NameInput(ElementUsage usage, uint32_t usageIndex = 0)
{
    return "input" + std::to_string(GetAttribute(usage, usageIndex));
}

std::string WriteGeometry(const ProgramKey& key)
{
    const std::string vertex = NameInput(ElementUsage::Position);
    std::string glsl = "gl_Position = worldViewProjection * " + vertex + ";\n";
    glsl += "position = (worldView * " + vertex + ").xyz;\n";
    // A row vector times the inverse equals the inverse transpose times a column, which keeps
    // normals perpendicular to surfaces under uneven scaling.
    glsl += "normal = " + NameInput(ElementUsage::Normal) + ".xyz * mat3(worldViewInverse);\n";
    if (key.normalizeNormals)
        glsl += "normal *= inversesqrt(max(dot(normal, normal), 1e-30));\n";
    // Without lighting the viewer's direction still serves reflected coordinates, and is then
    // taken from the position whatever `localViewer` says.
    const bool isViewerFarAway = key.lighting.enabled && !key.lighting.localViewer;
    return glsl + (isViewerFarAway ? "toViewer = vec3(0.0, 0.0, -1.0);\n" : "toViewer = -normalize(position);\n");
}

std::string WriteColors(const ProgramKey& key)
{
    const ProgramKey::Lighting& lighting = key.lighting;
    const std::string vertexColor = NameInput(ElementUsage::Color);
    if (!lighting.enabled)
        return "gl_FrontColor = " + (key.hasVertexColor ? vertexColor : "vec4(1.0)") + ";\n";

    std::string glsl;
    for (size_t i = 0; i < lighting.lightCount; ++i) {
        // Converts the light's number to its first vector: light 2 starts at 2 * 7 = 14. These
        // calls must come before the colours below, which read the sums.
        glsl += FormatString("%s(%zu);\n", kLightFunctions[lighting.lightTypes[i]],
                             i * sizeof(LightUniforms) / sizeof(Vector4f));
    }
    glsl += "vec4 diffuse = " + (lighting.vertexDiffuse ? vertexColor : "material[0]") + ";\n";
    glsl += "vec4 ambient = " + (lighting.vertexAmbient ? vertexColor : "material[1]") + ";\n";
    glsl += "vec4 specular = " + (lighting.vertexSpecular ? vertexColor : "material[2]") + ";\n";
    glsl += "vec4 emissive = " + (lighting.vertexEmissive ? vertexColor : "material[3]") + ";\n";
    // Lights leave alpha alone; it comes from the diffuse colour.
    glsl += "gl_FrontColor = vec4(emissive.rgb + ambient.rgb * (globalAmbient.rgb + ambientSum)"
            " + diffuse.rgb * diffuseSum, diffuse.a);\n";
    if (key.specular)
        glsl += "gl_FrontSecondaryColor.rgb = specular.rgb * specularSum;\n";
    return glsl;
}

std::string WriteCoordinateSource(const ProgramKey::Stage& stage)
{
    // Values below `kMaxStages` name a vertex coordinate set, the others a generated source.
    if (stage.coordinateSource >= kMaxStages) {
        const size_t generated = stage.coordinateSource - ToUnderlying(TexCoordSource::CameraSpaceNormal);
        // The swizzle turns (x, y, 0, 1) into (x, y, 1, 0), so that a two-component transform
        // takes its translation from the third column, as for the vertex pairs below.
        const bool isPair = TexCoordSource(stage.coordinateSource) == TexCoordSource::SphereMap;
        return FormatString("vec4(%s, 1.0)%s", kGeneratedCoordinates[generated],
                            isPair && stage.outputCount == 2 ? ".xywz" : "");
    }
    const std::string input = NameInput(ElementUsage::TexCoord, stage.coordinateSource);
    // A pair (0.5, 0.25) becomes (0.5, 0.25, 1, 0) before its transform. Without a transform the
    // input passes unchanged.
    return stage.outputCount > 0 && stage.inputCount < 3 ? "vec4(" + input + ".xy, 1.0, 0.0)" : input;
}

/// The divisor of a projection always travels in w.
std::string WriteCoordinate(const ProgramKey::Stage& stage, uint32_t index)
{
    const std::string source = WriteCoordinateSource(stage);
    if (stage.outputCount == 0)
        return FormatString("gl_TexCoord[%u] = %s;\n", index, source.c_str());

    // The last component kept is the divisor. With three outputs, t = (2, 4, 8) travels as (2, 4,
    // 0, 8), and the pixel side divides to (0.25, 0.5). With four it is in w already, so `t` stays
    // whole.
    const char* kept = "t";
    if (stage.outputCount == 2)
        kept = stage.projected ? "vec4(t.x, 0.0, 0.0, t.y)" : "vec4(t.xy, 0.0, 1.0)";
    else if (stage.outputCount == 3)
        kept = stage.projected ? "vec4(t.xy, 0.0, t.z)" : "vec4(t.xyz, 1.0)";
    // The braces give each stage a `t` of its own in the one function.
    return FormatString("{ vec4 t = textureTransforms[%u] * %s; gl_TexCoord[%u] = %s; }\n", index, source.c_str(),
                        index, kept);
}

} // namespace

std::string WriteFixedVertexGlsl(const ProgramKey& key)
{
    std::string glsl = kDeclarations;
    // Declares every location, so whichever one `NameInput` picks exists in the text.
    for (GLuint attribute = 0; attribute < kAttributeCount; ++attribute)
        glsl += FormatString("attribute vec4 input%u;\n", attribute);

    glsl += "void Shade()\n{\n" + WriteGeometry(key) + WriteColors(key);
    for (uint32_t i = 0; i < key.stageCount; ++i)
        glsl += WriteCoordinate(key.stages[i], i);
    return glsl + "}\n";
}

} // namespace Vorna::D3D9
