#pragma once

#include "Platform/Direct3D9/OverOpenGL/TranslatedShader.h"

namespace Vorna::D3D9 {

/// What draws for one key: a vertex and a pixel path, each translated or fixed-function, linked together.
class GLProgram {
public:
    /// The key must be the state's. A failure is printed, and leaves a program that is not usable.
    GLProgram(const ProgramKey& key, const DeviceState& state);

    bool IsUsable() const { return m_Name != 0; }
    /// True once a shader that it was made from is gone.
    bool IsOrphaned() const;

    void Bind() const { glUseProgram(m_Name); }
    /// The program must be bound.
    void UploadUniforms(const DeviceState& state);

private:
    struct Run {
        uint32_t firstRegister;
        uint32_t count;
        GLint location;
    };

    void Link(const DeviceState& state);
    void FindUniforms(const DeviceState& state);
    std::vector<Run> Locate(const std::vector<TranslatedShader::RegisterRun>& runs, const char* array) const;

    template <class Registers> void UploadRegisters(const std::vector<Run>& runs, const Registers& registers) const;
    void UploadSurroundings(const DeviceState& state) const;
    void UploadTransforms(const DeviceState& state) const;
    void UploadLighting(const DeviceState& state) const;

    ProgramKey m_Key;
    ProgramName m_Name;
    std::vector<std::weak_ptr<TranslatedShader>> m_Shaders;
    Tick m_UploadedAt = 0;

    std::vector<Run> m_VertexFloats, m_VertexInts, m_PixelFloats;
    struct {
        GLint halfPixel, fogColor, fogParameters, fogDepth, textureFactor;
        GLint worldView, worldViewProjection, worldViewInverse, textureTransforms;
        GLint material, specularPower, globalAmbient, lights;
    } m_Uniforms{};
};

} // namespace Vorna::D3D9
