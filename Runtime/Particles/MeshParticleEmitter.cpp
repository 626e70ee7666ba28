/*
 * Chooses a place on the first submesh of a mesh for every new particle and pushes the particle
 * along the normal there. InitParticles checks the mesh and gathers its arrays and matrices into a
 * Source; EmitFrom then picks corners and weights by mode, and Source::At turns them into a point
 * and a normal. A vertex birth is the same calculation with all the weight on one corner. In
 * systematic mode the vertex cursor outlives the call, so the next batch goes on where the last
 * one stopped.
 */
#include "Runtime/Particles/MeshParticleEmitter.h"

#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Utilities/Log.h"

namespace Vorna {
namespace {

RandomState gMeshRandom{1};

/// Redraws of a strip's triangle before the first usable one is taken, so that a strip of few usable triangles among
/// many degenerate ones cannot hold up the frame.
constexpr int32_t kMaxStripRedraws = 64;

// Draws a point of the unit square and folds the half beyond the diagonal back, which covers the
// triangle evenly without a second draw. For example, 0.75 and 0.5 become 0.25 and 0.5, leaving
// 0.25 for the third weight.
Vector3f RandomBarycentric(RandomState& random)
{
    float x = Random01(random);
    float y = Random01(random);
    if (x + y > 1) {
        x = 1 - x;
        y = 1 - y;
    }
    return {x, y, 1 - x - y};
}

// Tests the strip triangle that ends at `last`, which must be 2 or more. A repeated index means a
// triangle without area.
bool IsDegenerate(std::span<const uint16_t> indices, int32_t last)
{
    const uint16_t a = indices[last - 2], b = indices[last - 1], c = indices[last];
    return a == b || b == c || a == c;
}

/// The last index of the first usable triangle, or none.
std::optional<int32_t> FindUsableTriangle(std::span<const uint16_t> strip)
{
    for (int32_t last = 2; last < static_cast<int32_t>(strip.size()); ++last) {
        if (!IsDegenerate(strip, last))
            return last;
    }
    return std::nullopt;
}

} // namespace

// What one batch needs from the mesh. The spans only view the mesh's own arrays, so a Source must
// not outlive the InitParticles call that filled it.
struct MeshParticleEmitter::Source {
    std::span<const Vector3f> vertices;
    std::span<const Vector3f> normals;
    std::span<const uint16_t> indices;
    bool isStrip = false;
    Matrix4x4f scale;
    // The inverse transpose of rotation times scale, which keeps normals perpendicular to the
    // surface under uneven scale. The rotation is already in it but not in `scale`, so EmitFrom
    // rotates the point and leaves the normal alone.
    Matrix3x3f normalMatrix;

    /// A point of the mesh, weighted between up to three vertices, and its normal, both in the emitter's space.
    void At(const uint16_t (&corners)[3], const Vector3f& weights, Vector3f& point, Vector3f& normal) const
    {
        Vector3f vertex = Vector3f::kZero, direction = Vector3f::kZero;
        for (int32_t i = 0; i < 3; ++i) {
            // Corners without weight are skipped, so a vertex birth reads one vertex only.
            if (weights[i] == 0 && i > 0)
                continue;
            vertex += vertices[corners[i]] * weights[i];
            if (!normals.empty())
                direction += normals[corners[i]] * weights[i];
        }
        point = scale.MultiplyPoint3(vertex);
        // Without normals the direction is zero, and the normal speed then adds nothing.
        normal = normals.empty() ? Vector3f::kZero : NormalizeOrZero(normalMatrix.MultiplyVector3(direction));
    }
};

template <class Visitor> void MeshParticleEmitter::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_InterpolateTriangles, "m_InterpolateTriangles");
    // The emitter's two flags before these leave the floats aligned.
    transfer.Transfer(m_Systematic, "m_Systematic");
    transfer.Transfer(m_MinNormalVelocity, "m_MinNormalVelocity");
    transfer.Transfer(m_MaxNormalVelocity, "m_MaxNormalVelocity");
    transfer.Transfer(m_Mesh, "m_Mesh");
}

VORNA_REGISTER_CLASS(MeshParticleEmitter);

// The mesh and the vertex cursor stay as they are.
void MeshParticleEmitter::Reset()
{
    Super::Reset();
    m_InterpolateTriangles = m_Systematic = false;
    m_MinNormalVelocity = m_MaxNormalVelocity = 0;
}

void MeshParticleEmitter::SetMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    SetDirty();
}

void MeshParticleEmitter::InitParticles(ParticleArrays& arrays, const Vector3f& velocity, const Matrix3x3f& rotation,
                                        size_t firstIndex)
{
    // Particles that find nothing to be born on die at once, unseen.
    const auto giveUp = [&] {
        for (size_t i = firstIndex; i < arrays.size(); ++i) {
            arrays.positions[i] = Vector3f::kZero;
            arrays.particles[i] = {};
        }
    };
    const Mesh* mesh = m_Mesh;
    if (!mesh || mesh->GetSubMeshCount() == 0 || mesh->GetSubMeshes()[0].indexCount == 0)
        return giveUp();
    const MeshGeometry& geometry = mesh->GetGeometry();
    if (geometry.GetIndexSize() != sizeof(uint16_t)) {
        LogError("Mesh particle emitter requires 16 bit index buffers. Please use a mesh with fewer vertices.", this);
        return giveUp();
    }

    Source source;
    source.vertices = geometry.vertices;
    source.normals = geometry.normals;
    source.isStrip = geometry.subMeshes[0].isTriStrip != 0;
    geometry.VisitIndices(geometry.subMeshes[0], [&source](auto indices) {
        // The visitor is compiled for each index type, and only a 16-bit span can be assigned
        // here. Other sizes have been turned away above.
        if constexpr (std::is_same_v<typename decltype(indices)::value_type, uint16_t>)
            source.indices = indices;
    });
    if (const Transform* transform = GetTransform())
        transform->GetWorldScaleMatrix(source.scale);
    source.normalMatrix = rotation * Matrix3x3f::FromMatrix4x4(source.scale);
    source.normalMatrix.InvertTranspose();

    // Systematic mode wins when both flags are set.
    const bool onVertices = m_Systematic || !m_InterpolateTriangles;
    // Vertex births need at least one vertex, since the cursor is taken modulo the count, and a
    // triangle list needs three indices. A strip always passes, because EmitFrom copes with one
    // that has no usable triangle.
    if (onVertices ? source.vertices.empty() : !source.isStrip && source.indices.size() < 3)
        return giveUp();
    EmitFrom(source, arrays, MakeBirth(gMeshRandom, velocity, rotation), firstIndex);
}

// Expects a source that InitParticles has checked for the current mode. Particles before
// firstIndex are left alone.
void MeshParticleEmitter::EmitFrom(const Source& source, ParticleArrays& arrays, const Birth& birth, size_t firstIndex)
{
    const auto vertexCount = static_cast<int32_t>(source.vertices.size());
    const auto indexCount = static_cast<int32_t>(source.indices.size());
    // Searched once per batch, as the answer is the same for every particle.
    const std::optional<int32_t> usableStripTriangle =
        source.isStrip ? FindUsableTriangle(source.indices) : std::nullopt;
    // The mesh may have changed to one with fewer vertices since the last batch, which would leave
    // the cursor past the end.
    if (m_Systematic && m_VertexCursor >= vertexCount)
        m_VertexCursor = 0;

    for (size_t i = firstIndex; i < arrays.size(); ++i) {
        Vector3f& position = arrays.positions[i];
        ParticleData& particle = arrays.particles[i];
        uint16_t corners[3] = {0, 0, 0};
        Vector3f weights{1, 0, 0};

        if (m_Systematic) {
            corners[0] = static_cast<uint16_t>(m_VertexCursor);
            // With 3 vertices and the cursor at 2, the next births use vertices 2, 0 and 1.
            m_VertexCursor = (m_VertexCursor + 1) % vertexCount;
            birth.Energy(particle);
        } else if (!m_InterpolateTriangles) {
            corners[0] = static_cast<uint16_t>(RangedRandomInt(gMeshRandom, 0, vertexCount));
            birth.Energy(particle);
        } else if (!source.isStrip) {
            birth.Energy(particle);
            // Leftover indices are ignored: 7 indices give triangles 0 and 1.
            const int32_t triangle = RangedRandomInt(gMeshRandom, 0, indexCount / 3);
            weights = RandomBarycentric(gMeshRandom);
            for (int32_t k = 0; k < 3; ++k)
                corners[k] = source.indices[3 * triangle + k];
        } else {
            birth.Energy(particle);
            if (usableStripTriangle) {
                // Any index from the third on ends a triangle of the strip, so `last` stands for
                // the triangle.
                int32_t last = RangedRandomInt(gMeshRandom, 2, indexCount);
                for (int32_t redraws = 0; IsDegenerate(source.indices, last); ++redraws) {
                    if (redraws == kMaxStripRedraws) {
                        last = *usableStripTriangle;
                        break;
                    }
                    last = RangedRandomInt(gMeshRandom, 2, indexCount);
                    // Walks on from a degenerate triangle to the next usable one; another redraw
                    // is needed only when the walk reaches the end. In the strip 0 1 2 2 3 4, a
                    // redraw of 3 moves on to 5, the triangle 2 3 4. Triangles behind a degenerate
                    // run are therefore picked more often.
                    while (IsDegenerate(source.indices, last) && last + 1 < indexCount)
                        ++last;
                }
                weights = RandomBarycentric(gMeshRandom);
                for (int32_t k = 0; k < 3; ++k)
                    corners[k] = source.indices[last - 2 + k];
            } else {
                // With no usable triangle, the whole batch is born on the vertex of the strip's
                // first index.
                corners[0] = source.indices[0];
            }
        }

        Vector3f point, normal;
        source.At(corners, weights, point, normal);
        birth.Start(position);
        // Added to what Start has put there, so Start has to come first.
        position += birth.rotation.MultiplyVector3(point);
        // A negative speed pushes the particle inwards, against the normal.
        const float normalSpeed = RangedRandom(gMeshRandom, m_MinNormalVelocity, m_MaxNormalVelocity);
        particle.velocity = birth.velocity + normal * normalSpeed;
        birth.End(particle);
        m_Info.bounds.Encapsulate(position);
    }
}

} // namespace Vorna
