/*
 * Gives a terrain its collision in the physics scene. `Create` first undoes whatever stands
 * through `Cleanup`, then builds the height-field shape from the heightmap's field, joins the
 * heightmap's list and the data's users, and in play adds a capsule per tree. `Cleanup` also
 * answers the data's last message and runs on destruction, so it has to cope with a collider that
 * is only partly built or already empty.
 */
#include "Runtime/Terrain/TerrainCollider.h"

#include "Platform/PhysicsKit/PhysicsScene.h"
#include "Platform/PhysicsKit/PhysicsShape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Settings/Version.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/Log.h"

#include <cmath>

namespace Vorna {
namespace {

// Content made before these versions placed the terrain's shape and its trees at the world origin.

bool FollowsTransform()
{
    static const int32_t kFirstVersionThatDoes = ParseVersion("2.1a1");
    return GetBuildSettings().GetVersionNumber() >= kFirstVersionThatDoes;
}

// Has a later version than the shape's own rule: content from 2.1a1 up to 2.5a1 has its height
// field at the transform but its tree capsules at the world origin.
bool PlacesTreesOnTransform()
{
    static const int32_t kFirstVersionThatDoes = ParseVersion("2.5a1");
    return GetBuildSettings().GetVersionNumber() >= kFirstVersionThatDoes;
}

Vector3f PositionOf(const GameObject& gameObject)
{
    const Transform* transform = gameObject.QueryComponent<Transform>();
    return transform ? transform->GetPosition() : Vector3f::kZero;
}

/// The rule of every static collider: the report group that the game object's scripts ask for.
uint16_t ContactGroupOf(CallbackMask mask)
{
    // Stay is tested first, so an object that asks for both stay and enter or exit gets group 2.
    if (HasAny(mask, CallbackMask::CollisionStay))
        return 2;
    return HasAny(mask, CallbackMask::CollisionEnterOrExit) ? 1 : 0;
}

Vector3f Reciprocal(const Vector3f& size)
{
    return {1 / size.x, 1 / size.y, 1 / size.z};
}

} // namespace

template <class Visitor> void TerrainCollider::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    // The alignment and the order of the fields are part of the stored layout; data read by
    // position would come out wrong if they moved.
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
}

VORNA_REGISTER_CLASS(TerrainCollider);

// `TerrainData::UpdateUsers` sends this message to the game objects that `Create` has signed up
// through `AddUser`.
void TerrainCollider::InitializeClass()
{
    RegisterMessageCallback<&TerrainCollider::TerrainChanged>(MessageID::OnTerrainChanged);
}

TerrainCollider::~TerrainCollider()
{
    // Has to happen here: once this destructor is done, a virtual call from the base class no
    // longer reaches this override, and the tree capsules would stay in the scene.
    Cleanup();
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData;
}

// Null data is allowed: on an active object `Create` then releases the old shape and stops. On an
// inactive one only the reference changes.
void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    m_TerrainData = terrainData;
    // As every collider does, one on an inactive game object waits for its activation.
    if (IsActive())
        Create();
    SetDirty();
}

void TerrainCollider::TerrainChanged(int32_t flags)
{
    // Only the data's last word, and not one that merely shares its bit, releases the shape.
    if (flags == static_cast<int32_t>(TerrainChangedFlags::WillBeDestroyed))
        Cleanup();
}

void TerrainCollider::Create()
{
    // Comes before every early return, so that a collider without data or field ends with no shape
    // and not with its old one.
    Cleanup();
    TerrainData* data = m_TerrainData;
    if (!data)
        return;
    // The field belongs to the heightmap and is made only when it has none yet; the null check
    // after the second request catches a failed creation.
    Heightmap& heightmap = data->GetHeightmap();
    if (!heightmap.GetHeightField())
        heightmap.CreateHeightField();
    const PhysicsHeightField* field = heightmap.GetHeightField();
    if (!field)
        return;

    // The height scale is divided by `kFullHeight`, so a stored sample of that value stands
    // `scale.y` high.
    const Vector3f& scale = heightmap.GetScale();
    PhysicsShapeDescription description;
    description.kind = ShapeKind::HeightField;
    description.heightField = field;
    // Rows run along x, columns along z.
    description.heightFieldScale = {scale.x, scale.y / Heightmap::kFullHeight, scale.z};
    // Drops the low seven bits of the material index: 300 becomes 2, and anything below 128
    // becomes 0.
    description.heightFieldMaterialHighBits = static_cast<uint16_t>(heightmap.GetMaterialIndex() >> 7);
    description.heightFieldHoleMaterial = 1;
    m_InverseSize = Reciprocal(heightmap.GetSize());
    FinalizeCreate(description);
    // `FinalizeCreate` reports nothing here, so the shape itself tells whether it worked. Without
    // one the collider joins no list and makes no trees.
    if (!GetShape())
        return;

    heightmap.AddCollider(*this);
    // Kept apart from `m_TerrainData`, because `SetTerrainData` has already stored the new data
    // when `Cleanup` runs and the old heightmap could not be found through it.
    m_ListedIn = &heightmap;
    data->AddUser(GetGameObjectPtr());
    if (m_CreateTreeColliders && IsWorldPlaying())
        CreateTreeColliders(*data);
}

// Needs a physics scene and a game object. A tree whose prototype index is out of range is logged
// and skipped; one whose prefab is missing or has no capsule is skipped silently.
void TerrainCollider::CreateTreeColliders(const TerrainData& data)
{
    PhysicsScene* scene = GetPhysicsScene();
    GameObject* gameObject = GetGameObjectPtr();
    if (!scene || !gameObject)
        return;
    const DetailDatabase& trees = data.GetDetailDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    const Vector3f origin = PlacesTreesOnTransform() ? PositionOf(*gameObject) : Vector3f::kZero;
    const Vector3f size = data.GetHeightmap().GetSize();
    // An invalid mask has not been worked out yet, so it is calculated here; the result serves all
    // the trees.
    const CallbackMask mask = gameObject->GetCallbackMask();
    const uint16_t contactGroup =
        ContactGroupOf(mask == CallbackMask::Invalid ? gameObject->CalculateCallbackMask() : mask);

    for (const TreeInstance& tree : trees.GetTreeInstances()) {
        if (tree.index < 0 || static_cast<size_t>(tree.index) >= prototypes.size()) {
            LogError("Prototype for tree missing.", this);
            continue;
        }
        const GameObject* prefab = prototypes[tree.index].prefab;
        const CapsuleCollider* capsule = prefab ? prefab->QueryComponent<CapsuleCollider>() : nullptr;
        if (!capsule)
            continue;

        // The collider's height includes both round ends, while the shape takes only the part
        // between them. Height 2 and radius 0.5 at scales 1.5 (height) and 1.2 (width) give 3 and
        // 0.6, so the shape's height is 3 - 1.2 = 1.8. Absolute values let mirrored trees through,
        // and a capsule wider than it is tall falls back to the minimum.
        const float height = std::max(std::abs(capsule->GetHeight() * tree.heightScale), kMinimumColliderSize);
        const float radius = std::max(capsule->GetRadius() * std::abs(tree.widthScale), kMinimumColliderSize);
        PhysicsShapeDescription shape;
        shape.kind = ShapeKind::Capsule;
        shape.radius = radius;
        shape.height = std::max(height - 2 * radius, kMinimumColliderSize);
        // The layer comes from the tree's prefab, but the physics material from this terrain
        // collider.
        shape.group = static_cast<uint16_t>(prefab->GetLayer());
        shape.materialIndex = GetMaterialIndex();
        // Contacts and queries read a shape's user data as its collider.
        shape.userData = this;

        const Vector3f& center = capsule->GetCenter();
        // Tree positions are fractions of the terrain's size: (0.5, 0.1, 0.25) on 1000 x 600 x
        // 1000 is (500, 60, 250). The origin and the capsule's scaled centre are added to that.
        const Vector3f place =
            Scale(tree.position, size) + origin +
            Vector3f(center.x * tree.widthScale, center.y * tree.heightScale, center.z * tree.widthScale);
        PhysicsActorDescription actor;
        actor.globalPose.position = place;
        actor.contactGroup = contactGroup;
        PhysicsActor* created = scene->CreateActor(actor);
        if (!created)
            continue;
        // `Cleanup` reaches the actors through their shapes, so an actor that got no shape must be
        // released at once or it would never be found again.
        if (PhysicsShape* treeShape = created->CreateShape(shape))
            m_TreeShapes.push_back(treeShape);
        else
            scene->ReleaseActor(*created);
    }
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    // Each capsule has an actor to itself, so releasing the actor removes the whole tree collider.
    // The list is emptied afterwards, so a second `Cleanup` does not touch released shapes.
    for (PhysicsShape* shape : m_TreeShapes) {
        PhysicsActor& actor = shape->GetActor();
        actor.GetScene().ReleaseActor(actor);
    }
    m_TreeShapes.clear();
    // Emptied as it is read, so the collider leaves the list just once however often this runs.
    if (Heightmap* heightmap = std::exchange(m_ListedIn, nullptr))
        heightmap->RemoveCollider(*this);
}

PhysicsPose TerrainCollider::GetWorldShapePose(const Transform& transform) const
{
    // Rotation and scale of the transform are ignored: a terrain lies level, at its size.
    return {FollowsTransform() ? transform.GetPosition() : Vector3f::kZero, Quaternionf::kIdentity};
}

} // namespace Vorna
