/*
 * Plays physics scripts across level changes: one game gets an additional level without any
 * objects, the other a level whose two mesh colliders share one cube.
 */
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Games/Runner/ScriptGame.h"

#include <gtest/gtest.h>

namespace Vorna {
namespace {

TEST(DynamicsLevels, KeepABodyMovingAcrossALevelChangeAndRecreateAnEmptyScene)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/DynamicsLevels.cs");
    game.data.AddLevel("Empty");
    game.Play({"-batchmode"});
}

TEST(DynamicsLevels, CookTheMeshesOfALevelLoadedInTheBackground)
{
    const PrivateHome home;
    ScriptGame game(home, "Scripts/Stored/LoadsMeshColliders.cs");
    DataFile& quarry = game.data.AddLevel("Quarry");
    StoredObject& cube = game.data.GetSharedAssets(1).Add<Mesh>([](Mesh& mesh) {
        std::vector<Vector3f> points;
        // The bits of i choose the signs of x, y and z, so corner 5 (binary 101) is (0.5, -0.5,
        // 0.5). The face table relies on this numbering.
        for (int i = 0; i < 8; ++i)
            points.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        mesh.SetVertices(points);
        // Corners go round each face in an order that makes the cross product of its first two
        // edges point outwards; reversing a row would turn that face inside out.
        const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        std::vector<uint32_t> triangles;
        // Splits a face along its first and third corners: {0, 2, 3, 1} gives the triangles 0, 2,
        // 3 and 0, 3, 1.
        for (const auto& f : faces)
            triangles.insert(triangles.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
        mesh.SetTriangles(triangles);
    });
    // Both kinds are cooked on the loader thread.
    cube.Set("m_MeshUsageFlags", 6);
    const StoredGameObject slab = quarry.AddGameObject("Slab");
    slab.AddComponent(ClassID::MeshCollider).Set("m_Mesh", cube);
    const StoredGameObject boulder = quarry.AddGameObject("Boulder", {.position = {5, 0, 0}});
    boulder.AddComponent(ClassID::MeshCollider).Set("m_Mesh", cube).Set("m_Convex", true);
    game.Play({"-batchmode"});
}

} // namespace
} // namespace Vorna
