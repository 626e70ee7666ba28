/*
 * Puts a Direct3D 9 face on the OpenGL-backed library and lets a test steer and observe it through
 * the exported gTestAdapter. Direct3DCreate9 returns a TestDirect3D, whose MakeDevice supplies a
 * TestDevice. Both consult gTestAdapter at the time of a call, so a setting changed between two
 * calls affects the second one. They write their observations back to the same object, and its
 * counters run on across devices because nothing here resets them.
 */
#include "Tests/Runtime/GfxDevice/d3d/TestAdapter/TestAdapter.h"

#include "Platform/Direct3D9/OverOpenGL/GLDevice.h"
#include "Platform/Direct3D9/OverOpenGL/GLDirect3D.h"

using namespace Vorna;
using namespace Vorna::D3D9;

extern "C" {
// The exported name has to stay equal to TestAdapter::kSymbol, by which it can be looked up at run
// time.
[[gnu::visibility("default")]] TestAdapter gTestAdapter;
}

namespace {

class TestDevice final : public GLDevice {
public:
    using GLDevice::GLDevice;

    Result TestCooperativeLevel() override { return gTestAdapter.cooperativeLevel; }
    Result Present() override
    {
        // The counter keeps a trace of the mistake even when the caller ignores the returned
        // InvalidCall.
        if (IsInScene()) {
            ++gTestAdapter.presentsInScene;
            return Result::InvalidCall;
        }
        // Whichever failing level is set, the caller sees DeviceLost here and has to ask
        // TestCooperativeLevel whether a reset is possible yet.
        return Failed(TestCooperativeLevel()) ? Result::DeviceLost : GLDevice::Present();
    }

    Result Reset(const PresentParameters& parameters) override
    {
        if (TestCooperativeLevel() == Result::DeviceLost)
            return Result::DeviceLost;
        const Result result = GLDevice::Reset(parameters);
        // An expired pointer means that the last owner has let go of the resource. One survivor
        // fails the reset before cooperativeLevel changes, so the caller can release it and try
        // again.
        if (!std::ranges::all_of(m_DefaultPool, &std::weak_ptr<Resource>::expired))
            return Result::InvalidCall;
        gTestAdapter.cooperativeLevel = Result::Ok;
        gTestAdapter.parameters = parameters;
        return result;
    }

    Outcome<Ref<Texture>> CreateTexture(const TextureDescription& description) override
    {
        // Refused here as well as in CheckDeviceFormat, so code that creates a texture without
        // asking first fails too.
        if (gTestAdapter.missingFormats.contains(description.format))
            return Result::InvalidCall;
        gTestAdapter.lastTexture = description;
        return Watch(GLDevice::CreateTexture(description), description.pool);
    }

    Outcome<Ref<Buffer>> CreateVertexBuffer(size_t size, Usage usage, Pool pool) override
    {
        return Watch(GLDevice::CreateVertexBuffer(size, usage, pool), pool);
    }

    Outcome<Ref<Buffer>> CreateIndexBuffer(size_t size, Usage usage, Pool pool) override
    {
        return Watch(GLDevice::CreateIndexBuffer(size, usage, pool), pool);
    }

    // Recorded but not passed on to GLDevice.
    void SetSoftwareVertexProcessing(bool software) override { gTestAdapter.softwareVertexProcessing = software; }

    void SetVertexShaderConstantF(uint32_t firstRegister, std::span<const Vector4f> values) override
    {
        const std::span<Vector4f> seen(gTestAdapter.vertexConstants);
        // Clips the copy to the 256 recorded registers: 10 values from register 250 on leave room
        // for 6. The check also keeps the unsigned subtraction from wrapping when firstRegister is
        // beyond the end. GLDevice still receives the whole span.
        if (firstRegister < seen.size())
            std::ranges::copy(values.first(std::min(values.size(), seen.size() - firstRegister)),
                              seen.begin() + firstRegister);
        GLDevice::SetVertexShaderConstantF(firstRegister, values);
    }

    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) override
    {
        return CountLinks(GLDevice::DrawPrimitive(type, startVertex, primitiveCount));
    }

    Result DrawIndexedPrimitive(const IndexedDraw& draw) override
    {
        return CountLinks(GLDevice::DrawIndexedPrimitive(draw));
    }

    Result DrawUserPrimitive(PrimitiveType type, uint32_t primitiveCount, std::span<const std::byte> vertices,
                             uint32_t stride, std::span<const uint16_t> indices) override
    {
        gTestAdapter.userPrimitiveCounts.push_back(primitiveCount);
        return CountLinks(GLDevice::DrawUserPrimitive(type, primitiveCount, vertices, stride, indices));
    }

private:
    // The draw is evaluated as the argument, before this body runs, so a program linked by that
    // very draw is already in the count.
    Result CountLinks(Result drawn)
    {
        gTestAdapter.linkedPrograms = CountLinkedPrograms();
        return drawn;
    }

    // Notes a default-pool resource for the check in Reset and passes the outcome through
    // unchanged.
    template <class Made> Made Watch(Made made, Pool pool)
    {
        if (pool == Pool::Default)
            m_DefaultPool.push_back(made.value);
        return made;
    }

    // Weak, because an owning pointer would itself keep each resource alive and make every later
    // reset fail. Expired entries may stay, as Reset accepts them.
    std::vector<std::weak_ptr<Resource>> m_DefaultPool;
};

class TestDirect3D final : public GLDirect3D {
public:
    using GLDirect3D::GLDirect3D;

    Outcome<AdapterIdentifier> GetAdapterIdentifier(uint32_t) override
    {
        return AdapterIdentifier{"test", "Test card", gTestAdapter.driverVersion, gTestAdapter.vendorId};
    }

    Outcome<Caps> GetDeviceCaps(uint32_t adapter, DeviceType type) override
    {
        Outcome<Caps> caps = GLDirect3D::GetDeviceCaps(adapter, type);
        // An empty std::function throws when called, so a test that sets no changeCaps gets the
        // caps of GLDirect3D as they are.
        if (gTestAdapter.changeCaps)
            gTestAdapter.changeCaps(caps.value);
        return caps;
    }

    bool CheckDeviceFormat(uint32_t adapter, DeviceType type, Format displayFormat, Usage usage, ResourceType resource,
                           Format format) override
    {
        return !gTestAdapter.missingFormats.contains(format) &&
               GLDirect3D::CheckDeviceFormat(adapter, type, displayFormat, usage, resource, format);
    }

    Outcome<std::unique_ptr<Device>> CreateDevice(uint32_t adapter, DeviceType type, CreateFlags flags,
                                                  const PresentParameters& parameters) override
    {
        gTestAdapter.createFlags = flags;
        return GLDirect3D::CreateDevice(adapter, type, flags, parameters);
    }

    AssembledShader AssembleShader(std::string_view text) override
    {
        ++gTestAdapter.assemblies;
        return GLDirect3D::AssembleShader(text);
    }

private:
    std::unique_ptr<Device> MakeDevice(Host& host) override { return std::make_unique<TestDevice>(host); }
};

} // namespace

extern "C" [[gnu::visibility("default")]] Direct3D* Direct3DCreate9(uint32_t, Host& host)
{
    // The caller gets null when the host cannot run the library. Otherwise it owns the object,
    // since nothing here keeps the pointer.
    return GLDirect3D::CanRunOn(host) ? new TestDirect3D(host) : nullptr;
}
