/*
 * Builds a GLSL program from one text and feeds it when it is applied. The constructor compiles
 * and links through Build, then asks the linked program which attributes and uniforms it really
 * uses and sorts them into vertex channels and parameter lists. DescribeInputs adds these to the
 * lists of the caller, and ApplyGpuProgram sends the current values of the parameters it is given.
 * A failed build marks the program as failed and leaves the lists empty.
 */
#include "Runtime/GfxDevice/opengl/GlslGpuProgram.h"

#include "Runtime/GfxDevice/ShaderContext.h"
#include "Runtime/GfxDevice/opengl/GlslInfoLog.h"

#include <algorithm>

namespace Vorna {

namespace {

// OpenGL feeds the uniforms with this prefix itself, and they have no location to send to, so the
// constructor passes over them.
constexpr std::string_view kBuiltinPrefix = "gl_";

struct AttributeBinding {
    std::string_view name;
    VertexChannel channel;
    VertexTarget target;
};

/// Meshes have nothing to feed the other built-in attributes with.
constexpr AttributeBinding kBuiltinAttributes[] = {
    {"gl_Vertex", VertexChannel::Vertex, VertexTarget::Vertex},
    {"gl_Color", VertexChannel::Color, VertexTarget::Color},
    {"gl_Normal", VertexChannel::Normal, VertexTarget::Normal},
    {"gl_MultiTexCoord0", VertexChannel::TexCoord0, TexCoordTarget(0)},
    {"gl_MultiTexCoord1", VertexChannel::TexCoord1, TexCoordTarget(1)},
};

struct ActiveVariable {
    std::string name;
    GLenum type;
};

GLint GetObjectParameter(GLhandleARB object, GLenum name)
{
    // Starts at 0, so a query that fails reads as GL_FALSE or as a count of none.
    GLint value = 0;
    glGetObjectParameterivARB(object, name, &value);
    return value;
}

/// Reports the errors of compiling or linking, and says whether there were none.
bool CheckStep(GLhandleARB object, GLenum status)
{
    char log[4096] = "";
    glGetInfoLogARB(object, sizeof(log), nullptr, log);
    // The log is read after success too, as it may hold warnings. The parser is told whether the
    // step failed, and the result of CheckStep rests on the errors it returns.
    const std::vector<GlslError> errors = ParseGlslInfoLog(log, GetObjectParameter(object, status) == GL_FALSE);
    for (const GlslError& error : errors)
        GetShaderContext().ReportError(error.message, error.line);
    return errors.empty();
}

// Attributes and uniforms are listed by functions of the same signature, so one type of pointer
// serves for both.
std::vector<ActiveVariable> ListActiveVariables(GLhandleARB program, GLenum count,
                                                PFNGLGETACTIVEUNIFORMARBPROC describe)
{
    std::vector<ActiveVariable> variables(GetObjectParameter(program, count));
    for (GLuint index = 0; ActiveVariable & variable : variables) {
        char name[1024] = "";
        GLint arraySize = 0;
        describe(program, index++, sizeof(name), nullptr, &arraySize, &variable.type, name);
        variable.name = name;
    }
    return variables;
}

void SendUniform(const VectorParameter& uniform)
{
    // The value is fetched at the time of sending, so a change since the program was built is
    // picked up.
    const Vector4f value = uniform.value.Get();
    // The call must match the size declared in the shader, or OpenGL raises an error and leaves
    // the uniform as it was. A vec3 takes x, y and z, and w is ignored.
    switch (uniform.dimension) {
    case 1: glUniform1fvARB(uniform.index, 1, value.GetPtr()); break;
    case 2: glUniform2fvARB(uniform.index, 1, value.GetPtr()); break;
    case 3: glUniform3fvARB(uniform.index, 1, value.GetPtr()); break;
    default: glUniform4fvARB(uniform.index, 1, value.GetPtr()); break;
    }
}

template <class Element> void Append(std::vector<Element>& list, const std::vector<Element>& more)
{
    list.insert(list.end(), more.begin(), more.end());
}

} // namespace

GlslGpuProgram::GlslGpuProgram(std::string_view text) : GpuProgramGL(GpuProgramType::Glsl)
{
    // Support is checked first, because Build calls functions that a device without GLSL may lack.
    if (!IsSupported() || !Build(text)) {
        MarkFailed();
        return;
    }
    // Only variables that affect the result are listed after linking. One that is declared but
    // unused gets no channel and no parameter.
    for (const auto& attribute : ListActiveVariables(m_Name, GL_OBJECT_ACTIVE_ATTRIBUTES_ARB, glGetActiveAttribARB))
        AddAttribute(attribute.name);
    for (const auto& uniform : ListActiveVariables(m_Name, GL_OBJECT_ACTIVE_UNIFORMS_ARB, glGetActiveUniformARB)) {
        if (!uniform.name.starts_with(kBuiltinPrefix))
            AddUniform(uniform.name, uniform.type);
    }
}

GlslGpuProgram::~GlslGpuProgram()
{
    // A failed build doesn't throw, so the destructor runs for it as well and frees the program
    // object.
    if (m_Name != 0)
        glDeleteObjectARB(m_Name);
}

bool GlslGpuProgram::Build(std::string_view text)
{
    m_Name = glCreateProgramObjectARB();
    // Without a vertex shader, OpenGL's fixed vertex stage feeds the fragment shader. The search
    // is for the exact text, so "#if defined(VERTEX)" doesn't count.
    const bool hasVertexShader = text.find("#ifdef VERTEX") != std::string_view::npos;
    if (hasVertexShader && !AttachShader(GL_VERTEX_SHADER_ARB, "#define VERTEX\n", text))
        return false;
    // The first stage that fails ends the build, so its errors are not followed by those of a link
    // that couldn't work.
    if (!AttachShader(GL_FRAGMENT_SHADER_ARB, "#define FRAGMENT\n", text))
        return false;
    glLinkProgramARB(m_Name);
    return CheckStep(m_Name, GL_OBJECT_LINK_STATUS_ARB);
}

bool GlslGpuProgram::AttachShader(GLenum stage, std::string_view prelude, std::string_view text)
{
    const std::string source = std::string(prelude).append(text);
    // Points into source, which must stay alive until glShaderSourceARB has copied it. The null
    // length further down means that the text ends at its zero byte.
    const char* sourceText = source.c_str();
    const GLhandleARB shader = glCreateShaderObjectARB(stage);
    glShaderSourceARB(shader, 1, &sourceText, nullptr);
    glCompileShaderARB(shader);
    // Attached before the result is known, so a shader that failed to compile is freed together
    // with the program too.
    glAttachObjectARB(m_Name, shader);
    const bool compiled = CheckStep(shader, GL_OBJECT_COMPILE_STATUS_ARB);
    // OpenGL keeps it until the program goes.
    glDeleteObjectARB(shader);
    return compiled;
}

void GlslGpuProgram::AddAttribute(const std::string& name)
{
    // Built-in attributes have fixed targets and no location to ask for: gl_MultiTexCoord1 always
    // takes the second texture coordinates. Other names are matched to a channel and bound to the
    // location the linker chose. An unknown name is reported, but doesn't mark the program as
    // failed.
    const auto builtin = std::ranges::find(kBuiltinAttributes, name, &AttributeBinding::name);
    if (builtin != std::end(kBuiltinAttributes))
        m_Attributes.Bind(builtin->channel, builtin->target);
    else if (const VertexChannel channel = ChannelAssigns::ChannelFromName(name); channel != VertexChannel::None)
        m_Attributes.Bind(channel, AttributeTarget(glGetAttribLocationARB(m_Name, name.c_str())));
    else
        GetShaderContext().ReportError("Unrecognized vertex attribute: " + name, kNoLine);
}

void GlslGpuProgram::AddUniform(const std::string& name, GLenum type)
{
    using ShadeLang::FloatRef, ShadeLang::VectorRef;
    const GLint location = glGetUniformLocationARB(m_Name, name.c_str());
    const FastPropertyName property(name);
    switch (type) {
    // A single float travels as a vector with one component in use. The number passed along is the
    // dimension by which SendUniform picks its call.
    case GL_FLOAT: m_Uniforms.AddVectorParam(location, 1, name, VectorRef(FloatRef(property), {}, {}, {})); break;
    case GL_FLOAT_VEC2_ARB: m_Uniforms.AddVectorParam(location, 2, name, VectorRef(property)); break;
    case GL_FLOAT_VEC3_ARB: m_Uniforms.AddVectorParam(location, 3, name, VectorRef(property)); break;
    case GL_FLOAT_VEC4_ARB: m_Uniforms.AddVectorParam(location, 4, name, VectorRef(property)); break;
    case GL_FLOAT_MAT4_ARB: m_Uniforms.AddMatrixParam(location, property); break;
    // All kinds of sampler are treated alike. The texture unit isn't settled here, but by the
    // place in the list when the program is applied.
    case GL_SAMPLER_2D_ARB:
    case GL_SAMPLER_2D_SHADOW_ARB:
    case GL_SAMPLER_3D_ARB:
    case GL_SAMPLER_CUBE_ARB:
    case GL_SAMPLER_2D_RECT_ARB: m_Uniforms.AddTextureParam(name, location); break;
    // Other types, such as int or mat3, get no parameter, so nothing here ever sends them a value.
    default: break;
    }
}

void GlslGpuProgram::DescribeInputs(GpuProgramParameters& parameters, ChannelAssigns& channels) const
{
    // Adds to the lists instead of replacing them, so what the caller has gathered already is
    // kept.
    Append(parameters.vectors, m_Uniforms.vectors);
    Append(parameters.matrices, m_Uniforms.matrices);
    Append(parameters.textures, m_Uniforms.textures);
    channels.MergeFrom(m_Attributes);
}

void GlslGpuProgram::ApplyGpuProgram(const GpuProgramParameters& parameters) const
{
    // Uniform calls go to the program in use, and nothing here selects it, so it must be current
    // already. Vectors that depend on a texture are not sent here but queued before BindTextures
    // runs.
    for (const VectorParameter& vector : parameters.vectors) {
        if (vector.IsTextureBound())
            QueueTextureBoundParameter(vector);
        else
            SendUniform(vector);
    }
    // GL_FALSE means no transposing: the matrices already lie column by column, as OpenGL wants
    // them.
    for (const MatrixParameter& matrix : parameters.matrices)
        glUniformMatrix4fvARB(matrix.index, 1, GL_FALSE, GetShaderContext().LookupMatrix(matrix.name).GetPtr());
    // A sampler gets its place in the list as its unit, the third texture unit 2 for example.
    // BindTextures is handed the same list, and the order must not change between the two.
    for (GLint unit = 0; const TextureParameter& texture : parameters.textures)
        glUniform1iARB(texture.index, unit++);
    BindTextures(parameters.textures);
}

} // namespace Vorna
