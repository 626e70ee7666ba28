#pragma once

#include "Runtime/Mesh/Mesh.h"

namespace Vorna {

/// A renderer's direct pointer to its mesh. The renderer gets the mesh's messages, and must let go of it on
/// `OnDidModifyMeshDelete`.
class MeshLink {
public:
    explicit MeshLink(Object& user) : m_UserNode(&user) {}

    Mesh* Get() const { return m_Mesh; }

    /// False when that is the mesh already.
    bool Set(Mesh* mesh)
    {
        if (std::exchange(m_Mesh, mesh) == mesh)
            return false;
        m_UserNode.remove_from_list();
        if (mesh)
            mesh->AddUser(m_UserNode);
        return true;
    }

private:
    Mesh* m_Mesh = nullptr;
    ListNode<Object> m_UserNode;
};

} // namespace Vorna
