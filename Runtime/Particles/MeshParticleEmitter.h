#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Renderers/MeshFilter.h"

namespace Vorna {

class Mesh;

/// Gives birth on the vertices of a mesh, at random or in order, or at random points of its triangles, pushed along
/// the surface's normal. The mesh needs 16-bit indices. The filter beside it hands it the filter's mesh.
class MeshParticleEmitter final : public ParticleEmitter, public MeshFilterFollower {
    VORNA_CLASS(MeshParticleEmitter, ParticleEmitter)

public:
    template <class Visitor> void Transfer(Visitor& transfer);
    void Reset() override;

    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    void SetMesh(PPtr<Mesh> mesh);
    void FollowFilterMesh(PPtr<Mesh> mesh) override { SetMesh(mesh); }

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0;
    float m_MaxNormalVelocity = 0;

private:
    struct Source;

    void InitParticles(ParticleArrays& arrays, const Vector3f& velocity, const Matrix3x3f& rotation,
                       size_t firstIndex) override;
    void EmitFrom(const Source& source, ParticleArrays& arrays, const Birth& birth, size_t firstIndex);

    int32_t m_VertexCursor = 0;
    PPtr<Mesh> m_Mesh;
};

} // namespace Vorna
