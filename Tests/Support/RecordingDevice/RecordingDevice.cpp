/*
 * Stands in for a graphics device by writing down what it is asked to do. State calls update
 * `state`, and each draw stores a copy of that state with its geometry, so later changes don't
 * reach draws already recorded. Buffers, dynamic chunks and immediate mode all end in RecordDraw,
 * which first settles the pending program parameters. Programs, buffers and render targets keep a
 * reference to the device and must not outlive it.
 */
#include "Tests/Support/RecordingDevice/RecordingDevice.h"

#include "Runtime/GfxDevice/ClientMemoryVBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstring>

namespace Vorna {

namespace {

// Describes a card that can do nearly everything, so code under test takes its full paths.
// `maxTexUnits` bounds the loop in SetTextureCombiners that indexes `state.units`, so it must not
// exceed kMaxTextureUnits.
GraphicsCaps GetCapableCaps()
{
    return {
        .rendererString = "Recording Device",
        .shaderLevel = kShaderLevelFragmentPrograms3,
        .videoMemoryMB = 512.0f,
        .maxLights = kMaxVertexLights,
        .maxAnisoLevel = 16,
        .maxTexImageUnits = 16,
        .maxTexCoords = 8,
        .maxTexUnits = 8,
        .maxTextureSize = 4096,
        .maxCubeMapSize = 4096,
        .maxRenderTextureSize = 4096,
        .hasAnisoFilter = true,
        .hasMipLevelBias = true,
        .hasVertexPrograms = true,
        .hasFragmentPrograms = true,
        .hasAdvancedCombining = true,
        .hasMultiSample = true,
        .hasBlendColor = true,
        .hasBlendSquare = true,
        .hasBorderColor = true,
        .hasClampToEdge = true,
        .hasS3TC = true,
        .hasProjectedTextures = true,
        .hasAutoMipMapGeneration = true,
        .hasMultiTexture = true,
        .supportsRenderTextureFormat = {true, true, true},
        .hasCubeMaps = true,
        .has3DTextures = true,
        .hasNonPowerOfTwoTextures = true,
        .hasRenderToTexture = true,
        .hasRenderToRectTexture = true,
        .hasRenderToCubemap = true,
        .hasGLSL = true,
        .hasSeparateSpecular = true,
        .rgbaDecodeBias = GraphicsCaps::kDefaultRgbaDecodeBias,
    };
}

/// Copies vertices and indices at each upload, as a buffer on a card does.
class RecordingVBO final : public VBO {
public:
    explicit RecordingVBO(RecordingDevice& device) : m_Device(device) {}

    void UpdateVertexData(const VertexBufferData& data) override
    {
        m_Device.calls.emplace_back("UploadVertices");
        m_Layout = VertexLayout(data.GetChannelMask());
        m_VertexCount = data.vertexCount;
        // The copy writes into storage that is already there, so the size has to be set first.
        m_Vertices.resize(GetVertexDataSize(data));
        CopyVertexChannelsInterleaved(data, m_Vertices);
    }

    void UpdateIndexData(const VertexBufferData& data) override
    {
        m_Device.calls.emplace_back("UploadIndices");
        const std::span<const std::byte> bytes = data.GetIndexBytes();
        m_Indices.assign(bytes.begin(), bytes.end());
        // Kept for DrawVBO, which has to cut the raw bytes into indices again.
        m_IndexSize = data.indexSize;
    }

    // Without uploaded indices nothing is drawn or recorded. The whole vertex buffer is copied
    // into the record, so a later upload cannot alter it.
    void DrawVBO(const ChannelAssigns& channels, const DrawRange& range) override
    {
        if (m_Indices.empty())
            return;
        std::vector<uint32_t> indices(range.indexCount);
        // Widens each index to 32 bits on a little-endian machine: the elements start as zero and
        // only the low `m_IndexSize` bytes are filled. With 2-byte indices and a first byte of 12,
        // index 3 comes from bytes 18 and 19. An offset past the upload makes at() throw.
        for (size_t i = 0; i < indices.size(); ++i)
            std::memcpy(&indices[i], &m_Indices.at(range.firstIndexByte + i * m_IndexSize), m_IndexSize);
        m_Device.RecordDraw({.triangleCount = range.triangleCount,
                             .vertexCount = range.vertexCount,
                             .channels = channels,
                             .range = range,
                             .layout = m_Layout,
                             .vertices = m_Vertices,
                             .indices = indices});
    }

    size_t GetRuntimeMemorySize() const override { return m_Vertices.size() + m_Indices.size(); }

private:
    // Mapping notes no call, and Unmap has nothing to copy back.
    std::optional<MappedVertexStream> Map() override { return MappedVertexStream{m_Vertices, m_Layout, m_VertexCount}; }
    void Unmap() override {}

    RecordingDevice& m_Device;
    VertexLayout m_Layout;
    int32_t m_VertexCount = 0;
    size_t m_IndexSize = 0;
    std::vector<std::byte> m_Vertices;
    std::vector<std::byte> m_Indices;
};

// Records chunks that the base class has gathered in client memory. The vertices and indices are
// copied out during Draw, so the record does not depend on that memory afterwards.
class RecordingDynamicVBO final : public ClientMemoryDynamicVBO {
public:
    explicit RecordingDynamicVBO(RecordingDevice& device) : m_Device(device) {}

private:
    void Draw(const Chunk& chunk, const ChannelAssigns& channels) override
    {
        // Other kinds of chunk are recorded with an empty index list.
        const int32_t indexCount = chunk.primitive == ChunkPrimitive::IndexedTriangles ? chunk.indexCount : 0;
        m_Device.RecordDraw({.triangleCount = chunk.GetTriangleCount(),
                             .vertexCount = chunk.vertexCount,
                             .channels = channels,
                             .layout = chunk.layout,
                             .vertices = {GetVertices(), GetVertices() + chunk.vertexCount * chunk.layout.GetStride()},
                             .indices = {GetIndices(), GetIndices() + indexCount}});
    }

    RecordingDevice& m_Device;
};

// Any kind other than Fragment lands in the vertex slot.
RecordedProgram& GetProgramSlot(RecordedState& state, GpuProgramType type)
{
    return GetProgramKind(type) == GpuProgramKind::Fragment ? state.fragmentProgram : state.vertexProgram;
}

// A program that is never compiled: its text is its identity in the record, and applying it writes
// its parameters into the slot for its type.
class RecordingProgram final : public GpuProgram {
public:
    RecordingProgram(RecordingDevice& device, GpuProgramType type, std::string_view text)
        : GpuProgram(type), m_Device(device), m_Text(text)
    {
        // Lets a test provoke a failed compile by putting this word into the program's text. The
        // object is still returned, marked as failed.
        if (m_Text.find("BROKEN") != std::string::npos)
            MarkFailed();
    }

    // The cast is unchecked, so the program must have come from this device's CompileGpuProgram.
    // Null gives the empty text that stands for the fixed function.
    static std::string GetText(const GpuProgram* program)
    {
        return program ? static_cast<const RecordingProgram*>(program)->m_Text : std::string();
    }

    void ApplyGpuProgram(const GpuProgramParameters& parameters) const override
    {
        RecordedProgram& sent = GetProgramSlot(m_Device.state, GetType());
        for (const VectorParameter& vector : parameters.vectors) {
            // A value that belongs to a texture is queued instead of written, and BeforeDrawCall
            // puts it into the slot. That way it can follow a texture transform set after the
            // program.
            if (vector.IsTextureBound())
                QueueTextureBoundParameter(vector);
            else
                sent.vectors[vector.index] = vector.value.Get();
        }
        for (const MatrixParameter& matrix : parameters.matrices)
            sent.matrices[matrix.index] = GetShaderContext().LookupMatrix(matrix.name);
        // Textures are bound only for programs that have a fragment part.
        if (HasAny(GetKind(), GpuProgramKind::Fragment))
            BindTextures(parameters.textures);
    }

    // The text is not parsed. Each Glsl program reports the same inputs, a four-component `_Color`
    // at index 0 and the vertex position, and other types report none.
    void DescribeInputs(GpuProgramParameters& parameters, ChannelAssigns& channels) const override
    {
        if (GetType() != GpuProgramType::Glsl)
            return;
        parameters.AddVectorParam(0, 4, "_Color", ShadeLang::VectorRef(FastPropertyName("_Color")));
        channels.Bind(VertexChannel::Vertex, VertexTarget::Vertex);
    }

private:
    RecordingDevice& m_Device;
    std::string m_Text;
};

// Ties an entry in the device's `textures` to the life of the target, so tests can see which
// render textures exist. Nothing is added to `uploads`, as no pixels were sent.
class RecordingTarget final : public RenderTarget {
public:
    RecordingTarget(RecordingDevice& device, const RenderTargetDescription& description)
        : RenderTarget(description, device.EstimateRenderTextureSize(description)), m_Device(device)
    {
        device.textures[description.texture] = {
            .texture = description.texture, .width = description.width, .height = description.height};
    }
    ~RecordingTarget() override { m_Device.DeleteTexture(GetDescription().texture); }

private:
    RecordingDevice& m_Device;
};

// A null handle means the screen, recorded as None.
TextureID GetTextureOf(RenderTextureHandle handle)
{
    return handle ? handle->GetDescription().texture : TextureID::None;
}

} // namespace

RecordingDevice::RecordingDevice(RendererKind renderer) : CachingGfxDevice(renderer)
{
    InvalidateState();
    // Drops whatever was noted while the starting state was set, so a test sees only the calls it
    // causes.
    calls.clear();
}

RecordingDevice::~RecordingDevice()
{
    // Released here and not left to the base class: a RecordingTarget destroyed now still finds
    // DeleteTexture and the maps it erases from.
    ReleaseResources();
}

void RecordingDevice::Clear(ClearBuffers buffers, const ColorRGBA& color, float depth)
{
    // Comes first here, as it does before draws and readbacks.
    ShowWaitingFrame();
    Note("Clear");
    clears.push_back({buffers, color, depth});
}

void RecordingDevice::SendAlphaTest(CompareFunction compare, float reference)
{
    // Only the comparison is handed to Note; the reference is stored separately. The blend factors
    // are split in the same way.
    Note("AlphaTest", state.alphaTest, compare);
    state.alphaReference = reference;
}

void RecordingDevice::SendBlendFactors(BlendFactor source, BlendFactor destination)
{
    Note("BlendFactors", state.sourceBlend, source);
    state.destinationBlend = destination;
}

void RecordingDevice::SendFogParameter(FogParameter parameter, float value)
{
    switch (parameter) {
    case FogParameter::Start: return Note("FogStart", state.fog.start, value);
    case FogParameter::End: return Note("FogEnd", state.fog.end, value);
    case FogParameter::Density: return Note("FogDensity", state.fog.density, value);
    }
}

// Texture units

std::unique_ptr<TextureCombiners> RecordingDevice::CreateTextureCombiners(std::span<const TextureCombinerDesc> stages,
                                                                          const TextureCombinerOptions& options)
{
    // Stored before the checks, so the options can be read even when the combiners are refused.
    combinerOptions = options;
    // Null tells the caller that this card cannot do it: too many stages for its units, or
    // bindings that are not usable.
    if (std::ssize(stages) > GetGraphicsCaps().maxTexUnits || !AreTextureBindingsUsable(stages))
        return nullptr;
    return std::make_unique<TextureCombiners>(stages);
}

// Stages are matched to units by the same number, not counted from `firstUnit`. With 3 stages, 8
// units and a first unit of 1, units 1 and 2 take stages 1 and 2, units 3 to 7 are disabled, and
// unit 0 stays as it was.
void RecordingDevice::SetTextureCombiners(const TextureCombiners& combiners, int32_t firstUnit)
{
    Note("TextureCombiners");
    const std::span<const TextureCombinerDesc> stages = combiners.GetStages();
    for (int32_t unit = firstUnit; unit < GetGraphicsCaps().maxTexUnits; ++unit) {
        if (unit >= std::ssize(stages)) {
            DisableTextureUnit(unit);
            continue;
        }
        GetShaderContext().ApplyTexture(unit, stages[unit].binding);
        state.units[unit].color = stages[unit].color;
        state.units[unit].alpha = stages[unit].alpha;
        state.units[unit].constantColor = stages[unit].constantColor.Get();
    }
}

void RecordingDevice::SetTexture(int32_t unit, TextureID texture, TextureDimension dimension, KeepCache keepCache)
{
    // Resets the base class's stamp for the unit unless the caller asks to keep it.
    if (keepCache == KeepCache::No)
        GetTextureUnitStamp(unit) = {};
    Note("Texture", state.units[unit].texture, texture);
    state.units[unit].dimension = dimension;
    state.selectedUnit = unit;
}

void RecordingDevice::DisableTextureUnit(int32_t unit)
{
    // The dimension marks a unit as in use, so disabling it twice is noted once.
    if (state.units[unit].dimension == TextureDimension::None)
        return;
    GetTextureUnitStamp(unit) = {};
    // The whole unit goes back to its defaults, including matrix and combiners, not just the
    // texture.
    Note("DisableTextureUnit", state.units[unit], {});
}

void RecordingDevice::SetTextureTransform(int32_t unit, const TextureTransform& transform)
{
    // Hands the scale and offset on under the texture's name, for program parameters that
    // ApplyGpuProgram queued as bound to it.
    GetPendingParameters().Update(transform.textureName, transform.scaleOffset);
    RecordedTextureUnit& recorded = state.units[unit];
    Note("TextureTransform", recorded.matrix, transform.matrix);
    recorded.texGen = transform.texGen;
    recorded.isIdentity = transform.isIdentity;
    recorded.scaleOffset = transform.scaleOffset;
}

// Textures

void RecordingDevice::RecordUpload(RecordedUpload upload, std::span<const uint8_t> pixels)
{
    Note("UploadTexture");
    upload.pixels.assign(pixels.begin(), pixels.end());
    // Only a whole upload replaces the entry in `textures`; a region appears in `uploads` alone.
    // The entry is copied before the upload is moved away.
    if (!upload.region)
        textures[upload.texture] = upload;
    uploads.push_back(std::move(upload));
}

void RecordingDevice::UploadTexture2D(const Texture2DUpload& upload)
{
    RecordUpload({.texture = upload.texture,
                  .dimension = upload.dimension,
                  .width = upload.width,
                  .height = upload.height,
                  .format = upload.format,
                  .mipCount = upload.mipCount,
                  .mode = upload.mode,
                  .skipLevels = upload.skipLevels},
                 upload.pixels);
}

void RecordingDevice::UploadTextureSubData2D(const TextureRegionUpload& upload)
{
    // Width and height stay 0 here, since the region carries the size and its presence marks the
    // upload as partial.
    RecordUpload({.texture = upload.texture,
                  .dimension = TextureDimension::Tex2D,
                  .format = upload.format,
                  .region = upload.region,
                  .mipLevel = upload.mipLevel},
                 upload.pixels);
}

void RecordingDevice::UploadTextureCube(const TextureCubeUpload& upload)
{
    // The pixels of the faces come in one span, and `bytesPerFace` tells where each begins: face 2
    // starts at twice that value.
    RecordUpload({.texture = upload.texture,
                  .dimension = TextureDimension::Cube,
                  .width = upload.size,
                  .height = upload.size,
                  .format = upload.format,
                  .mipCount = upload.mipCount,
                  .mode = upload.mode,
                  .bytesPerFace = upload.bytesPerFace},
                 upload.pixels);
}

void RecordingDevice::UploadTexture3D(const Texture3DUpload& upload)
{
    RecordUpload({.texture = upload.texture,
                  .dimension = TextureDimension::Tex3D,
                  .width = upload.width,
                  .height = upload.height,
                  .depth = upload.depth,
                  .format = upload.format,
                  .mipCount = upload.mipCount,
                  .mode = upload.mode},
                 upload.pixels);
}

void RecordingDevice::UploadTextureRect(const TextureRectUpload& upload)
{
    // No mip count is passed, so the record keeps its default of 1.
    RecordUpload({.texture = upload.texture,
                  .dimension = TextureDimension::Rect,
                  .width = upload.width,
                  .height = upload.height,
                  .format = upload.format,
                  .mode = upload.mode},
                 upload.pixels);
}

void RecordingDevice::SetTextureParams(TextureID texture, TextureDimension, const SamplerSettings& sampler)
{
    Note("TextureParams", samplers[texture], sampler);
}

void RecordingDevice::SetTextureBorderColor(TextureID texture, TextureDimension, const ColorRGBA& color)
{
    Note("TextureBorderColor", borderColors[texture], color);
}

// Forgets what exists under this id. The history in `uploads` keeps its entries, and an unknown id
// does no harm to the maps.
void RecordingDevice::DeleteTexture(TextureID texture)
{
    Note("DeleteTexture");
    textures.erase(texture);
    samplers.erase(texture);
    borderColors.erase(texture);
}

// Programs

std::unique_ptr<GpuProgram> RecordingDevice::CompileGpuProgram(GpuProgramType type, std::string_view text)
{
    // Noted even if the program turns out to be marked as failed.
    compiledPrograms.emplace_back(text);
    return std::make_unique<RecordingProgram>(*this, type, text);
}

// Both slots are replaced as a whole, so vectors and matrices of the previous programs vanish, and
// so do queued parameters. ApplyGpuProgram therefore has to come after this call for its values to
// last.
void RecordingDevice::SetGpuPrograms(const GpuProgram* vertex, const GpuProgram* fragment)
{
    Note("GpuPrograms");
    state.vertexProgram = {.text = RecordingProgram::GetText(vertex)};
    state.fragmentProgram = {.text = RecordingProgram::GetText(fragment)};
    GetPendingParameters().Clear();
}

// Judged by the text, so a program compiled from an empty string counts as inactive.
bool RecordingDevice::IsGpuProgramActive(GpuProgramKind kind) const
{
    return !(kind == GpuProgramKind::Vertex ? state.vertexProgram : state.fragmentProgram).text.empty();
}

// Drawing

std::unique_ptr<VBO> RecordingDevice::CreateVBO()
{
    return std::make_unique<RecordingVBO>(*this);
}

std::unique_ptr<DynamicVBO> RecordingDevice::CreateDynamicVBO()
{
    return std::make_unique<RecordingDynamicVBO>(*this);
}

// Writes the queued parameters into the programs at the last moment, with the values they have by
// then. The queue is not emptied here, so each later draw gets them again until SetGpuPrograms
// clears it.
void RecordingDevice::BeforeDrawCall(bool)
{
    ShowWaitingFrame();
    for (const PendingProgramParameters::Entry& pending : GetPendingParameters().GetEntries())
        GetProgramSlot(state, pending.programType).vectors[pending.index] = pending.value;
}

// Callers leave `draw.state` unset. It is filled here, after BeforeDrawCall, because a copy taken
// earlier would lack the pending parameters.
void RecordingDevice::RecordDraw(RecordedDraw draw)
{
    BeforeDrawCall(draw.immediatePrimitive.has_value());
    Note("Draw", draw.state, state);
    GetStats().AddDrawStats(draw.triangleCount, draw.vertexCount);
    draws.push_back(std::move(draw));
}

void RecordingDevice::ImmediateBegin(ImmediatePrimitive primitive)
{
    // Starts afresh, so vertices of a batch that was never ended are dropped.
    m_Batch = {.immediatePrimitive = primitive};
}

void RecordingDevice::ImmediateVertex(float x, float y, float z)
{
    m_Vertex.position = {x, y, z};
    // Stores a copy of the current vertex, so the normal, color and texture coordinates carry over
    // to following vertices until they are changed.
    m_Batch.immediateVertices.push_back(m_Vertex);
    ++m_Batch.vertexCount;
}

void RecordingDevice::ImmediateEnd()
{
    // Without a matching ImmediateBegin there is no primitive and nothing is drawn. The exchange
    // below empties the batch, so a second end does nothing either.
    if (!m_Batch.immediatePrimitive)
        return;
    m_Batch.triangleCount = CountPrimitives(*m_Batch.immediatePrimitive, m_Batch.vertexCount);
    RecordDraw(std::exchange(m_Batch, {}));
}

// Render targets

int64_t RecordingDevice::EstimateRenderTextureSize(const RenderTargetDescription& description) const
{
    // Four bytes a pixel, whatever the format: 256 by 128 gives 131072. Starting with a 64-bit
    // factor keeps large sizes from overflowing.
    return int64_t{4} * description.width * description.height;
}

std::unique_ptr<RenderTarget> RecordingDevice::CreateRenderTarget(const RenderTargetDescription& description)
{
    Note("CreateRenderTarget");
    return std::make_unique<RecordingTarget>(*this, description);
}

void RecordingDevice::SendRenderTarget(RenderTextureHandle handle, CubemapFace face)
{
    Note("RenderTarget", state.target, GetTextureOf(handle));
    state.targetFace = face;
}

// Reports success but leaves the span untouched, so the caller's buffer still holds what it held
// before.
bool RecordingDevice::CaptureScreenshot(const DeviceRect& source, std::span<ColorRGBA32>)
{
    ShowWaitingFrame();
    readbacks.push_back({source});
    return true;
}

bool RecordingDevice::ReadbackImage(const ImageReference&, const DeviceRect& source, int32_t destinationX,
                                    int32_t destinationY)
{
    ShowWaitingFrame();
    readbacks.push_back({source, destinationX, destinationY});
    return true;
}

void RecordingDevice::GrabIntoRenderTexture(RenderTextureHandle handle, const DeviceRect& source)
{
    ShowWaitingFrame();
    // Only the request is kept; the entry in `textures` for the target does not change.
    readbacks.push_back({.source = source, .grabbedInto = GetTextureOf(handle)});
}

ScopedRecordingDevice::ScopedRecordingDevice(RendererKind renderer)
{
    // The capabilities must be in place before the device is constructed, so that anything reading
    // them during construction finds the capable card.
    GetGraphicsCaps() = GetCapableCaps();
    auto device = std::make_unique<RecordingDevice>(renderer);
    // The global owns the device from here on. This pointer is valid until DestroyGfxDevice.
    m_Device = device.get();
    SetGfxDevice(std::move(device));
}

ScopedRecordingDevice::~ScopedRecordingDevice()
{
    DestroyGfxDevice();
    // Reset after the device is gone, so the next test does not inherit these capabilities.
    GetGraphicsCaps() = {};
}

} // namespace Vorna
