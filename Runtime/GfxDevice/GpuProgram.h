#pragma once

#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/GfxDevice/PropertyRef.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace Vorna {

class ChannelAssigns;

// In all three, `index` is a constant register, or for GLSL the location of the uniform.

struct VectorParameter {
    /// Whether its value is the tiling and offset of a texture, known only once that texture is bound.
    bool IsTextureBound() const { return value.property.IsValid() && textureName.IsValid(); }

    int32_t index = 0;
    ShadeLang::VectorRef value;
    int32_t dimension = 4;
    FastPropertyName textureName;
};

struct MatrixParameter {
    int32_t index = 0;
    FastPropertyName name;
};

struct TextureParameter {
    FastPropertyName name;
    int32_t index = 0; ///< Only GLSL reads it: textures go to the units in the order of their list.
};

/// What one user of a program feeds it.
struct GpuProgramParameters {
    /// A four-component vector called "<texture>_ST" is bound to that texture.
    void AddVectorParam(int32_t index, int32_t dimension, std::string_view name, const ShadeLang::VectorRef& value);
    void AddMatrixParam(int32_t index, FastPropertyName name) { matrices.push_back({index, name}); }
    void AddTextureParam(std::string_view name, int32_t index) { textures.push_back({FastPropertyName(name), index}); }

    std::vector<VectorParameter> vectors;
    std::vector<MatrixParameter> matrices;
    std::vector<TextureParameter> textures;
};

/// A vertex or fragment program, shared by all passes with the same text. Main thread only; release it while its
/// device lives.
class GpuProgram {
public:
    virtual ~GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    GpuProgramType GetType() const { return m_Type; }
    GpuProgramKind GetKind() const { return GetProgramKind(m_Type); }
    /// False when it did not compile or the hardware cannot run it. Such a program is never bound.
    bool IsSupported() const;

    /// Sends the values for the next draws. The program is bound first, by GfxDevice::SetGpuPrograms.
    virtual void ApplyGpuProgram(const GpuProgramParameters& parameters) const = 0;

    /// Adds the uniforms and vertex attributes that the program itself declares, as only GLSL does.
    virtual void DescribeInputs(GpuProgramParameters&, ChannelAssigns&) const {}

protected:
    explicit GpuProgram(GpuProgramType type) : m_Type(type) {}

    void MarkFailed() { m_Failed = true; }
    /// Leaves a texture-bound parameter for the device to send before each draw.
    void QueueTextureBoundParameter(const VectorParameter& parameter) const;
    /// Binds the textures to the units from 0 up, and tells the device how many they are.
    static void BindTextures(std::span<const TextureParameter> textures);

private:
    GpuProgramType m_Type;
    bool m_Failed = false;
};

/// The program of this text, compiled unless somebody holds it already. A GLSL program adds its inputs to
/// `parameters` and `channels`. Null when the text is for another renderer, or is no program; the latter is
/// reported, once for each text.
std::shared_ptr<GpuProgram> CreateGpuProgram(std::string_view text, GpuProgramParameters& parameters,
                                             ChannelAssigns& channels);

/// Forgets which texts gave no program, since another device may take them.
void ForgetRefusedGpuPrograms();

} // namespace Vorna
