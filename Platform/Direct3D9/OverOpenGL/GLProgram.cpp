/*
 * Builds a linked GLSL program for one key and keeps its uniforms in step with the device's state.
 * `Link` joins the `Shade` function of each path, translated from a shader or written for the
 * fixed-function pipeline, to a generated `main`, and `FindUniforms` then looks up the locations
 * once. `UploadUniforms` compares the state's ticks with that of the last upload to skip unchanged
 * registers, while fixed-function transforms and lighting are sent every time. Skipping works
 * because OpenGL keeps uniform values with the program.
 */
#include "Platform/Direct3D9/OverOpenGL/GLProgram.h"

#include "Platform/Direct3D9/OverOpenGL/FixedFunctionGlsl.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cmath>

namespace Vorna::D3D9 {
namespace {

constexpr char kVersion[] = "#version 120\n";

/// By `FogMode`: how much of a pixel's own colour is left.
constexpr const char* kFogFactors[] = {"", "(fogParameters.x - depth) * fogParameters.y",
                                       "exp(-fogParameters.z * depth)",
                                       "exp(-fogParameters.z * fogParameters.z * depth * depth)"};

/// Outputs that a shader leaves unwritten are zero, and the centres of pixels move to whole coordinates.
std::string WriteVertexMain(const ProgramKey& key)
{
    std::string glsl = "uniform vec2 halfPixel;\nvoid main()\n{\n"
                       "gl_FrontColor = vec4(1.0);\ngl_FrontSecondaryColor = vec4(0.0);\n";
    for (uint32_t stage = 0; stage < key.stageCount; ++stage)
        glsl += FormatString("gl_TexCoord[%u] = vec4(0.0, 0.0, 0.0, 1.0);\n", stage);
    // The offset is multiplied by w because the division by w is still to come; otherwise the
    // shift would shrink with distance.
    return glsl + "Shade();\ngl_Position.xy += halfPixel * gl_Position.w;\n}\n";
}

std::string WritePixelMain(const ProgramKey& key)
{
    if (FogMode(key.fogMode) == FogMode::None)
        return "void main() { Shade(); }\n";
    return FormatString(R"(
uniform vec3 fogColor, fogParameters, fogDepth;
void main()
{
    Shade();
    float depth = abs(dot(fogDepth, vec3(1.0 / gl_FragCoord.w, gl_FragCoord.z, 1.0)));
    gl_FragColor.rgb = mix(fogColor, clamp(gl_FragColor.rgb, 0.0, 1.0), clamp(%s, 0.0, 1.0));
}
)",
                        kFogFactors[key.fogMode]);
}

void PrintInfoLog(auto getLog, GLuint name, const std::string& glsl)
{
    char log[4096] = "";
    getLog(name, sizeof log, nullptr, log);
    PrintToConsole("d3d: OpenGL refused a program: %s\n%s\n", log, glsl.c_str());
}

// Returns the shader even if it did not compile: the error is printed here, and the link that
// follows fails and leaves the program unusable.
ShaderName Compile(GLenum type, const std::string& glsl)
{
    ShaderName shader(glCreateShader(type));
    const char* const texts[] = {kVersion, glsl.c_str()};
    glShaderSource(shader, std::size(texts), texts, nullptr);
    glCompileShader(shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled)
        PrintInfoLog(glGetShaderInfoLog, shader, glsl);
    return shader;
}

// Must run before the link, which is when the bindings take effect.
void BindAttributes(GLuint program, const TranslatedShader* shader)
{
    if (shader) {
        for (const auto& [name, location] : shader->GetAttributes())
            glBindAttribLocation(program, location, name.c_str());
    } else {
        for (GLuint location = 0; location < kAttributeCount; ++location)
            glBindAttribLocation(program, location, FormatString("input%u", location).c_str());
    }
}

/// Weights for (w, z, 1) of a fragment that give its distance from the camera's plane.
Vector3f GetFogDepthWeights(const Matrix4x4f& projection)
{
    const bool isPerspective = projection(3, 2) != 0;
    // With z in the bottom row, w carries the distance already. A projection whose third row
    // ignores z falls back to w too, rather than divide by zero.
    if (isPerspective || projection(2, 2) == 0)
        return {1, 0, 0};
    // Solves depth = (p22 * z + p23) / p33 for z. An orthographic view from 1 to 101 has p22 =
    // 0.01, p23 = -0.01 and p33 = 1, which gives the weights (0, 100, 1), so a fragment of depth
    // 0.5 lies at 51.
    return Vector3f(0, projection(3, 3), -projection(2, 3)) / projection(2, 2);
}

// The view's translation moves the position but not the direction. Cones come as full angles: a
// `theta` of 60 degrees becomes cos 30, about 0.87.
LightUniforms ToCameraSpace(const Light& light, const Matrix4x4f& view)
{
    return {.positionAndRange = {view.MultiplyPoint3(light.position), light.range},
            .directionAndFalloff = {NormalizeSafe(view.MultiplyVector3(light.direction)), light.falloff},
            .diffuse = light.diffuse,
            .specular = light.specular,
            .ambient = light.ambient,
            .attenuation = {light.attenuation0, light.attenuation1, light.attenuation2, 0},
            .coneCosines = {std::cos(light.theta / 2), std::cos(light.phi / 2), 0, 0}};
}

void UploadMatrix(GLint location, const Matrix4x4f& matrix)
{
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix.GetPtr());
}

void UploadVectors(GLint location, GLsizei count, const Vector4f* values)
{
    glUniform4fv(location, count, &values->x);
}

void UploadVectors(GLint location, GLsizei count, const std::array<int32_t, 4>* values)
{
    glUniform4iv(location, count, values->data());
}

} // namespace

GLProgram::GLProgram(const ProgramKey& key, const DeviceState& state) : m_Key(key)
{
    // Held weakly, so that the program does not keep a released shader alive. A fixed-function
    // path adds none, and a program with two of them is never orphaned.
    for (const Ref<TranslatedShader>& shader : {state.vertexShader, state.pixelShader}) {
        if (shader)
            m_Shaders.push_back(shader);
    }
    Link(state);
    if (IsUsable())
        FindUniforms(state);
}

bool GLProgram::IsOrphaned() const
{
    return std::ranges::any_of(m_Shaders, &std::weak_ptr<TranslatedShader>::expired);
}

void GLProgram::Link(const DeviceState& state)
{
    const std::string vertexGlsl =
        (state.vertexShader ? state.vertexShader->Translate(m_Key) : WriteFixedVertexGlsl(m_Key)) +
        WriteVertexMain(m_Key);
    const std::string pixelGlsl =
        (state.pixelShader ? state.pixelShader->Translate(m_Key) : WriteFixedPixelGlsl(m_Key)) + WritePixelMain(m_Key);

    ProgramName program(glCreateProgram());
    // The temporary deletes its shader at the end of the statement, but OpenGL keeps an attached
    // shader until the program goes.
    glAttachShader(program, Compile(GL_VERTEX_SHADER, vertexGlsl));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, pixelGlsl));
    BindAttributes(program, state.vertexShader.get());
    glLinkProgram(program);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        m_Name = std::move(program);
    else
        PrintInfoLog(glGetProgramInfoLog, program, vertexGlsl + pixelGlsl);
}

void GLProgram::FindUniforms(const DeviceState& state)
{
    // A uniform that the program lacks, or that the linker dropped, gets -1, which the upload
    // calls ignore, so they need no check of their own.
    const auto find = [this](const std::string& name) { return glGetUniformLocation(m_Name, name.c_str()); };
    m_Uniforms = {.halfPixel = find("halfPixel"),
                  .fogColor = find("fogColor"),
                  .fogParameters = find("fogParameters"),
                  .fogDepth = find("fogDepth"),
                  .textureFactor = find("textureFactor"),
                  .worldView = find("worldView"),
                  .worldViewProjection = find("worldViewProjection"),
                  .worldViewInverse = find("worldViewInverse"),
                  .textureTransforms = find("textureTransforms"),
                  .material = find("material"),
                  .specularPower = find("specularPower"),
                  .globalAmbient = find("globalAmbient"),
                  .lights = find("lights")};

    // Sampler n reads texture unit n for the program's whole life, so once is enough.
    for (uint32_t sampler = 0; sampler < kMaxSamplers; ++sampler)
        glProgramUniform1i(m_Name, find(FormatString("ps_s%u", sampler)), sampler);
    if (state.vertexShader) {
        m_VertexFloats = Locate(state.vertexShader->GetFloatRuns(), "vs_uniforms_vec4");
        m_VertexInts = Locate(state.vertexShader->GetIntRuns(), "vs_uniforms_ivec4");
    }
    if (state.pixelShader)
        m_PixelFloats = Locate(state.pixelShader->GetFloatRuns(), "ps_uniforms_vec4");
}

std::vector<GLProgram::Run> GLProgram::Locate(const std::vector<TranslatedShader::RegisterRun>& runs,
                                              const char* array) const
{
    std::vector<Run> located;
    // A run of 3 registers from 10 with first element 5 is looked up as `array[5]`; its uploads
    // then take registers 10 to 12 to elements 5 to 7.
    for (const auto& [firstRegister, count, firstElement] : runs) {
        const std::string name = FormatString("%s[%u]", array, firstElement);
        located.push_back({firstRegister, count, glGetUniformLocation(m_Name, name.c_str())});
    }
    return located;
}

template <class Registers>
void GLProgram::UploadRegisters(const std::vector<Run>& runs, const Registers& registers) const
{
    for (const auto& [first, count, location] : runs) {
        // Trims unchanged registers off the end and sends the rest in one call. In a run of 4 from
        // register 10 where only 11 changed, `stale` falls from 4 to 2, and registers 10 and 11
        // are sent. A change must be stamped later than the last upload, since an equal tick
        // counts as sent.
        uint32_t stale = count;
        while (stale > 0 && registers.changedAt[first + stale - 1] <= m_UploadedAt)
            --stale;
        if (stale > 0)
            UploadVectors(location, stale, &registers.values[first]);
    }
}

void GLProgram::UploadUniforms(const DeviceState& state)
{
    UploadRegisters(m_VertexFloats, state.vertexFloats);
    UploadRegisters(m_VertexInts, state.vertexInts);
    UploadRegisters(m_PixelFloats, state.pixelFloats);
    if (state.surroundingsChangedAt > m_UploadedAt)
        UploadSurroundings(state);
    if (!state.vertexShader)
        UploadTransforms(state);
    if (m_Key.lighting.enabled)
        UploadLighting(state);
    // Comes last, because the comparisons above need the previous tick.
    m_UploadedAt = state.now;
}

void GLProgram::UploadSurroundings(const DeviceState& state) const
{
    using enum RenderState;
    // A pixel whose centre lies on an edge belongs to the triangle below it, which OpenGL does not promise.
    constexpr float kJustShort = 127.0f / 128;
    // Clip space is 2 units wide, so in a viewport of 800 by 600 a pixel takes 2 / 800, and 1 /
    // 800 moves x by half a pixel to the right. The move down is 127 / 128 of half a pixel.
    glUniform2f(m_Uniforms.halfPixel, 1.0f / state.viewport.width, -kJustShort / state.viewport.height);
    glUniform4fv(m_Uniforms.textureFactor, 1, Unpack(state.render.Get(TextureFactor)).GetPtr());

    const float fogEnd = state.render.Get<float>(FogEnd);
    const float fogLength = fogEnd - state.render.Get<float>(FogStart);
    const Vector3f weights = GetFogDepthWeights(state.GetTransform(TransformState::Projection));
    glUniform3fv(m_Uniforms.fogColor, 1, Unpack(state.render.Get(FogColor)).GetPtr());
    // Linear fog from 10 to 50 gives (50, 0.025), so a pixel at depth 20 keeps 30 * 0.025 = 0.75
    // of its colour. Equal start and end would divide by zero, hence the 1.
    glUniform3f(m_Uniforms.fogParameters, fogEnd, fogLength != 0 ? 1 / fogLength : 1,
                state.render.Get<float>(FogDensity));
    glUniform3f(m_Uniforms.fogDepth, weights.x, weights.y, weights.z);
}

void GLProgram::UploadTransforms(const DeviceState& state) const
{
    using enum TransformState;
    // Grouped as a vertex shader's constants are, so that the passes of one object agree in depth.
    const Matrix4x4f viewProjection = state.GetTransform(Projection) * state.GetTransform(View);
    UploadMatrix(m_Uniforms.worldViewProjection, viewProjection * state.GetTransform(World));

    const Matrix4x4f worldView = state.GetTransform(View) * state.GetTransform(World);
    UploadMatrix(m_Uniforms.worldView, worldView);
    // The inversion is skipped where the program has no use for it. If the matrix has no inverse,
    // the uniform keeps its former value.
    if (Matrix4x4f inverse; m_Uniforms.worldViewInverse >= 0 && InvertAffineMatrix(worldView, inverse))
        UploadMatrix(m_Uniforms.worldViewInverse, inverse);
    // Reads `stageCount` matrices in a row from `Texture0` on, so the state must hold the stages'
    // transforms side by side.
    glUniformMatrix4fv(m_Uniforms.textureTransforms, m_Key.stageCount, GL_FALSE, state.GetTransform(Texture0).GetPtr());
}

void GLProgram::UploadLighting(const DeviceState& state) const
{
    const auto& [diffuse, ambient, specular, emissive, power] = state.material;
    const ColorRGBA colors[] = {diffuse, ambient, specular, emissive};
    glUniform4fv(m_Uniforms.material, std::size(colors), colors->GetPtr());
    glUniform1f(m_Uniforms.specularPower, power);
    glUniform4fv(m_Uniforms.globalAmbient, 1, Unpack(state.render.Get(RenderState::Ambient)).GetPtr());

    LightUniforms lights[kMaxLights];
    size_t count = 0;
    // Packs the enabled lights to the front: with only 0 and 3 on, they land in slots 0 and 1.
    // Slots past the count keep what an earlier upload left.
    for (uint32_t i = 0; i < kMaxLights; ++i) {
        if (state.enabledLights[i])
            lights[count++] = ToCameraSpace(state.lights[i], state.GetTransform(TransformState::View));
    }
    // The lights go up as plain vectors, so `LightUniforms` may hold nothing but whole `Vector4f`
    // members.
    UploadVectors(m_Uniforms.lights, count * sizeof(LightUniforms) / sizeof(Vector4f), &lights->positionAndRange);
}

} // namespace Vorna::D3D9
