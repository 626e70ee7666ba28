#pragma once

#include "Platform/Direct3D9/Types.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

#include <array>
#include <bit>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// As much of Direct3D 9 as the engine calls: one vertex stream, one render target, 16-bit indices, no stencil.
// A library that the player loads at run time provides it. Main thread only, though any thread may fill locked memory.

namespace Vorna::D3D9 {

/// Resources are shared: the device holds on to what is bound to it.
template <class Resource> using Ref = std::shared_ptr<Resource>;

/// A value, or why there is none.
template <class Value> struct [[nodiscard]] Outcome {
    Outcome(Value made) : value(std::move(made)) {}
    Outcome(Result failure) : result(failure) {}

    explicit operator bool() const { return !Failed(result); }

    Result result = Result::Ok;
    Value value{};
};

/// The value of a state: a number, a flag, a float or one of the enumerations.
struct StateValue {
    template <class Value> constexpr StateValue(Value value) : bits(static_cast<uint32_t>(value)) {}
    constexpr StateValue(float value) : bits(std::bit_cast<uint32_t>(value)) {}
    StateValue(double) = delete;

    uint32_t bits;
};

class Resource {
public:
    virtual ~Resource() = default;
};

class Surface : public Resource {
public:
    virtual SurfaceDescription GetDescription() const = 0;
    /// Only for a surface in system memory. There is nothing to unlock: the memory lasts as long as the surface.
    virtual Outcome<LockedImage> LockForReading(const Rect& rect) = 0;
};

/// Flat, cube or volume. The face is 0 except in a cube, whose order is +x, -x, +y, -y, +z, -z.
class Texture : public Resource {
public:
    /// Zeroed memory whose content replaces the level, or the rectangle of it, at `Unlock`. One lock at a time.
    virtual Outcome<LockedImage> Lock(uint32_t face, uint32_t level, std::optional<Rect> rect) = 0;
    virtual void Unlock() = 0;
    /// The top level of a render-target or depth texture.
    virtual Outcome<Ref<Surface>> GetSurface(uint32_t face) = 0;
};

/// Of vertices or of indices.
class Buffer : public Resource {
public:
    /// A size of 0 locks all that follows the offset.
    virtual Outcome<std::byte*> Lock(size_t offset, size_t size, LockMode mode) = 0;
    virtual void Unlock() = 0;
};

class VertexDeclaration : public Resource {};
class VertexShader : public Resource {};
class PixelShader : public Resource {};

class EventQuery : public Resource {
public:
    virtual Result Issue() = 0;
    /// Whether all that came before `Issue` has been drawn. Flushes, and does not wait.
    virtual bool Poll() = 0;
};

struct IndexedDraw {
    PrimitiveType type = PrimitiveType::TriangleList;
    int32_t baseVertex = 0;
    uint32_t minIndex = 0;
    uint32_t vertexCount = 0;
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
    uint32_t indexSize = sizeof(uint16_t); ///< 2 or 4 bytes.
};

/// Clip space has depths from 0 to w, and the centres of pixels lie on whole coordinates. A matrix is applied to
/// column vectors, as everywhere in the engine.
class Device {
public:
    virtual ~Device() = default;

    /// `DeviceLost` while nothing can be done, `DeviceNotReset` once a reset will help.
    virtual Result TestCooperativeLevel() = 0;
    /// Makes the back buffer anew and gives every state its first value.
    virtual Result Reset(const PresentParameters& parameters) = 0;
    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    virtual Result Present() = 0;

    virtual Outcome<Ref<Texture>> CreateTexture(const TextureDescription& description) = 0;
    virtual Outcome<Ref<Surface>> CreateRenderTarget(const SurfaceDescription& description) = 0;
    virtual Outcome<Ref<Surface>> CreateDepthStencilSurface(const SurfaceDescription& description) = 0;
    virtual Outcome<Ref<Surface>> CreateSystemMemorySurface(const SurfaceDescription& description) = 0;
    virtual Outcome<Ref<Buffer>> CreateVertexBuffer(size_t size, Usage usage, Pool pool) = 0;
    virtual Outcome<Ref<Buffer>> CreateIndexBuffer(size_t size, Usage usage, Pool pool) = 0;
    virtual Outcome<Ref<VertexDeclaration>> CreateVertexDeclaration(std::span<const VertexElement> elements) = 0;
    virtual Outcome<Ref<VertexShader>> CreateVertexShader(std::span<const std::byte> byteCode) = 0;
    virtual Outcome<Ref<PixelShader>> CreatePixelShader(std::span<const std::byte> byteCode) = 0;
    virtual Outcome<Ref<EventQuery>> CreateEventQuery() = 0;

    /// Also makes the viewport and the scissor rectangle cover the target.
    virtual Result SetRenderTarget(const Ref<Surface>& target) = 0;
    virtual Outcome<Ref<Surface>> GetRenderTarget() = 0;
    /// Null for none.
    virtual Result SetDepthStencilSurface(const Ref<Surface>& surface) = 0;
    virtual Outcome<Ref<Surface>> GetDepthStencilSurface() = 0;
    /// Scales without filtering, and resolves samples. No rectangle means the whole surface.
    virtual Result StretchRect(Surface& source, std::optional<Rect> sourceRect, Surface& destination,
                               std::optional<Rect> destinationRect) = 0;
    /// Copies a target without samples to a surface in system memory of the same size and format.
    virtual Result GetRenderTargetData(Surface& target, Surface& destination) = 0;

    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual void SetScissorRect(const Rect& rect) = 0;
    virtual void SetRenderState(RenderState state, StateValue value) = 0;
    virtual void SetTexture(uint32_t sampler, const Ref<Texture>& texture) = 0;
    virtual void SetSamplerState(uint32_t sampler, SamplerState state, StateValue value) = 0;
    virtual void SetTextureStageState(uint32_t stage, StageState state, StateValue value) = 0;
    virtual void SetTransform(TransformState state, const Matrix4x4f& matrix) = 0;
    virtual void SetMaterial(const Material& material) = 0;
    virtual void SetLight(uint32_t index, const Light& light) = 0;
    virtual void LightEnable(uint32_t index, bool enable) = 0;
    virtual void SetSoftwareVertexProcessing(bool software) = 0;

    /// Null for the fixed-function path.
    virtual void SetVertexShader(const Ref<VertexShader>& shader) = 0;
    virtual void SetPixelShader(const Ref<PixelShader>& shader) = 0;
    /// Registers beyond the last are ignored.
    virtual void SetVertexShaderConstantF(uint32_t firstRegister, std::span<const Vector4f> values) = 0;
    virtual void SetVertexShaderConstantI(uint32_t firstRegister, std::span<const std::array<int32_t, 4>> values) = 0;
    virtual void SetPixelShaderConstantF(uint32_t firstRegister, std::span<const Vector4f> values) = 0;

    virtual void SetVertexDeclaration(const Ref<VertexDeclaration>& declaration) = 0;
    virtual void SetStreamSource(const Ref<Buffer>& vertices, uint32_t stride) = 0;
    virtual void SetIndices(const Ref<Buffer>& indices) = 0;

    /// Within the viewport and the scissor rectangle, whatever the write masks.
    virtual Result Clear(ClearFlags flags, PackedColor color, float depth) = 0;
    virtual Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual Result DrawIndexedPrimitive(const IndexedDraw& draw) = 0;
    /// From the caller's memory, in the order of the vertices when there are no indices. Unbinds stream and indices.
    virtual Result DrawUserPrimitive(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                                     uint32_t stride, std::span<const uint16_t> indices) = 0;
};

struct AssembledShader {
    Result result = Result::Ok;
    std::vector<std::byte> byteCode;
    std::string errors;
};

/// The machine's adapters, and what they can do. Outlives its devices.
class Direct3D {
public:
    virtual ~Direct3D() = default;

    virtual uint32_t GetAdapterCount() = 0;
    virtual Outcome<AdapterIdentifier> GetAdapterIdentifier(uint32_t adapter) = 0;
    virtual Outcome<DisplayMode> GetAdapterDisplayMode(uint32_t adapter) = 0;
    virtual std::vector<DisplayMode> EnumAdapterModes(uint32_t adapter, Format format) = 0;
    virtual Outcome<Caps> GetDeviceCaps(uint32_t adapter, DeviceType type) = 0;

    virtual bool CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat, Format backBufferFormat,
                                 bool windowed) = 0;
    virtual bool CheckDeviceFormat(uint32_t adapter, DeviceType type, Format displayFormat, Usage usage,
                                   ResourceType resource, Format format) = 0;
    virtual bool CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format displayFormat, Format targetFormat,
                                        Format depthFormat) = 0;
    virtual bool CheckDeviceMultiSampleType(uint32_t adapter, DeviceType type, Format format, bool windowed,
                                            uint32_t multiSampleType) = 0;

    virtual Outcome<std::unique_ptr<Device>> CreateDevice(uint32_t adapter, DeviceType type, CreateFlags flags,
                                                          const PresentParameters& parameters) = 0;

    /// For the versions vs_1_1 to vs_3_0 and ps_1_1 to ps_3_0.
    virtual AssembledShader AssembleShader(std::string_view text) = 0;
};

/// What the library needs of the player, which alone talks to the desktop.
class Host {
public:
    virtual ~Host() = default;

    virtual DisplayMode GetDisplayMode() = 0;
    virtual std::vector<DisplayMode> ListDisplayModes() = 0;
    /// Makes one and the same OpenGL context current: on this window or, given null, on a hidden one.
    virtual bool MakeContextCurrent(DesktopWindow* window, bool syncToVerticalBlank) = 0;
    virtual void SwapBuffers() = 0;
};

/// The file that the player looks for beside its executable, and its one entry point.
inline constexpr char kLibraryName[] = "d3d9.so";
inline constexpr char kCreateFunctionName[] = "Direct3DCreate9";
inline constexpr uint32_t kSdkVersion = 32;

/// The caller owns the result, which is null for another version or a machine that cannot draw. The host outlives it.
using CreateFunction = Direct3D*(uint32_t sdkVersion, Host& host);

} // namespace Vorna::D3D9
