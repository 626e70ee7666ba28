#pragma once

#include "Platform/Direct3D9/OverOpenGL/GLTexture.h"
#include "Platform/Direct3D9/OverOpenGL/GLVertexDeclaration.h"
#include "Platform/Direct3D9/OverOpenGL/ShaderAssembler.h"

namespace Vorna::D3D9 {

class TranslatedShader;

inline constexpr uint32_t kMaxSamplers = 16;
inline constexpr uint32_t kMaxLights = 8;
inline constexpr uint32_t kIntRegisterCount = 16;

/// The values of one kind of state.
template <class State> class StateTable {
public:
    StateTable(std::initializer_list<std::pair<State, StateValue>> nonZero)
    {
        for (const auto& [state, value] : nonZero)
            Set(state, value);
    }

    /// Whether that changed it.
    bool Set(State state, StateValue value)
    {
        return std::exchange(m_Values[ToUnderlying(state)], value.bits) != value.bits;
    }

    template <class Value = uint32_t> Value Get(State state) const
    {
        if constexpr (std::is_same_v<Value, float>)
            return std::bit_cast<float>(m_Values[ToUnderlying(state)]);
        else
            return static_cast<Value>(m_Values[ToUnderlying(state)]);
    }

private:
    std::array<uint32_t, ToUnderlying(State::Count)> m_Values{};
};

/// A reading of the device's count of changes. A program uploads only what changed after its last draw.
using Tick = uint64_t;

template <class Value, size_t Count> struct RegisterFile {
    std::array<Value, Count> values{};
    std::array<Tick, Count> changedAt{};

    void Write(size_t first, std::span<const Value> written, Tick now)
    {
        for (size_t i = first; i < std::min(first + written.size(), Count); ++i) {
            if (std::exchange(values[i], written[i - first]) != written[i - first])
                changedAt[i] = now;
        }
    }
};

using FloatRegisters = RegisterFile<Vector4f, kFloatRegisterCount>;
using IntRegisters = RegisterFile<std::array<int32_t, 4>, kIntRegisterCount>;

/// All that has been set on the device; as constructed, the first values.
struct DeviceState {
    DeviceState();

    const Matrix4x4f& GetTransform(TransformState state) const { return transforms[ToUnderlying(state)]; }

    StateTable<RenderState> render;
    std::vector<StateTable<StageState>> stages;
    std::vector<StateTable<SamplerState>> samplers;
    std::array<Ref<GLTexture>, kMaxSamplers> textures;
    Viewport viewport;

    std::array<Matrix4x4f, ToUnderlying(TransformState::Count)> transforms;
    Material material;
    std::array<Light, kMaxLights> lights;
    std::array<bool, kMaxLights> enabledLights{};

    Ref<GLVertexDeclaration> declaration;
    Ref<TranslatedShader> vertexShader;
    Ref<TranslatedShader> pixelShader;
    FloatRegisters vertexFloats;
    IntRegisters vertexInts;
    FloatRegisters pixelFloats;

    Tick now = 1;
    /// Of the viewport, the projection, the fog's values and the texture factor, which programs of any kind may read.
    Tick surroundingsChangedAt = 1;
};

} // namespace Vorna::D3D9
