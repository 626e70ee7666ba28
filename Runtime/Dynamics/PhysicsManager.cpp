/*
 * Sets up the physics kit with its two scenes and keeps the project's physics settings in step
 * with them. InitializeClass makes the kit, the scenes and the controller manager as globals; a
 * PhysicsManager object then works on those globals and installs itself as the receiver of the
 * main scene's reports. Gravity, the solver count and the default material are members that are
 * passed on, while the other numeric settings have no member and live in the kit, some squared or
 * negated. The globals stay null when no kit could be made, so code that may run without one tests
 * them first.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/BaseClasses/ObjectLookup.h"
#include "Runtime/BaseClasses/RegisterClass.h"
#include "Runtime/Camera/Flares/FlareOcclusion.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Serialize/Compatibility.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// Answers the kit: its remarks are dropped, the rest goes to the log with the kit's own place.
class PhysicsOutputStream final : public PhysicsOutput {
public:
    void ReportError(int32_t code, std::string_view text, std::source_location where) override
    {
        // Only this one code is filtered out; every other code is logged as an error.
        if (code != kDebugWarning)
            LogMessage(text, LogMode::Error, nullptr, 0, where);
    }
    void ReportAssertion(std::string_view text, std::source_location where) override
    {
        LogMessage(text, LogMode::Assert, nullptr, 0, where);
    }
    void Print(std::string_view text) override { LogMessage(text, LogMode::Log); }
};

// The order of these declarations counts. Statics are destroyed in reverse, so at process exit the
// controller manager and the scenes go before the kit, and the kit before the output it reports
// to.
PhysicsOutputStream gOutput;
std::unique_ptr<PhysicsKit> gKit;
std::unique_ptr<PhysicsScene> gScene;
std::unique_ptr<PhysicsScene> gInactiveScene;
std::unique_ptr<PhysicsControllerManager> gControllerManager;

constexpr float kDefaultSkinWidth = 0.01f;
constexpr int32_t kDefaultSolverIterationCount = 6;
constexpr Vector3f kDefaultGravity{0, -9.81f, 0};

// Needs gKit to be set. It runs at class initialisation and again from RecreateSceneIfEmpty, so a
// rule that every main scene must have belongs here.
void CreatePhysicsScene()
{
    // Made once and kept: bodies of inactive game objects may still be in it when the main scene
    // is replaced.
    if (!gInactiveScene)
        gInactiveScene = gKit->CreateScene(false);
    gScene = gKit->CreateScene(true);
    gScene->SetGravity(kDefaultGravity);

    // Group 0 reports nothing, 1 the start and end of a touch, 2 also its going on; a pair reports what either asks.
    constexpr ContactEvents kGroupEvents[3] = {
        ContactEvents::None,
        ContactEvents::StartTouch | ContactEvents::EndTouch,
        ContactEvents::StartTouch | ContactEvents::EndTouch | ContactEvents::Touch,
    };
    // Both orders of a pair are written, (1, 2) as well as (2, 1). Groups 0 and 1 together report
    // start and end, 1 and 2 also the going on, and only 0 with 0 reports nothing.
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            gScene->SetContactGroupPairFlags(i, j, kGroupEvents[i] | kGroupEvents[j]);

    // Layers are the shapes' groups; objects on layer 3 never touch each other. It is the only layer rule.
    gScene->SetGroupCollision(3, 3, false);

    // Materials 1 and 2: frictionless, the second with friction switched off altogether (the wheels').
    const PhysicsMaterialDescription slippery{};
    // The order of the two CreateMaterial calls gives these materials their numbers. Material 0 is
    // not made here; ApplyBuiltinDefaultMaterial writes its values.
    gScene->CreateMaterial(slippery);
    PhysicsMaterialDescription noFriction = slippery;
    noFriction.flags = MaterialFlags::DisableFriction;
    gScene->CreateMaterial(noFriction);
}

// Brings a count into 1..100: 0 becomes 1 and 250 becomes 100. The setter and the loading code
// both use it, so a count from a file obeys the same range.
int32_t ClampSolverIterationCount(int32_t count)
{
    return std::clamp(count, 1, 100);
}

/// A setting that lives in the kit, stored as it is or as its square, or negated.
enum class Stored { AsIs, Squared, Negated };

// Undoes the conversion of WriteParameter: a sleep velocity of 0.5 is kept as 0.25 and read as
// 0.5, a bounce threshold of 2 is kept as -2 and read as 2.
float ReadParameter(PhysicsParameter parameter, Stored stored)
{
    // A program that writes game data runs no class initialisation, and stores the kit's defaults.
    const float value = gKit ? gKit->GetParameter(parameter) : PhysicsKit::GetDefaultParameter(parameter);
    switch (stored) {
    case Stored::Squared: return std::sqrt(value);
    case Stored::Negated: return -value;
    case Stored::AsIs: break;
    }
    return value;
}

// Must stay the inverse of ReadParameter. Squaring loses the sign, so a velocity of -0.5 reads
// back as 0.5. Without a kit the value is dropped, since no member holds it.
void WriteParameter(PhysicsParameter parameter, Stored stored, float value)
{
    if (!gKit)
        return;
    switch (stored) {
    case Stored::Squared: value *= value; break;
    case Stored::Negated: value = -value; break;
    case Stored::AsIs: break;
    }
    gKit->SetParameter(parameter, value);
}

// Takes one kit setting through the visitor in its unconverted form. The value starts as the
// current one, so if the visitor leaves it untouched the same setting is written back. Only a
// reading visitor changes the kit.
template <class Visitor>
void TransferParameter(Visitor& transfer, const char* name, PhysicsParameter parameter, Stored stored,
                       PhysicsManager& manager)
{
    float value = ReadParameter(parameter, stored);
    transfer.Transfer(value, name);
    if constexpr (Visitor::kIsReading) {
        WriteParameter(parameter, stored, value);
        manager.SetDirty();
    }
}

} // namespace

template <class Visitor> void PhysicsManager::Transfer(Visitor& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", MetaFlags::Simple);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", MetaFlags::Simple);
    TransferParameter(transfer, "m_BounceThreshold", PhysicsParameter::BounceThreshold, Stored::Negated, *this);
    TransferParameter(transfer, "m_SleepVelocity", PhysicsParameter::SleepLinearVelocitySquared, Stored::Squared,
                      *this);
    TransferParameter(transfer, "m_SleepAngularVelocity", PhysicsParameter::SleepAngularVelocitySquared,
                      Stored::Squared, *this);
    TransferParameter(transfer, "m_MaxAngularVelocity", PhysicsParameter::MaxAngularVelocity, Stored::AsIs, *this);
    TransferParameter(transfer, "m_MinPenetrationForPenalty", PhysicsParameter::SkinWidth, Stored::AsIs, *this);
    transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    if constexpr (Visitor::kIsReading)
        m_SolverIterationCount = ClampSolverIterationCount(m_SolverIterationCount);
}

VORNA_REGISTER_CLASS(PhysicsManager);

// The renamed field is registered before the kit is tried, so it holds even when physics fails to
// load. In that case the function stops early and the accessors below return null.
void PhysicsManager::InitializeClass()
{
    // Misspelt in older files.
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    gKit = PhysicsKit::Create(gOutput);
    if (!gKit) {
        LogError("Couldn't load physics");
        return;
    }
    // Meshes cook on the loader thread too; the log takes lines from any thread.
    SetPhysicsCookingOutput(&gOutput);
    CreatePhysicsScene();
    // The manager is looked up at each query, not captured, since none need exist yet when the
    // query is installed. With no manager the answer is false.
    SetFlareOcclusionQuery([](const Ray& ray, float distance, uint32_t layerMask) {
        PhysicsManager* manager = FindManager<PhysicsManager>();
        return manager && manager->RaycastTest(ray, distance, layerMask);
    });
    gControllerManager = PhysicsControllerManager::Create();
}

// Takes down first what depends on something else: the controllers before the main scene they live
// in, the scenes before the kit. The two hooks are cleared even without a kit.
void PhysicsManager::CleanupClass()
{
    SetFlareOcclusionQuery(nullptr);
    SetPhysicsCookingOutput(nullptr);
    if (!gKit)
        return;
    gControllerManager.reset();
    // Detached first, so that nothing the scene might report while being released reaches a
    // manager.
    if (gScene)
        gScene->SetReports(nullptr);
    gScene.reset();
    gInactiveScene.reset();
    gKit.reset();
}

PhysicsManager::PhysicsManager(ObjectCreation creation) : Super(creation)
{
    if (!gKit)
        return;
    gKit->SetParameter(PhysicsParameter::SkinWidth, kDefaultSkinWidth);
    // m_DefaultMaterial still has its initial value here; OnAfterLoad applies the material again
    // once the settings are read.
    ApplyDefaultMaterial();
    InstallReports();
}

PhysicsManager::~PhysicsManager()
{
    RemoveReports();
}

void PhysicsManager::InstallReports()
{
    if (gScene) {
        gScene->SetReports(this);
        m_ReportsInstalled = true;
    }
}

// Clears the receiver only if this object installed itself, so destroying a manager that never did
// leaves the scene's receiver alone.
void PhysicsManager::RemoveReports()
{
    if (gScene && m_ReportsInstalled)
        gScene->SetReports(nullptr);
    m_ReportsInstalled = false;
}

// Hands the loaded members to the scene. RecreateSceneIfEmpty calls it too, to bring a fresh scene
// from the default gravity to the current one.
void PhysicsManager::OnAfterLoad(LoadMode mode)
{
    Super::OnAfterLoad(mode);
    if (gScene)
        gScene->SetGravity(m_Gravity);
    if (FindManager<PhysicsManager>())
        ApplyDefaultMaterial();
}

// Gravity is reset in the member only; the scene takes it with the next OnAfterLoad or SetGravity.
void PhysicsManager::Reset()
{
    Super::Reset();
    m_Gravity = kDefaultGravity;
    m_SolverIterationCount = kDefaultSolverIterationCount;
    if (gKit)
        gKit->SetParameter(PhysicsParameter::SkinWidth, kDefaultSkinWidth);
}

// Both copies are needed: the member is what gets saved and applied to a new scene, the scene's
// copy is what the simulation uses.
void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    m_Gravity = gravity;
    if (gScene)
        gScene->SetGravity(gravity);
    SetDirty();
}

float PhysicsManager::GetBounceThreshold() const
{
    return ReadParameter(PhysicsParameter::BounceThreshold, Stored::Negated);
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    WriteParameter(PhysicsParameter::BounceThreshold, Stored::Negated, threshold);
    SetDirty();
}

float PhysicsManager::GetSleepVelocity() const
{
    return ReadParameter(PhysicsParameter::SleepLinearVelocitySquared, Stored::Squared);
}

void PhysicsManager::SetSleepVelocity(float velocity)
{
    WriteParameter(PhysicsParameter::SleepLinearVelocitySquared, Stored::Squared, velocity);
    SetDirty();
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return ReadParameter(PhysicsParameter::SleepAngularVelocitySquared, Stored::Squared);
}

void PhysicsManager::SetSleepAngularVelocity(float velocity)
{
    WriteParameter(PhysicsParameter::SleepAngularVelocitySquared, Stored::Squared, velocity);
    SetDirty();
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return ReadParameter(PhysicsParameter::MaxAngularVelocity, Stored::AsIs);
}

void PhysicsManager::SetMaxAngularVelocity(float velocity)
{
    WriteParameter(PhysicsParameter::MaxAngularVelocity, Stored::AsIs, velocity);
    SetDirty();
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return ReadParameter(PhysicsParameter::SkinWidth, Stored::AsIs);
}

void PhysicsManager::SetMinPenetrationForPenalty(float skinWidth)
{
    WriteParameter(PhysicsParameter::SkinWidth, Stored::AsIs, skinWidth);
    SetDirty();
}

void PhysicsManager::SetSolverIterationCount(int32_t count)
{
    m_SolverIterationCount = ClampSolverIterationCount(count);
    SetDirty();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    if (const PhysicMaterial* material = m_DefaultMaterial.Get()) {
        material->CopyToDefault();
        return;
    }
    ApplyBuiltinDefaultMaterial();
}

// Sets both frictions to 0.6 and leaves the rest at the description's defaults.
void PhysicsManager::ApplyBuiltinDefaultMaterial()
{
    if (!gScene)
        return;
    PhysicsMaterialDescription builtin;
    builtin.dynamicFriction = 0.6f;
    builtin.staticFriction = 0.6f;
    gScene->SetMaterial(0, builtin);
}

// The test against 0 keeps an unset default from matching a material whose own id is 0.
bool PhysicsManager::IsDefaultMaterial(const PhysicMaterial& material) const
{
    return m_DefaultMaterial.GetInstanceID() != 0 && m_DefaultMaterial.GetInstanceID() == material.GetInstanceID();
}

// Everything tied to the old scene has to let go before it is released: the materials leave, then
// the reports are removed.
void PhysicsManager::RecreateSceneIfEmpty()
{
    // An unbound joint still belongs to its component, which releases it through this scene.
    if (!gScene || gScene->GetActorCount() != 0 || gScene->GetJointCount() != 0)
        return;
    const std::vector<PhysicMaterial*> materials = FindObjectsOfType<PhysicMaterial>();
    for (PhysicMaterial* material : materials)
        material->LeaveScene();
    RemoveReports();
    gScene.reset();
    // Runs before the materials join again, so the two frictionless ones take numbers 1 and 2
    // first. The new scene has default gravity until the last call here.
    CreatePhysicsScene();
    InstallReports();
    for (PhysicMaterial* material : materials) {
        material->JoinScene();
        material->OnAfterLoad(LoadMode::Default);
    }
    OnAfterLoad(LoadMode::Default);
}

PhysicsManager& GetPhysicsManager()
{
    return GetManager<PhysicsManager>();
}

PhysicsKit* GetPhysicsSDK()
{
    return gKit.get();
}

// Do not keep this pointer across a scene unload: RecreateSceneIfEmpty may replace the scene. The
// caller does not own it.
PhysicsScene* GetPhysicsScene()
{
    return gScene.get();
}

PhysicsControllerManager* GetPhysicsControllerManager()
{
    return gControllerManager.get();
}

PhysicsScene* GetInactivePhysicsScene()
{
    return gInactiveScene.get();
}

} // namespace Vorna
