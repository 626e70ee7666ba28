#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace Vorna {

class Mesh;

/// A component of a floor above that takes the filter's mesh too, whenever the filter's changes.
class MeshFilterFollower {
public:
    virtual void FollowFilterMesh(PPtr<Mesh> mesh) = 0;

protected:
    ~MeshFilterFollower() = default;
};

/// Stores which mesh a game object has, and hands it to the `MeshRenderer` and the followers beside it.
class MeshFilter final : public Component {
    VORNA_CLASS(MeshFilter, Component)

public:
    static void InitializeClass();

    template <class Visitor> void Transfer(Visitor& transfer);
    void OnAfterLoad(LoadMode) override { AssignMeshToSiblings(); }

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetSharedMesh(PPtr<Mesh> mesh);
    /// The filter's own copy, which takes the shared mesh's place at the first request.
    Mesh* GetInstantiatedMesh();

private:
    void AssignMeshToSiblings();
    void ForwardToFollowers();

    PPtr<Mesh> m_Mesh;
};

} // namespace Vorna
