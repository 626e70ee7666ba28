#pragma once

#include <cstdint>
#include <string_view>

// How engine code marks its work for the profiler:
//
//     VORNA_PROFILE("Camera.Render", Render);
//
// measures the rest of the scope. It is safe on any thread, though only the main one records, and while nothing is
// recorded it costs the test of one byte.

namespace Vorna {

/// The area of the engine that a sample's time is charged to.
enum class ProfilerGroup : uint16_t {
    Render,
    Scripts,
    GUI,
    Physics,
    Animation,
    Audio,
    Particles,
    Network,
    Loading,
    Other,
    GarbageCollection,
    Overhead,
};

std::string_view GetProfilerGroupName(ProfilerGroup group);

enum class ProfilerSampleKind : uint16_t { Named, InvokedMethod, HookedMethod };

/// What a sample measures. It must outlive the recording; samples are told apart by name, not by record.
struct ProfilerSampleInfo {
    const char* name = "";
    ProfilerGroup group = ProfilerGroup::Other;
    ProfilerSampleKind kind = ProfilerSampleKind::Named;
};

/// Whether the calling thread is recording samples. Only the Profiler sets it.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local bool gIsProfilerActive;

void ProfilerBeginSample(const ProfilerSampleInfo& info);
void ProfilerEndSample();

class [[nodiscard]] ScopedProfilerSample {
public:
    explicit ScopedProfilerSample(const ProfilerSampleInfo& info) : m_IsOpen(gIsProfilerActive)
    {
        if (m_IsOpen) [[unlikely]]
            ProfilerBeginSample(info);
    }

    ~ScopedProfilerSample()
    {
        if (m_IsOpen) [[unlikely]]
            ProfilerEndSample();
    }

    ScopedProfilerSample(const ScopedProfilerSample&) = delete;
    ScopedProfilerSample& operator=(const ScopedProfilerSample&) = delete;

private:
    const bool m_IsOpen;
};

} // namespace Vorna

#define VORNA_PROFILE(name, group) VORNA_PROFILE_ON_LINE(name, group, __LINE__)
#define VORNA_PROFILE_ON_LINE(name, group, line) VORNA_PROFILE_VARIABLES(name, group, line)
#define VORNA_PROFILE_VARIABLES(name, group, line)                                                                     \
    static constexpr ::Vorna::ProfilerSampleInfo kSampleInfo##line{name, ::Vorna::ProfilerGroup::group};               \
    const ::Vorna::ScopedProfilerSample profilerSample##line(kSampleInfo##line)
