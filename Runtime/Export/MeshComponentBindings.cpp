/*
 * Publishes the mesh filter and the skinned mesh renderer to scripts, as thin properties that
 * forward to the native components.
 */
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Export/Frame/Members.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

// The components that hold a mesh.

namespace Vorna {
namespace {

void BindMeshComponents(ScriptApi& api)
{
    // The two properties differ in reading only: sharedMesh returns the shared mesh and mesh goes
    // through GetInstantiatedMesh. Assigning either one ends in SetSharedMesh, so the later
    // assignment replaces the earlier.
    api.Class("sealed class MeshFilter : Component")
        .Members({
            Property<&MeshFilter::GetSharedMesh, &MeshFilter::SetSharedMesh>("sharedMesh"),
            Property<&MeshFilter::GetInstantiatedMesh, [](MeshFilter& self, Mesh* mesh) { self.SetSharedMesh(mesh); }>(
                "mesh"),
        });

    using Skin = SkinnedMeshRenderer;
    api.Class("sealed class SkinnedMeshRenderer : Renderer")
        .Members({
            Property<&Skin::GetSharedMesh, &Skin::SetSharedMesh>("sharedMesh"),
            Property<&Skin::GetBones, &Skin::SetBones>("bones"),
            Property<&Skin::GetQuality, &Skin::SetQuality>("quality"),
            Property<&Skin::GetSkinNormals, &Skin::SetSkinNormals>("skinNormals"),
            Property<&Skin::GetUpdateWhenOffscreen, &Skin::SetUpdateWhenOffscreen>("updateWhenOffscreen"),
        });
}

const BindingGroup kGroup(BindMeshComponents);

} // namespace
} // namespace Vorna
