/*
 * Builds sample trees from the history's own pool, so that tests can choose exact times. The frame
 * owns only itself: after Take, the caller passes it to the history or frees the tree through the
 * stores, and the builder has no frame left to add to.
 */
#pragma once

#include "Runtime/Diagnostics/ProfilerHistory.h"

#include <initializer_list>

namespace Vorna {

/// Builds a closed frame's tree by hand, with times in ticks.
class ProfilerFrameBuilder {
public:
    explicit ProfilerFrameBuilder(ProfilerHistory& history, int frameIndex = 0) : m_Stores(history.GetStores())
    {
        m_Frame->frameIndex = frameIndex;
        m_Frame->stayedActive = true;
        m_Frame->root = NewSample(kRoot, 0, nullptr);
    }

    ProfilerFrame& GetFrame() { return *m_Frame; }
    ProfilerSample& GetRoot() { return *m_Frame->root; }

    /// Added at the head of the parent's children, as the profiler does.
    ProfilerSample& Add(ProfilerSample& parent, const ProfilerSampleInfo& info, uint64_t time)
    {
        ProfilerSample& sample = *NewSample(info, time, &parent);
        sample.nextSibling = std::exchange(parent.firstChild, &sample);
        return sample;
    }

    std::unique_ptr<ProfilerFrame> Take() { return std::move(m_Frame); }

private:
    static constexpr ProfilerSampleInfo kRoot{"Frame"};

    ProfilerSample* NewSample(const ProfilerSampleInfo& info, uint64_t time, ProfilerSample* parent)
    {
        // The sample keeps the address of its info, so the record has to outlive the tree.
        return new (m_Stores.samplePool.AllocateElement())
            ProfilerSample{.time = time, .info = &info, .parent = parent};
    }

    ProfilerStores& m_Stores;
    std::unique_ptr<ProfilerFrame> m_Frame = std::make_unique<ProfilerFrame>();
};

} // namespace Vorna
