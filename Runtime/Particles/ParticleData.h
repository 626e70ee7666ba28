#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Scalar.h"
#include "Runtime/Math/Vector3.h"

#include <vector>

namespace Vorna {

/// One particle beside its position. Energy is the remaining life in ticks of 1/1024 second; it is alive while that is
/// at least 1.
struct ParticleData {
    Vector3f velocity;
    float size = 0;
    int32_t energy = 0;
    ColorRGBA32 color;
};

/// A particle as scripts exchange it: 48 bytes, energy in seconds.
struct ScriptParticle {
    Vector3f position;
    Vector3f velocity;
    float size = 0;
    float energy = 0;
    ColorRGBA color;
};
static_assert(sizeof(ScriptParticle) == 48);

/// The most particles one system holds. Four vertices each, they fit one chunk of the dynamic buffer.
inline constexpr uint32_t kMaxParticleCount = 16250;
inline constexpr float kSecondsPerTick = 1.0f / 1024;

/// Seconds as ticks of 1/1024. Long lives saturate below the largest count, so that one tick more still fits.
inline int32_t SecondsToTicks(float seconds)
{
    constexpr float kLongestLife = 1048575.0f;
    constexpr int32_t kLongestTicks = 0x7ffffffe;
    if (!(seconds < kLongestLife))
        return std::isnan(seconds) ? 0 : kLongestTicks;
    return TruncateToInt(seconds * 1024);
}

/// What an emitter and its animator, collider and renderer share each frame.
struct ParticleSystemInfo {
    MinMaxAABB bounds;         ///< Of the positions; sizes are left out.
    float maxSize = 0;         ///< The emitter's largest initial size.
    float maxParticleSize = 0; ///< The largest size that any particle can reach.
    float maxEnergy = 0;       ///< The emitter's longest life, in seconds.
    bool useWorldSpace = true; ///< Positions are in the world, else in the emitter's space without scale.
    bool hadEmitOn = false;    ///< Emission has been on since the emitter was last activated.
    bool emitOn = false;
};

/// Positions and records, indexed alike. Neither gives back capacity; `room` is what steady emission may fill.
struct ParticleArrays {
    std::vector<Vector3f> positions;
    std::vector<ParticleData> particles;
    size_t room = 0;

    size_t size() const { return particles.size(); }
    bool empty() const { return particles.empty(); }
    /// Growth beyond the room becomes room.
    void Resize(size_t count)
    {
        positions.resize(count);
        particles.resize(count);
        room = std::max(room, count);
    }
    void Reserve(size_t count)
    {
        positions.reserve(count);
        particles.reserve(count);
        room = std::max(room, count);
    }
};

/// Moves the last particle into `index`. A walk that kills stays on the same index.
inline void KillParticle(ParticleArrays& arrays, size_t index)
{
    if (arrays.particles.empty())
        return;
    arrays.positions[index] = arrays.positions.back();
    arrays.particles[index] = arrays.particles.back();
    arrays.positions.pop_back();
    arrays.particles.pop_back();
}

} // namespace Vorna
