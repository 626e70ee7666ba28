/*
 * Lets terrain tests fill a tree database from memory: shaders come from source strings, and
 * prefabs from a three-vertex mesh and a list of materials. A test builds its materials and
 * prefabs, then passes prototypes to SetPrototypes, which also brings the tree database up to
 * date. Both data and trees belong to one terrain data, so a change made through SetPrototypes
 * shows in trees.
 */
#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"

#include <string>
#include <vector>

namespace Vorna {

/// A terrain data with tree prefabs made in memory.
class TreeFixture : public TerrainFixture {
protected:
    TreeFixture() { data.GetHeightmap().SetResolution(0); }

    /// Known by its name, and parsed when it is first needed.
    static Shader& AddShader(const std::string& name, const std::string& body)
    {
        Shader& shader = MakeObject<Shader>();
        shader.AssignScript("Shader \"" + name + "\" {" + body + "}");
        GetScriptMapper().AddShader(&shader, name);
        return shader;
    }

    /// A prefab named "Pine" whose mesh spans the box, one triangle per material, and whose renderer has the
    /// materials.
    static GameObject& MakePrefab(const Vector3f& min, const Vector3f& max, const std::vector<Material*>& materials)
    {
        GameObject& prefab = MakeGameObject<Transform, MeshFilter, MeshRenderer>("Pine");
        Mesh& mesh = MakeObject<Mesh>();
        // The third vertex is another corner of the box, so the vertices span exactly min to max,
        // provided min is the lower corner on every axis.
        mesh.SetVertices(std::vector<Vector3f>{min, max, {min.x, max.y, min.z}});
        mesh.SetSubMeshCount(static_cast<uint32_t>(materials.size()));
        for (uint32_t i = 0; i < materials.size(); ++i)
            mesh.SetIndices(std::vector<uint16_t>{0, 1, 2}, i, IndexFlags::None);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(&mesh);
        MeshRenderer& renderer = *prefab.QueryComponent<MeshRenderer>();
        renderer.ResizeMaterials(static_cast<int32_t>(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(materials[i], static_cast<int32_t>(i));
        return prefab;
    }

    void SetPrototypes(std::vector<TreePrototype> prototypes)
    {
        data.GetDetailDatabase().SetTreePrototypes(std::move(prototypes));
        // Must follow the set above, because the refresh works from the list just stored.
        data.GetTreeDatabase().RefreshTreePrototypes();
    }

    TerrainData& data = MakeObject<TerrainData>();
    // Bound from data, so it has to stay declared after it.
    TreeDatabase& trees = data.GetTreeDatabase();
};

} // namespace Vorna
