#pragma once

#include "Platform/Direct3D9/OverOpenGL/ProgramKey.h"

namespace Vorna::D3D9 {

/// The byte code of a vertex or pixel shader, and its translation to GLSL.
class TranslatedShader final : public VertexShader, public PixelShader {
public:
    enum class Kind { Vertex, Pixel };

    /// Registers that lie side by side both in the register file and in the uniform array.
    struct RegisterRun {
        uint32_t firstRegister;
        uint32_t count;
        uint32_t firstElement;
    };

    struct Attribute {
        std::string name;
        GLuint location;
    };

    /// Null for byte code of the other kind, or that cannot be translated.
    static Ref<TranslatedShader> Create(Kind kind, std::span<const std::byte> byteCode);

    uint32_t GetId() const { return m_Id; }
    const std::vector<RegisterRun>& GetFloatRuns() const { return m_FloatRuns; }
    const std::vector<RegisterRun>& GetIntRuns() const { return m_IntRuns; }
    const std::vector<Attribute>& GetAttributes() const { return m_Attributes; }

    /// One more than the highest texture coordinate that a pixel shader reads.
    uint8_t CountCoordinates() const { return m_CoordinateCount; }
    /// Before version 2 a pixel shader declares neither the kind of a texture nor projection.
    bool SamplesAsTheStagesSay() const { return m_MajorVersion < 2; }
    bool TakesFog() const { return m_MajorVersion < 3; }

    /// Declarations and a function `Shade`, for the stages of the key.
    std::string Translate(const ProgramKey& key) const;

private:
    std::vector<std::byte> m_ByteCode;
    uint32_t m_Id = 0;
    int m_MajorVersion = 0;
    uint8_t m_CoordinateCount = 0;
    std::vector<RegisterRun> m_FloatRuns;
    std::vector<RegisterRun> m_IntRuns;
    std::vector<Attribute> m_Attributes;
};

} // namespace Vorna::D3D9
