/*
 * Keeps the mesh of a game object and pushes it to the MeshRenderer and the followers among its
 * components. That happens when the mesh is set, after loading, and when a component is added.
 * SetSharedMesh stores the mesh first, because ForwardToFollowers hands on the member.
 */
#include "Runtime/Renderers/MeshFilter.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Serialize/Compatibility.h"

namespace Vorna {

template <class Visitor> void MeshFilter::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", MetaFlags::Simple | MetaFlags::NeverRemap);
}

VORNA_REGISTER_CLASS(MeshFilter);

void MeshFilter::InitializeClass()
{
    RegisterRenamedField("MeshFilter", "m_LodMesh", "m_Mesh");
    // A renderer or follower that is added after the filter gets the mesh this way.
    RegisterMessageCallback<&MeshFilter::AssignMeshToSiblings>(MessageID::OnDidAddComponent);
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(mesh);
    ForwardToFollowers();
    SetDirty();
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* own = Mesh::GetInstantiatedCopy(m_Mesh, this);
    // Once the copy is the filter's mesh, further requests neither push it again nor mark the
    // filter dirty.
    if (m_Mesh != own)
        SetSharedMesh(own);
    return own;
}

void MeshFilter::AssignMeshToSiblings()
{
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>(); renderer && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
    ForwardToFollowers();
}

void MeshFilter::ForwardToFollowers()
{
    // Without a game object the loop does not run at all.
    const GameObject* gameObject = GetGameObjectPtr();
    for (size_t i = 0; gameObject && i < gameObject->GetComponentCount(); ++i) {
        if (auto* follower = dynamic_cast<MeshFilterFollower*>(gameObject->GetComponentAtIndex(i)))
            follower->FollowFilterMesh(m_Mesh);
    }
}

} // namespace Vorna
