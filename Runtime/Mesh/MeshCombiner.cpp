/*
 * Joins the vertices and one sub-mesh of each of several meshes into a single output mesh.
 * PlanCombination checks the input first and settles each source's place among the combined
 * vertices, their total number and the topology; the later steps read this plan and write into the
 * output's geometry. Channels are laid end to end and, if asked for, transformed; then bones and
 * indices are shifted by what stands before them. The output is cleared only after the plan is
 * accepted.
 */
#include "Runtime/Mesh/MeshCombiner.h"

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Profiler/ProfilerSample.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Strings.h"

namespace Vorna {
namespace {

// These fill in for a source that lacks the channel when another source has it.
constexpr Vector3f kDefaultNormal = Vector3f::kYAxis;
constexpr Vector4f kDefaultTangent{Vector3f::kXAxis, 1};

// One input of the combination. It refers to the input mesh's geometry and the item's matrix
// without copying them, so both must stay alive and unchanged while the plan is in use.
struct Source {
    const MeshGeometry& mesh;
    int32_t subMesh;
    const Matrix4x4f& matrix;
    size_t firstVertex; ///< In the combination.

    bool HasSubMesh() const { return subMesh >= 0 && subMesh < std::ssize(mesh.subMeshes); }
    const SubMesh& GetSubMesh() const { return mesh.subMeshes[subMesh]; }

    /// This source's share of a combined channel.
    template <class T> std::span<T> GetRange(std::vector<T>& channel) const
    {
        // The channel must have its full combined length by now.
        return std::span(channel).subspan(firstVertex, mesh.vertices.size());
    }
};

struct Combination {
    std::vector<Source> sources;
    size_t vertexCount = 0;
    // Holds until a source with a triangle list turns up.
    Topology topology = Topology::Strip;
};

// Gives nothing after logging an error. The running total of vertices becomes each source's
// `firstVertex`: sources of 4, 10 and 6 vertices start at 0, 4 and 14, with 20 in all.
std::optional<Combination> PlanCombination(std::span<const MeshCombineItem> items, const Mesh& output)
{
    Combination plan;
    for (const MeshCombineItem& item : items) {
        // The output is cleared before the sources are read, so it would lose its own data as an
        // input.
        if (item.mesh == &output) {
            LogError("Output mesh can't be the same as one of the input meshes!");
            return std::nullopt;
        }
        if (!item.mesh)
            continue;

        const Source source{item.mesh->GetGeometry(), item.subMesh, item.matrix, plan.vertexCount};
        plan.sources.push_back(source);
        plan.vertexCount += source.mesh.vertices.size();
        // One list settles the topology, so the rest of the loop body is skipped. Sub-mesh indices
        // that go unchecked this way are caught by the test after the loop.
        if (plan.topology == Topology::List)
            continue;
        // Has to come before GetSubMesh, which indexes the vector without a check.
        if (!source.HasSubMesh()) {
            LogError(FormatString("Submesh index out of range: %d!", item.subMesh));
            return std::nullopt;
        }
        if (!source.GetSubMesh().isTriStrip)
            plan.topology = Topology::List;
    }

    if (!std::ranges::all_of(plan.sources, &Source::HasSubMesh)) {
        LogError("Submesh index out of range!");
        return std::nullopt;
    }
    if (plan.vertexCount > MeshGeometry::kMaxVertexCount) {
        LogError("The combined mesh is too large. A mesh may not have more than 65000 vertices.");
        return std::nullopt;
    }
    return plan;
}

/// Empty when no source has the channel.
template <class T>
std::vector<T> Concatenate(const Combination& plan, std::vector<T> MeshGeometry::* channel, const T& filler = {})
{
    std::vector<T> combined;
    for (const Source& source : plan.sources) {
        if ((source.mesh.*channel).empty())
            continue;
        // The first source with the channel brings it to full length, all filler; for later
        // sources the resize changes nothing. The share of a source without the channel keeps the
        // filler.
        combined.resize(plan.vertexCount, filler);
        std::ranges::copy(source.mesh.*channel, source.GetRange(combined).begin());
    }
    return combined;
}

void CombineChannels(const Combination& plan, MeshGeometry& combined)
{
    combined.vertices = Concatenate(plan, &MeshGeometry::vertices);
    combined.normals = Concatenate(plan, &MeshGeometry::normals, kDefaultNormal);
    combined.tangents = Concatenate(plan, &MeshGeometry::tangents, kDefaultTangent);
    combined.uv = Concatenate(plan, &MeshGeometry::uv);
    combined.uv1 = Concatenate(plan, &MeshGeometry::uv1);
    combined.colors = Concatenate(plan, &MeshGeometry::colors, MeshGeometry::kDefaultColor);
}

// Needs the combined channels in place. Positions are computed from the source's own, but normals
// and tangents are turned in place, so a second call would turn them twice.
void ApplyMatrix(const Source& source, MeshGeometry& combined)
{
    const Matrix4x4f& matrix = source.matrix;
    TransformPointsAffine(matrix, source.mesh.vertices, source.GetRange(combined.vertices));

    // Unit axes keep the scale out of the directions: an axis of (0, 3, 0) counts as (0, 1, 0).
    const Matrix3x3f rotation = Matrix3x3f().SetBasis(
        NormalizeOrZero(matrix.GetAxisX()), NormalizeOrZero(matrix.GetAxisY()), NormalizeOrZero(matrix.GetAxisZ()));
    // Filler normals are not turned, so a source without normals keeps the default direction
    // whatever its matrix.
    if (!source.mesh.normals.empty()) {
        for (Vector3f& normal : source.GetRange(combined.normals))
            normal = rotation.MultiplyVector3(normal);
    }
    // Only the direction turns; w is carried over as it is.
    if (!source.mesh.tangents.empty()) {
        for (Vector4f& tangent : source.GetRange(combined.tangents))
            tangent = {rotation.MultiplyVector3(tangent.GetXYZ()), tangent.w};
    }
}

bool IsSkinned(const Source& source)
{
    return !source.mesh.skin.empty() && !source.mesh.bindPoses.empty();
}

void CombineSkins(const Combination& plan, MeshGeometry& combined)
{
    combined.skin = Concatenate(plan, &MeshGeometry::skin);
    combined.bindPoses.clear();
    for (const Source& source : plan.sources) {
        // The filler influences of such a source keep their bone indices, and its bind poses are
        // left out.
        if (source.mesh.skin.empty())
            continue;
        // Bones are appended and not shared between sources: after a source with 20 bind poses,
        // bone 3 of the next becomes 23. The size is taken before the source's own bind poses go
        // in.
        const size_t firstBone = combined.bindPoses.size();
        for (BoneInfluence& influence : source.GetRange(combined.skin)) {
            for (int32_t& bone : influence.boneIndex)
                bone = static_cast<int32_t>(firstBone + bone);
        }
        combined.bindPoses.insert(combined.bindPoses.end(), source.mesh.bindPoses.begin(), source.mesh.bindPoses.end());
    }
}

/// Degenerate triangles that lead to `next` and leave an even length, so that the next strip keeps its winding.
void AppendBridge(std::vector<uint32_t>& strip, uint32_t next)
{
    // After 4 indices, the repeated last one makes 5 and `next` once makes 6. After 5, the repeat
    // makes 6 and `next` goes in twice to make 8.
    strip.push_back(strip.back());
    strip.insert(strip.end(), strip.size() % 2 != 0 ? 1 : 2, next);
}

/// Gives the position at which the source's own indices begin.
size_t AppendIndices(const Source& source, Topology topology, std::vector<uint32_t>& indices)
{
    size_t first = indices.size();
    if (topology == Topology::List) {
        source.mesh.AppendTriangles(source.GetSubMesh(), indices);
    } else {
        source.mesh.VisitIndices(source.GetSubMesh(), [&](auto strip) {
            // An empty strip has no front to lead to, and the very first strip needs no bridge.
            // The bridge gets its vertex offset here, because `first` is set behind it and the
            // loop at the end does not reach it.
            if (!strip.empty() && !indices.empty())
                AppendBridge(indices, source.firstVertex + strip.front());
            first = indices.size();
            indices.insert(indices.end(), strip.begin(), strip.end());
        });
    }
    for (uint32_t& index : std::span(indices).subspan(first))
        index += source.firstVertex;
    return first;
}

// Indices are gathered in 32 bits and written at the buffer's width once their number is known.
// When the sub-meshes stay separate, the bridges between strips belong to none of them and remain
// as gaps in the buffer.
void CombineIndices(const Combination& plan, bool mergeIntoOne, MeshGeometry& combined)
{
    std::vector<uint32_t> indices;
    const auto addSubMeshFrom = [&](size_t first) {
        combined.subMeshes.push_back({.firstByte = static_cast<uint32_t>(first * combined.GetIndexSize()),
                                      .indexCount = static_cast<uint32_t>(indices.size() - first),
                                      .isTriStrip = ToUnderlying(plan.topology)});
    };

    combined.subMeshes.clear();
    for (const Source& source : plan.sources) {
        const size_t first = AppendIndices(source, plan.topology, indices);
        if (!mergeIntoOne)
            addSubMeshFrom(first);
    }
    // Starting at 0 takes the bridges in, which is what joins the strips into one.
    if (mergeIntoOne)
        addSubMeshFrom(0);

    combined.indexBuffer.resize(indices.size() * combined.GetIndexSize());
    combined.WriteIndices<uint32_t>(0, indices);
    // Counting the triangles of a strip reads the index buffer, so it has to wait until the
    // indices are written.
    for (SubMesh& subMesh : combined.subMeshes)
        subMesh.triangleCount = combined.CountTriangles(subMesh);
}

} // namespace

void CombineMeshes(std::span<const MeshCombineItem> items, Mesh& output, MeshCombineOptions options)
{
    VORNA_PROFILE("CombineMeshes", Render);
    const std::optional<Combination> plan = PlanCombination(items, output);
    if (!plan)
        return;

    // The old contents are gone from here on, so a check that may reject the input belongs in
    // PlanCombination.
    output.Clear();
    MeshGeometry& combined = output.EditGeometry();
    CombineChannels(*plan, combined);
    if (options.applyMatrices) {
        for (const Source& source : plan->sources)
            ApplyMatrix(source, combined);
    }
    // One source with both skin and bind poses is enough; if none has both, no skin is combined.
    if (std::ranges::any_of(plan->sources, IsSkinned))
        CombineSkins(*plan, combined);
    CombineIndices(*plan, options.mergeIntoOne, combined);

    output.SetChannelsDirty(true, true);
    output.RecalculateBounds();
}

} // namespace Vorna
