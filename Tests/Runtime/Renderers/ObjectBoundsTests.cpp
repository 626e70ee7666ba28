/*
 * Checks where an object's bounds come from by giving one object two sources that disagree: a
 * renderer with a fixed cube and a mesh filter with an off-centre triangle. Whichever box comes
 * back shows which source was used. The steps build on each other, as the renderer stays disabled
 * and the object inactive once set so.
 */
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/ObjectBounds.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/MathMatchers.h"

namespace Vorna {

/// A unit cube, whatever mesh lies beside it.
class CubeRenderer final : public Renderer {
    VORNA_TEST_CLASS(CubeRenderer, Renderer, 230)

public:
    void Render(int32_t) override {}
    // A box is a centre and half its size, so a side of 1 gives 0.5.
    AABB GetLocalAABB() override { return {{}, {0.5f, 0.5f, 0.5f}}; }
};

VORNA_REGISTER_CLASS(CubeRenderer);

namespace {

using ObjectBounds = EngineFixture;

TEST_F(ObjectBounds, ComeFromAShowingRendererElseFromTheMesh)
{
    GameObject& object = MakeGameObject<Transform, CubeRenderer, MeshFilter>();
    object.QueryComponent<Transform>()->SetLocalTRS({1, 0, 20}, {}, {2, 2, 2});
    CubeRenderer& renderer = *object.QueryComponent<CubeRenderer>();
    Mesh& mesh = MakeObject<Mesh>();
    // Spans (2, 0, 0) to (4, 2, 0), so its centre is (3, 1, 0) and its extent (1, 1, 0). Doubled
    // and moved by (1, 0, 20), that becomes (7, 2, 20) and (2, 2, 0).
    mesh.SetVertices(std::vector<Vector3f>{{2, 0, 0}, {4, 2, 0}, {4, 0, 0}});
    MeshFilter& filter = *object.QueryComponent<MeshFilter>();
    filter.SetSharedMesh(&mesh);

    EXPECT_THAT(*CalculateWorldAABB(object), IsNear(AABB{{1, 0, 20}, {1, 1, 1}}));
    EXPECT_THAT(*CalculateLocalAABB(object), IsNear(AABB{{}, {0.5f, 0.5f, 0.5f}}));

    // A hidden renderer, or one on an inactive object, leaves the bounds to the mesh, disabled or not.
    const AABB meshWorld{{7, 2, 20}, {2, 2, 0}}, meshLocal{{3, 1, 0}, {1, 1, 0}};
    renderer.SetVisible(false);
    EXPECT_THAT(*CalculateWorldAABB(object), IsNear(meshWorld));
    renderer.SetVisible(true);
    // Visible again but disabled, the renderer still supplies the bounds.
    renderer.SetEnabled(false);
    EXPECT_THAT(*CalculateWorldAABB(object), IsNear(AABB{{1, 0, 20}, {1, 1, 1}}));
    object.Deactivate();
    EXPECT_THAT(*CalculateWorldAABB(object), IsNear(meshWorld));
    EXPECT_THAT(*CalculateLocalAABB(object), IsNear(meshLocal));

    // With the object inactive and no mesh, neither source is left, and the answer is no value
    // rather than an empty box.
    filter.SetSharedMesh(nullptr);
    EXPECT_EQ(CalculateWorldAABB(object), std::nullopt);
    EXPECT_EQ(CalculateLocalAABB(object), std::nullopt);
}

} // namespace
} // namespace Vorna
