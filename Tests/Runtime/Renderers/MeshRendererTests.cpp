#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Tests/Support/Engine/EngineFixture.h"
#include "Tests/Support/Scene/SceneFixture.h"

namespace Vorna {
namespace {

/// A square of side 1 that faces the camera.
Mesh& MakeSquare(const Vector3f& center)
{
    Mesh& mesh = MakeObject<Mesh>();
    std::vector<Vector3f> vertices{{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    for (Vector3f& vertex : vertices)
        vertex += center;
    mesh.SetVertices(vertices);
    mesh.SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
    return mesh;
}

using MeshRendering = SceneFixture;
VORNA_ON_EVERY_BACK_END(MeshRendering);

TEST_P(MeshRendering, AnotherMeshBringsItsOwnBoundsAndScale)
{
    GameObject& object = MakeGameObject<Transform, MeshFilter, MeshRenderer>("Square");
    MeshRenderer& renderer = *object.QueryComponent<MeshRenderer>();
    renderer.ResizeMaterials(1);
    renderer.SetMaterial(&MakeUnlitMaterial(ColorRGBA::kWhite), 0);
    MeshFilter& filter = *object.QueryComponent<MeshFilter>();
    filter.SetSharedMesh(&MakeSquare({3, 0, 0}));
    EXPECT_THAT(Render().GetCenter(), IsGrey(0));

    // Culled by the bounds of the first mesh, it would stay unseen.
    filter.SetSharedMesh(&MakeSquare({}));
    EXPECT_THAT(Render().GetCenter(), IsGrey(1));

    // Smaller than the pixel next to the middle, then the mirror image of one just as large.
    const Picture picture = Render();
    const Vector3f kBeside{0.4f, 0.4f, 0};
    EXPECT_THAT(ColorAt(picture, kBeside), IsGrey(1));
    for (const Vector3f& scale : {Vector3f(0.5f, 0.5f, 1), Vector3f(-0.5f, 0.5f, 1), Vector3f(1, 1, 1)}) {
        TransformOf(renderer).SetLocalScale(scale);
        EXPECT_THAT(ColorAt(Render(), kBeside), IsGrey(scale.y == 1 ? 1 : 0)) << scale.x;
        EXPECT_THAT(Render().GetCenter(), IsGrey(1)) << scale.x;
    }
}

} // namespace
} // namespace Vorna
