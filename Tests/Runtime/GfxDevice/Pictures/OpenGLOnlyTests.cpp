/*
 * Runs programs, combiner stages, buffers and contexts on the OpenGL back end and checks them
 * through the picture, the reported errors or OpenGL's own state. The drawing tests build a
 * Program from text, put the values it asks for into m_Properties and draw with it through Use or
 * DrawWith. The tests of cached state instead call OpenGL directly, to read what the device sent
 * or to change a value that the device believes it knows. Capabilities come from the shared
 * GetGraphicsCaps(), which some tests lower before they create a program or combiners.
 */
#include "Tests/Runtime/GfxDevice/Pictures/DeviceFixture.h"

#include "Platform/Desktop/DesktopWindow.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengl/GraphicsContexts.h"

#include <epoxy/gl.h>

// What only the OpenGL device has: its program languages, rectangle textures, contexts and capabilities.

namespace Vorna {
namespace {

using ShadeLang::VectorRef;
using testing::HasSubstr;

// Member order matters: parameters and channels are passed to CreateGpuProgram while program is
// being initialised, so they must be constructed first. For GLSL text that call fills them from
// the inputs it finds; for assembly text a test adds the parameters itself.
struct Program {
    explicit Program(std::string_view text) : program(CreateGpuProgram(text, parameters, channels)) {}

    GpuProgramParameters parameters;
    ChannelAssigns channels;
    std::shared_ptr<GpuProgram> program;
};

constexpr std::string_view kArbGreen = "!!ARBfp1.0\nMOV result.color, {0, 1, 0, 1};\nEND";
constexpr std::string_view kGlslBlue = "!!GLSL\nvoid main() { gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }";

class OpenGLOnly : public DeviceFixture {
protected:
    // Null leaves that stage to the fixed pipeline. Both stages are set before the parameters of
    // either are sent, and a program passed for both is applied twice.
    void Use(const Program* vertex, const Program* fragment)
    {
        m_Device.SetGpuPrograms(vertex ? vertex->program.get() : nullptr, fragment ? fragment->program.get() : nullptr);
        for (const Program* stage : {vertex, fragment}) {
            if (stage)
                stage->program->ApplyGpuProgram(stage->parameters);
        }
    }

    // The quad is red, so a red centre tells that the fixed pipeline coloured it. It covers the
    // view, so no clearing is needed between calls.
    ColorRGBA DrawWith(const Program* vertex, const Program* fragment)
    {
        Use(vertex, fragment);
        DrawQuad(kRed);
        return GetCenter();
    }
};
INSTANTIATE_TEST_SUITE_P(, OpenGLOnly, testing::Values(GetBackEnd(RendererKind::OpenGL)),
                         testing::PrintToStringParamName());

TEST_P(OpenGLOnly, HasEveryKindOfRenderTextureAndABoundedVideoMemory)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_TRUE(caps.hasFramebufferObject && caps.hasRenderToRectTexture && caps.hasRenderToCubemap);
    EXPECT_THAT(caps.supportsRenderTextureFormat, testing::Each(true));
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_THAT(caps.videoMemoryMB, testing::AllOf(testing::Gt(64), testing::Le(2047)));
    EXPECT_THAT(m_Window.GetStartupText(), testing::StartsWith("OpenGL:\n    Version:  OpenGL "));
}

TEST_P(OpenGLOnly, FeedsAssemblyProgramsVectorsMatricesTexturesAndTiling)
{
    // Locals 0 to 3 are the rows of the matrix. Local 4 holds the scale in xy and the offset in
    // zw, so the texture coordinate becomes uv * xy + zw.
    Program vertex(R"(3.0-!!ARBvp1.0
        PARAM p[5] = {program.local[0..4]};
        DP4 result.position.x, p[0], vertex.position;
        DP4 result.position.y, p[1], vertex.position;
        DP4 result.position.z, p[2], vertex.position;
        DP4 result.position.w, p[3], vertex.position;
        MAD result.texcoord[0].xy, vertex.texcoord[0], p[4], p[4].zwzw;
        END)");
    vertex.parameters.AddMatrixParam(0, FastPropertyName("_Place"));
    vertex.parameters.AddVectorParam(4, 4, "_Second_ST", VectorRef(FastPropertyName("_Second_ST")));
    Program fragment(R"(!!ARBfp1.0
        TEMP first, second;
        TEX first, fragment.texcoord[0], texture[0], 2D;
        TEX second, fragment.texcoord[0], texture[1], 2D;
        MAD result.color, second, program.local[0], first;
        END)");
    fragment.parameters.AddVectorParam(0, 4, "_Color", VectorRef(FastPropertyName("_Color")));
    // The textures take units in the order they are added, which must match texture[0] and
    // texture[1] in the program text.
    fragment.parameters.AddTextureParam("_First", 0);
    fragment.parameters.AddTextureParam("_Second", 0);

    m_Properties.matrices["_Place"].SetTranslate({1, 0, 0});
    m_Properties.vectors["_Color"] = {0.5f, 0.25f, 1, 1};
    m_Properties.textures["_First"] = {MakeTexture(1, {kBlue})};
    // The scale of 0 and the offset of 0.75 fix u in the right column of the texture, while v runs
    // as usual. That gives green in the lower half and yellow in the upper one.
    m_Properties.textures["_Second"] = {.texture = MakeQuartersTexture(), .scaleOffset = {0, 1, 0.75f, 0}};
    DrawWith(&vertex, &fragment);
    // _Place moves the quad one unit right, so the left quarters stay black. At the lower right,
    // green times (0.5, 0.25, 1) plus blue is (0, 0.25, 1); above it, yellow gives (0.5, 0.25, 1).
    EXPECT_THAT(GetQuarters(), AreColors({kBlack, {0, 0.25f, 1}, kBlack, {0.5f, 0.25f, 1}}));
    EXPECT_EQ(m_Device.GetProgramTextureCount(), 2);
}

TEST_P(OpenGLOnly, FindsTheInputsOfAGlslProgramForEachOfItsUsers)
{
    constexpr std::string_view kText = R"(!!GLSL
        varying vec2 uv;
        #ifdef VERTEX
        attribute vec4 Tangent;
        uniform mat4 _Place;
        uniform vec4 _MainTex_ST;
        void main() { gl_Position = _Place * gl_Vertex; uv = Tangent.zw * _MainTex_ST.xy + _MainTex_ST.zw; }
        #else
        uniform sampler2D _MainTex, _Glow;
        uniform float _Gain;
        uniform vec2 _Pair;
        uniform vec3 _Tint;
        void main()
        {
            gl_FragColor = vec4(texture2D(_MainTex, uv).rgb * _Tint + texture2D(_Glow, _Pair).rgb * _Gain, 1.0);
        }
        #endif)";
    // Both come from the same text, and the draw uses the second, whose parameters and channels
    // must be filled although the first was built before it.
    const Program first(kText), second(kText);
    EXPECT_THAT(m_Properties.errors, testing::IsEmpty());
    m_Properties.matrices["_Place"].SetTranslate({1, 0, 0});
    m_Properties.vectors = {{"_Gain", {0.25f, 0, 0, 0}}, {"_Pair", {0.25f, 0.75f, 0, 0}}, {"_Tint", {1, 0.5f, 1, 1}}};
    m_Properties.textures["_MainTex"] = {.texture = MakeQuartersTexture(), .scaleOffset = {1, 1, 0.5f, 0}};
    m_Properties.textures["_Glow"] = {MakeTexture(2, {kRed, kRed, kBlue, kRed})};

    const Vector3f corners[] = {{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {0, 1, 0}};
    // Tangent.zw is (0.25, 0.75). Moved by the offset (0.5, 0), it reads the main texture at
    // (0.75, 0.75), the yellow quarter.
    const std::vector<Vector4f> tangents(4, {0, 0, 0.25f, 0.75f});
    const uint32_t indices[] = {0, 1, 2, 3};
    VertexBufferData data{.indexData = indices, .indexSize = sizeof(uint32_t), .vertexCount = 4, .indexCount = 4};
    data.SetChannel(VertexChannel::Vertex, corners);
    data.SetChannel(VertexChannel::Tangent, tangents.data());
    const std::unique_ptr<VBO> buffer = m_Device.CreateVBO();
    buffer->UpdateVertexData(data);
    buffer->UpdateIndexData(data);

    Use(&second, &second);
    buffer->DrawVBO(second.channels, {.indexCount = 4, .isStrip = true});
    // Yellow times the tint (1, 0.5, 1) is (1, 0.5, 0). _Pair points at the one blue texel of the
    // glow, and a gain of 0.25 adds a quarter of it.
    EXPECT_THAT(GetQuarters(), AreColors({kBlack, {1, 0.5f, 0.25f}, kBlack, {1, 0.5f, 0.25f}}));
}

TEST_P(OpenGLOnly, SwitchesBetweenProgramsOfEveryKind)
{
    const Program green(kArbGreen), blue(kGlslBlue);
    EXPECT_THAT(DrawWith(nullptr, &green), IsColor(kGreen));
    EXPECT_THAT(DrawWith(&blue, &blue), IsColor(kBlue));
    EXPECT_THAT(DrawWith(nullptr, nullptr), IsColor(kRed));
    EXPECT_THAT(DrawWith(nullptr, &green), IsColor(kGreen));

    // This program writes white. If compiling left it bound while the device still took green as
    // current, the next draw would come out white.
    const Program compiledMeanwhile("!!ARBfp1.0\nMOV result.color, 1;\nEND");
    EXPECT_THAT(DrawWith(nullptr, &green), IsColor(kGreen));
    m_Window.Resize({48, 48});
    EXPECT_THAT(DrawWith(nullptr, &green), IsColor(kGreen));
    EXPECT_THAT(DrawWith(&blue, &blue), IsColor(kBlue));
}

TEST_P(OpenGLOnly, RefusesProgramsThatAreBrokenOrBeyondTheDriver)
{
    // Creation must return an object even for broken text, since the result is dereferenced at
    // once.
    const auto isSupported = [](std::string_view text) { return Program(text).program->IsSupported(); };
    testing::internal::CaptureStdout();
    EXPECT_FALSE(isSupported("!!ARBfp1.0\nNONSENSE;\nEND"));
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::AllOf(HasSubstr("ARB shader compile error: "),
                                                                       HasSubstr(" for !!ARBfp1.0\nNONSENSE;\nEND\n")));
    EXPECT_FALSE(isSupported("!!ATIfs1.0\nStartOutputPass; MOV r0, color0; EndPass;"));
    // The same program runs in another test without the 3.0- mark, so it is the mark against the
    // lowered shader level that refuses it here.
    GetGraphicsCaps().shaderLevel = kShaderLevelFragmentPrograms2;
    EXPECT_FALSE(isSupported("3.0-" + std::string(kArbGreen)));
    // None of the refusals so far reaches ReportError, so the first GLSL error below is entry 0.
    EXPECT_THAT(m_Properties.errors, testing::IsEmpty());

    EXPECT_FALSE(isSupported("!!GLSL\nvoid main() { gl_FragColor = nonsense; }"));
    ASSERT_THAT(m_Properties.errors, testing::Not(testing::IsEmpty()));
    EXPECT_THAT(m_Properties.errors[0], testing::Pair(HasSubstr("nonsense"), 3));
    // The function is declared but has no body, so the shader compiles and the failure comes at
    // linking.
    EXPECT_FALSE(isSupported("!!GLSL\nvec4 missing(); void main() { gl_FragColor = missing(); }"));

    // An attribute that the device does not recognise is reported as an error, yet the program
    // still counts as supported.
    EXPECT_TRUE(isSupported("!!GLSL\n#ifdef VERTEX\nvoid main() { gl_Position = gl_MultiTexCoord3; }\n"
                            "#else\nvoid main() {}\n#endif"));
    EXPECT_EQ(m_Properties.errors.back().first, "Unrecognized vertex attribute: gl_MultiTexCoord3");
}

TEST_P(OpenGLOnly, RefusesStagesBeyondTheDriver)
{
    const auto canRun = [&](CombineCode color, size_t count = 1) {
        const std::vector<TextureCombinerDesc> stages(count, {.color = color});
        return m_Device.CreateTextureCombiners(stages, {}) != nullptr;
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_FALSE(canRun(kTextureAlone, caps.maxTexUnits + 1));
    // Lowered before the combiners are created, so a driver that has these features is tested like
    // one that lacks them.
    caps.hasTexEnvCombine3 = caps.hasTexEnvDot3 = false;
    EXPECT_FALSE(canRun(CombineCode::Binary(CombineOperation::Dot3, {})));
    EXPECT_FALSE(canRun(CombineCode::Ternary(TernaryCombineOperation::MultiplySubtract, {}, {}, {})));
    caps.hasTexEnvCombine4 = false;
    EXPECT_FALSE(canRun(CombineCode::Ternary(TernaryCombineOperation::MultiplyAdd, {}, {}, {})));
    // Interpolation is part of the basic combine modes, so it must still run with the three flags
    // off.
    EXPECT_TRUE(canRun(CombineCode::Ternary(TernaryCombineOperation::Lerp, {}, {}, {})));
}

TEST_P(OpenGLOnly, SendsNothingTwiceUntilInvalidated)
{
    const TextureID texture = m_Properties.textures["_MainTex"].texture = MakeQuartersTexture();
    constexpr Vector3f kPositions[] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}};
    constexpr uint16_t kIndices[] = {0, 1, 2};
    const std::unique_ptr<VBO> buffer = MakePositionsBuffer(kPositions, kIndices);
    ChannelAssigns channels;
    channels.Bind(VertexChannel::Vertex, VertexTarget::Vertex);

    // Sends the same values on each call. The draw belongs to it because drawing is what sets the
    // vertex pointer.
    const auto setState = [&] {
        m_Device.SetMaterial({.shininess = 2});
        m_Device.SetLight(0, {.spotAngle = 30}, KeepCache::No);
        Use(nullptr, nullptr);
        SetStages({{{FastPropertyName("_MainTex")}, kTextureAlone, kTextureAlone, VectorRef(0, 0, 1, 1)}});
        m_Device.SetConstantColor(kRed);
        buffer->DrawVBO(channels, {0, 3, false, 1, 0, 3});
    };
    // Returns the values in the order that both expectations below follow. One component is enough
    // for a colour: red tells the blue stage colour (0) from yellow (1), and green tells the red
    // constant colour (0) from yellow (1).
    const auto readState = [] {
        std::array<GLfloat, 7> values{};
        std::array<GLfloat, 4> color{};
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &values[0]);
        glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &values[1]);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &values[2]);
        glGetFloatv(GL_TEXTURE_BINDING_2D, &values[3]);
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color.data());
        values[4] = color[0];
        glGetFloatv(GL_CURRENT_COLOR, color.data());
        values[5] = color[1];
        void* vertices = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &vertices);
        values[6] = static_cast<GLfloat>(reinterpret_cast<uintptr_t>(vertices));
        return values;
    };
    setState();

    // Changes behind the device's back survive only if it sends nothing.
    glMaterialf(GL_FRONT, GL_SHININESS, 1);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 2);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::array<GLfloat, 4> yellow{1, 1, 0, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, yellow.data());
    glColor4fv(yellow.data());
    // With a vertex buffer bound, this is an offset that the next draw uses. It stays inside the
    // buffer: three positions of 12 bytes from byte 4 end at byte 40, and the buffer holds 32
    // leading bytes and 36 of positions.
    glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const void*>(4));
    setState();
    EXPECT_THAT(readState(), testing::ElementsAre(1, 2, GL_ADD, 0, 1, 1, 4));

    // Each vertex buffer starts with unused bytes, so that no offset into it is 0.
    m_Device.InvalidateState();
    setState();
    // The device's own values are back: a shininess of 2 arrives as 128, the highest that OpenGL
    // takes, and a spot angle of 30 as a cutoff of 15, which OpenGL measures from the axis.
    EXPECT_THAT(readState(), testing::ElementsAre(128, 15, GL_REPLACE, ToUnderlying(texture), 0, 0, 32));
}

TEST_P(OpenGLOnly, DrawsAgainWhatChangedThroughOtherBuffersColoursAndMatrices)
{
    constexpr Vector3f kLeftHalf[] = {{-1, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {0, 1, 0}};
    constexpr uint16_t kIndices[] = {0, 1, 2, 2, 1, 3};
    constexpr DrawRange kTriangles{0, 6, false, 2, 0, 4};
    const std::vector<ColorRGBA32> greens(4, {0, 255, 0});
    VertexBufferData data{.indexData = kIndices, .vertexCount = 4, .indexCount = std::size(kIndices)};
    data.SetChannel(VertexChannel::Vertex, kLeftHalf);
    ChannelAssigns channels;
    channels.Bind(VertexChannel::Vertex, VertexTarget::Vertex);
    channels.Bind(VertexChannel::Color, VertexTarget::Color);
    const auto upload = [&] {
        std::unique_ptr<VBO> buffer = m_Device.CreateVBO();
        buffer->UpdateVertexData(data);
        buffer->UpdateIndexData(data);
        return buffer;
    };
    const std::unique_ptr<VBO> plain = upload();
    data.SetChannel(VertexChannel::Color, greens.data());
    const std::unique_ptr<VBO> colored = upload();
    SetStages({}, false);

    // A draw from a colour array leaves the current colour undefined, so the same constant colour is sent again.
    m_Device.SetConstantColor(kRed);
    plain->DrawVBO(channels, kTriangles);
    colored->DrawVBO(channels, kTriangles);
    m_Device.SetConstantColor(kRed);
    // Paints over the coloured draw, so red on the left shows that the constant colour reached
    // OpenGL after it.
    plain->DrawVBO(channels, kTriangles);
    EXPECT_THAT(GetQuarters(), AreColors({kRed, kBlack, kRed, kBlack}));

    // A buffer that takes the name of a deleted one is pointed at anew, and a matrix set before a draw is drawn with.
    Clear();
    data.SetChannel(VertexChannel::Color, nullptr);
    std::unique_ptr<VBO> replaced = upload();
    m_Device.SetConstantColor(kGreen);
    replaced->DrawVBO(channels, kTriangles);
    // Deleting the buffer before the next upload frees its name for reuse. The new buffer has the
    // same layout, so name and offsets alone cannot tell it from the old one.
    replaced.reset();
    const std::unique_ptr<VBO> replacement = upload();
    m_Device.SetConstantColor(kRed);
    m_Device.SetWorldMatrix(Matrix4x4f().SetTranslate({1, 0, 0}));
    replacement->DrawVBO(channels, kTriangles);
    m_Device.LoadIdentityWorld();
    EXPECT_THAT(GetQuarters(), AreColors({kGreen, kRed, kGreen, kRed}));
}

TEST_P(OpenGLOnly, SendsTheColourAgainAfterADrawFromAGenericAttribute)
{
    constexpr Vector3f kPositions[] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}};
    constexpr uint16_t kIndices[] = {0, 1, 2};
    const std::vector<ColorRGBA32> greens(3, {0, 255, 0});
    VertexBufferData data{.indexData = kIndices, .vertexCount = 3, .indexCount = 3};
    data.SetChannel(VertexChannel::Vertex, kPositions);
    data.SetChannel(VertexChannel::Color, greens.data());
    const std::unique_ptr<VBO> buffer = m_Device.CreateVBO();
    buffer->UpdateVertexData(data);
    buffer->UpdateIndexData(data);
    ChannelAssigns channels;
    channels.Bind(VertexChannel::Vertex, VertexTarget::Vertex);
    // Generic attribute 3 is the one that ARB vertex programs allow to overlap the primary colour.
    channels.Bind(VertexChannel::Color, AttributeTarget(3));
    SetStages({}, false);

    // Where a driver aliases that attribute to the colour array, the draw leaves the current colour undefined, as the
    // colour set here behind the device's back stands for.
    m_Device.SetConstantColor(kRed);
    buffer->DrawVBO(channels, {0, 3, false, 1, 0, 3});
    const std::array<GLfloat, 4> yellow{1, 1, 0, 1};
    glColor4fv(yellow.data());
    // If the device still took red as current, this call would send nothing and yellow would be
    // read back.
    m_Device.SetConstantColor(kRed);
    std::array<GLfloat, 4> color{};
    glGetFloatv(GL_CURRENT_COLOR, color.data());
    EXPECT_THAT(color, testing::ElementsAre(1, 0, 0, 1));
}

TEST_P(OpenGLOnly, PlacesLightsThroughTheWorldMatrixSetBeforeThem)
{
    const auto sendPointLight = [&](const Matrix4x4f& world) {
        m_Device.SetWorldMatrix(world);
        m_Device.SetLight(0, {.position = {1, 2, 3, 1}, .color = kWhite}, KeepCache::No);
        std::array<GLfloat, 4> position{};
        // OpenGL transforms a light's position by the matrix in force when it is sent, and returns
        // the transformed one. The result therefore shows which world matrix was used.
        glGetLightfv(GL_LIGHT0, GL_POSITION, position.data());
        return position;
    };
    // The w of 1 makes translation count: (1, 2, 3) moved by (10, 20, 30) is (11, 22, 33). The
    // second call would return the same again if the light were sent before its new matrix.
    EXPECT_THAT(sendPointLight(Matrix4x4f().SetTranslate({10, 20, 30})), testing::ElementsAre(11, 22, 33, 1));
    EXPECT_THAT(sendPointLight(Matrix4x4f::kIdentity), testing::ElementsAre(1, 2, 3, 1));
    m_Device.LoadIdentityWorld();
}

TEST_P(OpenGLOnly, KeepsMeshesInBuffersThatTurnDynamicWhenWrittenAgain)
{
    constexpr float kPositions[4 * 3] = {};
    constexpr float kNormals[4 * 3] = {};
    constexpr float kUVs[4 * 2] = {};
    constexpr uint16_t kIndices[] = {0, 1, 2, 2, 1, 3};
    VertexBufferData data{.indexData = kIndices, .vertexCount = 4, .indexCount = std::size(kIndices)};
    data.SetChannel(VertexChannel::Vertex, kPositions);
    data.SetChannel(VertexChannel::Normal, kNormals);
    data.SetChannel(VertexChannel::TexCoord0, kUVs);
    // Asks about whichever buffer is bound to GL_ARRAY_BUFFER, so it relies on UpdateVertexData
    // leaving its buffer bound.
    const auto boundUsage = [] {
        GLint usage = 0;
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_USAGE, &usage);
        return usage;
    };

    for (const StreamMode mode : {StreamMode::Static, StreamMode::Dynamic}) {
        const std::unique_ptr<VBO> buffer = m_Device.CreateVBO();
        buffer->SetStreamMode(mode);
        buffer->UpdateVertexData(data);
        EXPECT_EQ(boundUsage(), mode == StreamMode::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        buffer->UpdateVertexData(data);
        EXPECT_EQ(boundUsage(), GL_DYNAMIC_DRAW);
        buffer->UpdateIndexData(data);
        // Each buffer starts with unused bytes, so that no offset into it is 0.
        EXPECT_EQ(buffer->GetRuntimeMemorySize(), (32 + 4 * (12 + 12 + 8)) + (8 + 6 * 2));
    }
}

TEST_P(OpenGLOnly, AddressesRectangleTexturesInTexels)
{
    const TextureID texture = NewTextureID();
    // Two rows of three RGB texels, the lower row first, 9 bytes each with no padding. Rows read
    // at OpenGL's default alignment of 4 would put the second at byte 12.
    const std::vector<uint8_t> rows = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 0};
    m_Device.UploadTextureRect({texture, rows, 3, 2, TextureFormat::RGB24});
    // OpenGL refuses GL_REPEAT for rectangle textures, and the fixture fails on a refused call, so
    // the device has to send another wrap mode here.
    m_Device.SetTextureParams(texture, TextureDimension::Rect, {TextureFilterMode::Point, TextureWrapMode::Repeat});
    // Coordinates run from 0 to 2, so the middles of the quarters lie at 0.5 and 1.5 and read
    // texels 0 and 1. The third, black column stays outside the view.
    DrawTexture({texture, TextureDimension::Rect}, {0, 0, 1}, 2);
    EXPECT_THAT(GetQuarters(), AreColors({kRed, kGreen, kBlue, kYellow}));
}

TEST_P(OpenGLOnly, ReportsARenderTextureThatTheDriverRefuses)
{
    const TextureID texture = NewTextureID();
    testing::internal::CaptureStdout();
    // The description gives no size, which leaves the framebuffer's attachment incomplete.
    EXPECT_EQ(m_Device.CreateRenderTexture({.texture = texture, .isPowerOfTwo = true}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed creating FBO [INCOMPLETE_ATTACHMENT]!\n");
    // A failed creation must leave neither a texture under this id nor its framebuffer bound, or
    // the quad below would not reach the window.
    EXPECT_FALSE(m_Device.IsTexture(texture));
    DrawQuad(kGreen);
    EXPECT_THAT(GetCenter(), IsColor(kGreen));
}

TEST_P(OpenGLOnly, MovesToAMultisampledWindow)
{
    const int32_t samples = ChooseWindowSampleCount({64, 64}, 4);
    ASSERT_EQ(samples, 4);
    const std::unique_ptr<DesktopWindow> window = DesktopWindow::Create({"Smooth", samples});
    window->PlaceWindowed({64, 64});
    EXPECT_EQ(CreateWindowGraphicsContext(*window, false), samples);

    Clear();
    m_Device.SetViewport({0, 0, 64, 64});
    // The quad covers the middle of the pixel, but not all of its samples.
    m_Device.SetWorldMatrix(Matrix4x4f().SetTranslate({1 + 0.45f / 32, 0, 0}));
    DrawQuad();
    // The quad's left edge lies at 0.45 / 32 in the view, which is 32.45 in pixels. The middle of
    // pixel 32 is at 32.5, so a single sample there would give full white, while several samples
    // give a mixture. Pixel 33 is covered whole.
    EXPECT_LT(m_Window.Capture().At(32, 32).r, 0.8f);
    EXPECT_THAT(m_Window.Capture().At(33, 32), IsColor(kWhite));
    // The window is destroyed at the end of this scope, so the device moves back to the master
    // context first.
    RevertToMasterGraphicsContext();
}

} // namespace
} // namespace Vorna
