/*
 * Owns the actors, joints and materials of one scene and, when the scene is simulated, the Bullet
 * world that moves them. A scene made without simulation has no world: it still holds actors and
 * materials, but refuses joints and returns from a step at once. Each step prepares the actors,
 * joints and wheels, lets Bullet advance, reads the result back, and only then reports contacts,
 * triggers and broken joints. Filters and remembered pairs are keyed by serial numbers, so
 * releasing an actor has to clear its entries from those tables as well as the actor itself.
 */
#include "Platform/PhysicsKit/BulletJoint.h"
#include "Platform/PhysicsKit/MaterialContactSolver.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <cmath>

namespace Vorna {
namespace {

/// False, after a refusal, when a value of the material is not finite.
bool IsFinite(const PhysicsMaterialDescription& description, const Guard& guard)
{
    // The chain stops at the first value that fails, so a description with several bad values is
    // refused once.
    return guard.Finite(description.dynamicFriction, "a friction") &&
           guard.Finite(description.staticFriction, "a friction") &&
           guard.Finite(description.restitution, "a restitution") &&
           guard.Finite(description.dynamicFriction2, "a friction") &&
           guard.Finite(description.staticFriction2, "a friction") &&
           guard.Finite(description.anisotropyDirection, "an anisotropy direction");
}

/// The pools that contacts start from. Bullet writes a free list through the whole of each pool as it makes it, so
/// every page of one is resident from the start, used or not: its own 4,096 contact manifolds and 4,096 pair
/// algorithms came to megabytes in a game with no physics at all. A scene with more pairs than these takes the rest
/// from the heap, with the same results.
btDefaultCollisionConstructionInfo MakeContactPools()
{
    constexpr int kContactManifolds = 512;
    constexpr int kPairAlgorithms = 512;
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactManifolds;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPairAlgorithms;
    return pools;
}

} // namespace

BulletScene::BulletScene(BulletKit& kit, bool simulated) : m_Kit(kit)
{
    // All bits set: each group collides with every group until SetGroupCollision clears a bit.
    std::ranges::fill(m_GroupCollision, ~0u);
    // Slot 0 is the default material. GetMaterialOrDefault reads it without a check, so it must
    // always hold a value; ReleaseMaterial leaves index 0 alone for that reason.
    m_Materials.emplace_back(PhysicsMaterialDescription{});
    if (!simulated)
        return;
    // The world takes plain pointers to these objects and deletes none of them, so each is made
    // before whatever uses it and has to outlive the world.
    m_Configuration = std::make_unique<btDefaultCollisionConfiguration>(MakeContactPools());
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<MaterialContactSolver>(*this);
    m_World = std::make_unique<btDiscreteDynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(),
                                                        m_Configuration.get());
    // Static actors move only when told, and update their bounds then.
    m_World->setForceUpdateAllAabbs(false);
    m_World->setGravity(ToBullet(m_Gravity));
    // The last argument asks for the call after each tick, not before it. Bullet keeps the scene
    // pointer as the world's user info, which AfterInternalTick casts back, so nothing else may be
    // stored there.
    m_World->setInternalTickCallback(&BulletScene::AfterInternalTick, this, false);
    // The friction directions that the solver is given stand: an anisotropic material's.
    m_World->getSolverInfo().m_solverMode |= SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}

BulletScene::~BulletScene()
{
    // Joints go before the actors whose bodies they tie together. Both go while the world still
    // exists, because members are destroyed only after this body has run.
    m_Joints.clear();
    m_Actors.clear();
}

const Guard& BulletScene::GetGuard() const
{
    return m_Kit.GetGuard();
}

void BulletScene::SetGravity(const Vector3f& gravity)
{
    if (!GetGuard().Finite(gravity, "gravity"))
        return;
    // Kept even without a world.
    m_Gravity = gravity;
    if (m_World)
        m_World->setGravity(ToBullet(gravity));
    // Bullet tells only the awake bodies; a sleeper would wake up under the old gravity.
    for (const std::unique_ptr<BulletActor>& actor : m_Actors)
        actor->ApplyGravity();
}

// Every check comes before anything is made, so a refusal returns null and leaves the scene as it
// was. The scene owns the actor; the pointer returned is good until ReleaseActor or the end of the
// scene.
PhysicsActor* BulletScene::CreateActor(const PhysicsActorDescription& description)
{
    const Guard& guard = GetGuard();
    if (!guard.Finite(description.globalPose, "an actor's pose"))
        return nullptr;
    // The group indexes the three by three table of contact flags.
    if (description.contactGroup > 2) {
        guard.Refuse("a contact group is 0, 1 or 2");
        return nullptr;
    }
    if (const PhysicsBodyDescription* body = description.body) {
        const Vector3f& i = body->massSpaceInertia;
        // The finite test has to come before the minimum: comparisons with NaN are false, so the
        // minimum of 1, NaN and 2 comes out as 1 and would pass. The smallest component stands for
        // all three: an inertia of 2, 0, 5 is judged by its 0.
        if (!guard.Positive(body->mass, "a mass") || !guard.Finite(i, "an inertia tensor") ||
            !guard.Positive(std::min({i.x, i.y, i.z}), "an inertia tensor") ||
            !guard.Finite(body->massLocalPose, "a centre of mass") ||
            !guard.Finite(body->linearVelocity, "a velocity") ||
            !guard.Finite(body->angularVelocity, "an angular velocity") ||
            !guard.NotNegative(body->linearDamping, "a damping") ||
            !guard.NotNegative(body->angularDamping, "a damping") ||
            !guard.Finite(body->maxAngularVelocity, "a maximum angular velocity") ||
            !guard.Finite(body->sleepLinearVelocity, "a sleep velocity") ||
            !guard.Finite(body->sleepAngularVelocity, "a sleep velocity") ||
            !guard.Finite(body->wakeCounter, "a wake counter"))
            return nullptr;
    }
    auto actor = std::make_unique<BulletActor>(*this, description, NextSerial());
    // Taken before the move, which leaves the local pointer null.
    BulletActor* created = actor.get();
    // Appending keeps the list sorted by serial, which the binary search in FindActor needs.
    m_Actors.push_back(std::move(actor));
    created->AddToWorld();
    return created;
}

// An actor that is not in this scene is ignored. Everything that refers to the actor by pointer or
// serial is dealt with before it is destroyed. Its joints are unbound but not deleted: the scene
// keeps them until they are released.
void BulletScene::ReleaseActor(PhysicsActor& actor)
{
    const auto found = std::ranges::find_if(m_Actors, [&](const auto& owned) { return owned.get() == &actor; });
    if (found == m_Actors.end())
        return;
    BulletActor& released = **found;
    // Bullet would keep solving a joint against the body that goes; ours stops acting.
    for (const std::unique_ptr<BulletJoint>& joint : m_Joints)
        if (joint->Uses(released))
            joint->Unbind();
    std::erase_if(m_BrokenJoints, [&](const auto& broken) { return broken.first->Uses(released); });
    ForgetActor(released);
    for (PhysicsShape* shape : released.GetShapes())
        ForgetShape(static_cast<BulletShape&>(*shape));
    // The neighbours are found through the contact manifolds that name this body, so this must run
    // while the body is still in the world. Without it, a box asleep on a floor that goes would
    // stay hanging in the air.
    if (released.IsInWorld())
        WakeTouching(released.GetBody());
    m_Actors.erase(found);
}

// The common path of the three CreateJoint overloads; the description's type selects the matching
// check and constructor of BulletJoint.
template <class Description> PhysicsJoint* BulletScene::AddJoint(const Description& description)
{
    if (!m_World) {
        GetGuard().Refuse("joints act only in a simulated scene");
        return nullptr;
    }
    if (!BulletJoint::IsValid(*this, description))
        return nullptr;
    m_Joints.push_back(std::make_unique<BulletJoint>(*this, description));
    return m_Joints.back().get();
}

PhysicsJoint* BulletScene::CreateJoint(const RevoluteJointDescription& description)
{
    return AddJoint(description);
}

PhysicsJoint* BulletScene::CreateJoint(const DistanceJointDescription& description)
{
    return AddJoint(description);
}

PhysicsJoint* BulletScene::CreateJoint(const D6JointDescription& description)
{
    return AddJoint(description);
}

void BulletScene::ReleaseJoint(PhysicsJoint& joint)
{
    // Waiting breaks hold plain pointers to joints, so an entry left here would be reported after
    // its joint is gone.
    std::erase_if(m_BrokenJoints, [&](const auto& broken) { return broken.first == &joint; });
    std::erase_if(m_Joints, [&](const auto& owned) { return owned.get() == &joint; });
}

// Breaks are only collected here, with the impulse that CheckBreak hands back, and are told at the
// end of the step. A joint that broke is not projected.
void BulletScene::FinishJoints(float timeStep)
{
    for (const std::unique_ptr<BulletJoint>& joint : m_Joints) {
        float impulse = 0;
        if (joint->CheckBreak(timeStep, impulse))
            m_BrokenJoints.emplace_back(joint.get(), impulse);
        else
            joint->Project();
    }
}

void BulletScene::ReportJointBreaks()
{
    // A receiver may not change the scene, so the list stands while it is told.
    for (const auto& [joint, impulse] : m_BrokenJoints) {
        // False from the receiver keeps the joint. True, or having no receiver at all, lets it be
        // deleted below.
        if (m_Reports && !m_Reports->OnJointBreak(impulse, *joint))
            continue;
        BulletJoint* released = joint;
        // The list entry dangles from here until the clear after the loop; its pointer is not read
        // again.
        std::erase_if(m_Joints, [&](const auto& owned) { return owned.get() == released; });
    }
    m_BrokenJoints.clear();
}

BulletActor* BulletScene::FindActor(uint64_t serial) const
{
    // Actors are kept in the order they were made, which is that of their serials.
    const auto found =
        std::ranges::lower_bound(m_Actors, serial, {}, [](const auto& actor) { return actor->GetSerial(); });
    // The search gives the first serial not below the one asked for. With 3, 5 and 9 in the list,
    // asking for 6 lands on 9, and the comparison turns that into null.
    return found != m_Actors.end() && (*found)->GetSerial() == serial ? found->get() : nullptr;
}

// Returns 0 after a refusal, which is also the index of the default material, so a caller that
// ignores the failure still has a usable index.
uint16_t BulletScene::CreateMaterial(const PhysicsMaterialDescription& description)
{
    if (!IsFinite(description, GetGuard()))
        return 0;
    // The lowest freed slot is used again before the list grows. The search starts at 1 because
    // slot 0 is taken for good.
    for (size_t index = 1; index < m_Materials.size(); ++index) {
        if (!m_Materials[index]) {
            m_Materials[index] = description;
            return static_cast<uint16_t>(index);
        }
    }
    // An index has 16 bits. At a size of 65,535 the next index is 65,535 and still fits; at 65,536
    // it would wrap to 0.
    if (m_Materials.size() > 0xFFFF) {
        GetGuard().Refuse("no room for another material");
        return 0;
    }
    m_Materials.emplace_back(description);
    return static_cast<uint16_t>(m_Materials.size() - 1);
}

void BulletScene::ReleaseMaterial(uint16_t index)
{
    if (index == 0 || index >= m_Materials.size())
        return;
    // The slot is emptied, not erased, since erasing would shift the indices that other shapes
    // hold.
    m_Materials[index].reset();
    // The index may go to the next material made: the shapes that used this one fall back to the default.
    for (const std::unique_ptr<BulletActor>& actor : m_Actors)
        for (PhysicsShape* shape : actor->GetShapes())
            if (shape->GetMaterialIndex() == index)
                shape->SetMaterialIndex(0);
}

// An index out of range or released gives the default material. The reference points into the
// list, so it should not be held across a change to the materials; GetMaterial hands out a copy.
const PhysicsMaterialDescription& BulletScene::GetMaterialOrDefault(uint16_t index) const
{
    return index < m_Materials.size() && m_Materials[index] ? *m_Materials[index] : *m_Materials[0];
}

PhysicsMaterialDescription BulletScene::GetMaterial(uint16_t index) const
{
    return GetMaterialOrDefault(index);
}

void BulletScene::SetMaterial(uint16_t index, const PhysicsMaterialDescription& description)
{
    // Index 0 passes, so the default can be changed, and with it every shape that falls back to
    // it.
    if (index >= m_Materials.size() || !m_Materials[index]) {
        GetGuard().Refuse(FormatString("there is no material %u", static_cast<unsigned>(index)));
        return;
    }
    if (!IsFinite(description, GetGuard()))
        return;
    m_Materials[index] = description;
}

void BulletScene::SetShapePairIgnored(PhysicsShape& shape0, PhysicsShape& shape1, bool ignored)
{
    const uint64_t a = static_cast<BulletShape&>(shape0).GetSerial();
    const uint64_t b = static_cast<BulletShape&>(shape1).GetSerial();
    // The smaller serial goes first, so shapes 7 and 3 make the same key in either order.
    // ShapesMayTouch builds its key the same way.
    const PairKey key{std::min(a, b), std::max(a, b)};
    if (ignored)
        m_IgnoredShapePairs.insert(key);
    else
        m_IgnoredShapePairs.erase(key);
    for (PhysicsShape* shape : {&shape0, &shape1}) {
        auto& actor = static_cast<BulletShape&>(*shape).GetOwner();
        actor.MarkChanged();
        // Drops the collision algorithms cached for the actor's pairs, and their contacts with
        // them, so that contacts found under the old rule do not carry on under the new one.
        if (m_World && actor.IsInWorld())
            m_World->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                actor.GetBody().getBroadphaseHandle(), m_World->getDispatcher());
        // A sleeping body would otherwise go on resting as if the rule had not changed.
        actor.WakeUp(0.4f);
    }
}

void BulletScene::SetGroupCollision(uint16_t group0, uint16_t group1, bool collide)
{
    if (group0 > 31 || group1 > 31) {
        GetGuard().Refuse("a group is 0 to 31");
        return;
    }
    // Each row is a mask with one bit per group. Turning off groups 3 and 5 clears bit 5 in row 3
    // and bit 3 in row 5; writing both keeps the table symmetric, so a reader needs only one of
    // them.
    auto set = [&](uint16_t row, uint16_t column) {
        if (collide)
            m_GroupCollision[row] |= 1u << column;
        else
            m_GroupCollision[row] &= ~(1u << column);
    };
    set(group0, group1);
    set(group1, group0);
    m_GroupsChangedInPass = m_TriggerPasses;
}

bool BulletScene::GetGroupCollision(uint16_t group0, uint16_t group1) const
{
    // The range tests come first because a larger group would read past the table or shift by more
    // than the mask's width.
    return group0 < 32 && group1 < 32 && (m_GroupCollision[group0] >> group1 & 1) != 0;
}

void BulletScene::SetContactGroupPairFlags(uint16_t group0, uint16_t group1, ContactEvents events)
{
    if (group0 > 2 || group1 > 2) {
        GetGuard().Refuse("a contact group is 0, 1 or 2");
        return;
    }
    // Stored both ways, so a lookup gives the same flags whichever group comes first.
    m_ContactGroupFlags[group0][group1] = events;
    m_ContactGroupFlags[group1][group0] = events;
}

// Shapes of one actor never touch each other. The group test reads only the row of the first shape
// and does not check the range, so a shape's group must stay below 32. The set lookup comes last
// and is skipped while no pair is ignored.
bool BulletScene::ShapesMayTouch(const BulletShape& a, const BulletShape& b) const
{
    if (&a.GetOwner() == &b.GetOwner())
        return false;
    if ((m_GroupCollision[a.GetGroup()] >> b.GetGroup() & 1) == 0)
        return false;
    if (m_IgnoredShapePairs.empty())
        return true;
    const uint64_t x = a.GetSerial(), y = b.GetSerial();
    return !m_IgnoredShapePairs.contains(PairKey{std::min(x, y), std::max(x, y)});
}

// Goes by manifolds without looking for contact points. Bullet can keep a manifold for a pair that
// is merely close, so a near neighbour may be woken too.
void BulletScene::WakeTouching(const btCollisionObject& object)
{
    if (!m_Dispatcher)
        return;
    for (int i = 0; i < m_Dispatcher->getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *m_Dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = manifold.getBody0() == &object   ? manifold.getBody1()
                                         : manifold.getBody1() == &object ? manifold.getBody0()
                                                                          : nullptr;
        // The user pointer is read as an actor only on objects whose user index is 0.
        if (!other || other->getUserIndex() != 0)
            continue;
        auto* actor = static_cast<BulletActor*>(other->getUserPointer());
        if (actor && actor->IsSimulatedBody())
            actor->WakeUp(0.4f);
    }
}

namespace {

/// The order of the trigger pass: an actor's serial, then the shape's, which follows the actor's list of shapes.
bool VisitedBefore(const BulletShape* a, const BulletShape* b)
{
    // Pairs compare by their first member, then the second: actor 2 with shape 9 comes before
    // actor 3 with shape 1.
    return std::pair(a->GetOwner().GetSerial(), a->GetSerial()) < std::pair(b->GetOwner().GetSerial(), b->GetSerial());
}

} // namespace

// Inserts in place, so the list stays sorted for the trigger pass without a sort. It holds plain
// pointers: a trigger must be removed before its shape is destroyed.
void BulletScene::AddTrigger(BulletShape& trigger)
{
    m_Triggers.insert(std::ranges::upper_bound(m_Triggers, &trigger, VisitedBefore), &trigger);
}

void BulletScene::RemoveTrigger(BulletShape& trigger)
{
    std::erase(m_Triggers, &trigger);
}

void BulletScene::ForgetShape(const BulletShape& shape)
{
    const uint64_t serial = shape.GetSerial();
    // A pair is stored once, so the shape may be on either side of the key.
    std::erase_if(m_TriggerOverlaps,
                  [&](const auto& entry) { return entry.first.first == serial || entry.first.second == serial; });
    std::erase_if(m_IgnoredShapePairs, [&](const PairKey& key) { return key.first == serial || key.second == serial; });
}

void BulletScene::ForgetActor(const BulletActor& actor)
{
    const uint64_t serial = actor.GetSerial();
    // These keys hold actor serials, unlike the shape serials that ForgetShape looks for.
    std::erase_if(m_Touching,
                  [&](const auto& entry) { return entry.first.first == serial || entry.first.second == serial; });
}

void BulletScene::PrepareStep(float timeStep)
{
    uint32_t iterations = 0;
    for (const std::unique_ptr<BulletActor>& actor : m_Actors) {
        actor->PrepareStep(timeStep);
        if (actor->IsSimulatedBody() && !actor->IsSleeping())
            iterations = std::max(iterations, actor->GetSolverIterationCount());
    }
    for (const std::unique_ptr<BulletJoint>& joint : m_Joints)
        joint->PrepareStep(timeStep);
    btContactSolverInfo& solver = m_World->getSolverInfo();
    // Bullet has one iteration count for the whole world: the most that an awake body asks for.
    solver.m_numIterations = static_cast<int>(iterations ? iterations : 4);
    // The parameter has the opposite sign to Bullet's threshold: a setting of -2 becomes a speed
    // of 2, below which Bullet gives a contact no bounce.
    solver.m_restitutionVelocityThreshold = -m_Kit.GetParameter(PhysicsParameter::BounceThreshold);
    DriveWheels(timeStep);
}

void BulletScene::DriveWheels(float timeStep)
{
    if (m_Wheels.empty())
        return;
    for (WheelAction* wheel : m_Wheels)
        if (wheel->GetShape().GetOwner().IsInWorld())
            wheel->Prepare(timeStep);
    // All from the velocities before any of them: a body's grounded wheels share the stopping of its slip.
    for (WheelAction* wheel : m_Wheels) {
        const BulletActor& actor = wheel->GetShape().GetOwner();
        if (!actor.IsInWorld())
            continue;
        // Counts the grounded wheels on the same actor, this one included. With three of four on
        // the ground, all four are given 3; with none, 0. The count relies on the first loop
        // having prepared every wheel.
        const auto grounded = std::ranges::count_if(m_Wheels, [&](const WheelAction* other) {
            return &other->GetShape().GetOwner() == &actor && other->IsGrounded();
        });
        wheel->Apply(static_cast<int>(grounded));
    }
}

// Bullet calls a plain function, so the scene comes back through the world's user info. It runs
// inside stepSimulation, before any actor has been read back.
void BulletScene::AfterInternalTick(btDynamicsWorld* world, btScalar)
{
    static_cast<BulletScene*>(world->getWorldUserInfo())->m_Solver->MarkSlidingPoints(*world->getDispatcher());
}

void BulletScene::FinishStep()
{
    for (const std::unique_ptr<BulletActor>& actor : m_Actors)
        actor->FinishStep();
}

void BulletScene::Simulate(float timeStep)
{
    if (!m_World)
        return;
    if (!GetGuard().Positive(timeStep, "a time step"))
        return;
    // The flag stays set while the receivers are told, so a call to Simulate from one of them is
    // reported as an error and does not start a step inside this one.
    if (m_InStep) {
        m_Kit.GetOutput().ReportError(PhysicsOutput::kInvalidOperation, "the scene is already stepping",
                                      std::source_location::current());
        return;
    }
    m_InStep = true;
    PrepareStep(timeStep);
    // With no substeps allowed, Bullet advances once by the whole time given: a call with 1/30
    // makes one step of 1/30, not two of 1/60, and no remainder is carried to the next call.
    m_World->stepSimulation(timeStep, 0);
    FinishStep();
    // Joints are checked and projected after the actors have finished, and before any report, so
    // receivers are told about a completed step.
    FinishJoints(timeStep);
    ReportContacts();
    ReportTriggers();
    ReportJointBreaks();
    m_InStep = false;
}

} // namespace Vorna
