#pragma once

#include "Runtime/BaseClasses/GameManager.h"

#include <array>

namespace Vorna {

/// The table through which the game managers are reached: one slot for each kind. Main thread only.
struct ManagerContext {
    /// The global managers, then the level managers.
    static constexpr std::array kSlotClasses = {
        ClassID::PlayerSettings,      ClassID::InputManager,          ClassID::TagManager,
        ClassID::AudioManager,        ClassID::ScriptMapper,          ClassID::MonoManager,
        ClassID::RenderManager,       ClassID::TimeManager,           ClassID::AnimationManager,
        ClassID::DelayedCallManager,  ClassID::PhysicsManager,        ClassID::BuildSettings,
        ClassID::NotificationManager, ClassID::QualitySettings,       ClassID::ResourceManager,
        ClassID::NetworkManager,      ClassID::MasterServerInterface, ClassID::Scene,
        ClassID::BehaviourManager,    ClassID::FixedBehaviourManager, ClassID::LateBehaviourManager,
        ClassID::UpdateManager,       ClassID::PipelineManager,       ClassID::RenderSettings,
        ClassID::HaloManager,         ClassID::LightmapSettings,
    };
    static constexpr size_t kManagerCount = kSlotClasses.size();
    static constexpr size_t kGlobalManagerCount = 17;

    /// `kManagerCount` for a class that has no slot.
    static constexpr size_t GetSlot(ClassID classID)
    {
        size_t slot = 0;
        while (slot < kManagerCount && kSlotClasses[slot] != classID)
            ++slot;
        return slot;
    }

    /// The path id of the slot's manager in the file that holds it. The global managers are looked up by it in
    /// "mainData"; the managers of a level are found by their classes.
    static constexpr int32_t GetStoredPathID(size_t slot) { return static_cast<int32_t>(slot) + 1; }

    /// `ClassID::Undefined` when the slot's class is not part of the build; such a slot stays empty.
    static ClassID GetExpectedClassID(size_t slot)
    {
        return GetClassInfo(kSlotClasses[slot]) ? kSlotClasses[slot] : ClassID::Undefined;
    }

    /// Whoever fills a slot makes sure that the manager is of the slot's class.
    std::array<GameManager*, kManagerCount> managers{};
};

inline ManagerContext& GetManagerContext()
{
    static constinit ManagerContext context;
    return context;
}

inline GameManager* GetManagerFromContext(size_t slot)
{
    return GetManagerContext().managers[slot];
}

/// Null while the slot is empty: during start-up, shutdown, and for a level manager between two scenes.
template <class T> T* FindManager()
{
    constexpr size_t kSlot = ManagerContext::GetSlot(T::kClassID);
    static_assert(kSlot < ManagerContext::kManagerCount);
    return static_cast<T*>(GetManagerFromContext(kSlot));
}

template <class T> T& GetManager()
{
    return *FindManager<T>();
}

/// The player has no other state.
constexpr bool IsWorldPlaying()
{
    return true;
}

} // namespace Vorna
