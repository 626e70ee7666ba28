#pragma once

#include "Platform/PhysicsKit/BulletObjects.h"

#include <unordered_map>

namespace Vorna {

/// Bullet's solver, with the friction and bounce of each contact point taken from the scene's material table: static
/// friction until the point slides, dynamic after, and a second friction along a material's anisotropy direction.
class MaterialContactSolver final : public btSequentialImpulseConstraintSolver {
public:
    explicit MaterialContactSolver(const BulletScene& scene) : m_Scene(scene) {}

    /// Marks the points that slide or hold, for the next step. After each step. The mark lives in the point's
    /// persistent user slot, as Bullet copies a persisting point afresh in every collision pass, keeping only that slot
    /// and the impulses; a point new to a pair that slides slides with it.
    void MarkSlidingPoints(btDispatcher& dispatcher);

protected:
    void convertContacts(btPersistentManifold** manifolds, int manifoldCount, const btContactSolverInfo& info) override;

private:
    /// True when the point has the two friction directions of an anisotropic material.
    bool CombineMaterials(btPersistentManifold& manifold, btManifoldPoint& point);

    const BulletScene& m_Scene;
    std::unordered_map<const btManifoldPoint*, float> m_AnisotropicFriction; ///< Lookup only, never walked.
    /// The manifolds with a sliding point, with their two objects, as a manifold of another pair may take the place of
    /// one that was freed. Lookup only, never walked.
    std::unordered_map<const btPersistentManifold*, std::pair<const btCollisionObject*, const btCollisionObject*>>
        m_SlidingPairs;
};

/// The two values of a contact, by the stronger of the two modes.
float CombineMaterialValues(int32_t mode0, int32_t mode1, float value0, float value1);

} // namespace Vorna
