/*
 * Packs a rotation curve into bit vectors and back. Compression splits the keys into three
 * streams, times, values and slopes, and decompression checks the lengths of these against each
 * other before it joins them again by index. Transfer carries the packed form through
 * serialization. The round trip is lossy: times are cut to hundredths of a second.
 */
#include "Runtime/Mesh/CompressedAnimationCurve.h"

#include "Runtime/Serialize/Transfer.h"

namespace Vorna {
namespace {

using Key = Keyframe<Quaternionf>;

constexpr int kSlopeBitSize = 6;
constexpr size_t kFloatsPerSlope = 4;
constexpr float kTicksPerSecond = 100;
constexpr double kSecondsPerTick = 0.01;

void PackTimes(std::span<const Key> keys, PackedBitVector& packed)
{
    // At most 0: a curve that begins later keeps its start, while one with negative times is
    // shifted to begin at 0. The shift is not stored.
    float base = 0;
    for (const Key& key : keys)
        base = std::min(base, key.time);

    std::vector<uint32_t> steps;
    uint32_t previous = 0;
    for (const Key& key : keys) {
        const uint32_t ticks = TruncateToInt((key.time - base) * kTicksPerSecond);
        // Keys at -0.5, 0 and 1 have base -0.5 and ticks 0, 50 and 150, stored as steps 0, 50 and
        // 100. The steps are unsigned, so key times must not decrease.
        steps.push_back(ticks - std::exchange(previous, ticks));
    }
    packed.PackInts(steps);
}

std::vector<Key> UnpackTimes(const PackedBitVector& packed)
{
    std::vector<Key> keys;
    keys.reserve(packed.m_NumItems);
    uint64_t ticks = 0;
    for (const uint32_t step : packed.UnpackInts()) {
        ticks += step;
        // DecompressQuatCurve fills in the value and slopes afterwards.
        keys.push_back({.time = static_cast<float>(ticks * kSecondsPerTick)});
    }
    return keys;
}

void PackSlopes(std::span<const Key> keys, PackedBitVectorFloat& packed)
{
    std::vector<float> floats;
    const auto appendAll = [&](Quaternionf Key::* side) {
        for (const Key& key : keys)
            floats.insert(floats.end(), {(key.*side).x, (key.*side).y, (key.*side).z, (key.*side).w});
    };
    // All in slopes come first. Out slopes follow only when some key's two slopes differ, so 3
    // keys give 12 or 24 floats, and UnpackSlopes tells the cases apart by that count.
    appendAll(&Key::inSlope);
    if (std::ranges::any_of(keys, [](const Key& key) { return key.inSlope != key.outSlope; }))
        appendAll(&Key::outSlope);
    packed.PackFloats(floats, kSlopeBitSize);
}

void UnpackSlopes(const PackedBitVectorFloat& packed, std::span<Key> keys)
{
    const std::vector<float> floats = packed.UnpackFloats();
    const auto getSlope = [&](size_t index) {
        const float* slope = &floats[kFloatsPerSlope * index];
        return Quaternionf(slope[0], slope[1], slope[2], slope[3]);
    };
    // Without stored out slopes this is 0, and the in slopes are read a second time.
    const size_t firstOutSlope = floats.size() == 2 * kFloatsPerSlope * keys.size() ? keys.size() : 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i].inSlope = getSlope(i);
        keys[i].outSlope = getSlope(firstOutSlope + i);
    }
}

} // namespace

CompressedAnimationCurve CompressedAnimationCurve::CompressQuatCurve(const QuaternionCurve& source)
{
    CompressedAnimationCurve packed{.m_Path = source.path,
                                    .m_PreInfinity = source.curve.GetData().m_PreInfinity,
                                    .m_PostInfinity = source.curve.GetData().m_PostInfinity};
    const std::span<const Key> keys = source.curve.GetKeys();
    std::vector<Quaternionf> values(keys.size());
    std::ranges::transform(keys, values.begin(), &Key::value);

    PackTimes(keys, packed.m_Times);
    packed.m_Values.PackQuats(values);
    PackSlopes(keys, packed.m_Slopes);
    return packed;
}

std::optional<QuaternionCurve> CompressedAnimationCurve::DecompressQuatCurve() const
{
    const size_t keyCount = m_Times.m_NumItems;
    // Unpacking indexes values and slopes by key, so a stream that is too short would be read past
    // its end.
    if (!m_Times.IsSound() || !m_Values.IsSound() || !m_Slopes.IsSound() || m_Values.m_NumItems != keyCount ||
        m_Slopes.m_NumItems < kFloatsPerSlope * keyCount)
        return std::nullopt;

    std::vector<Key> keys = UnpackTimes(m_Times);
    const std::vector<Quaternionf> values = m_Values.UnpackQuats();
    for (size_t i = 0; i < keyCount; ++i)
        keys[i].value = values[i];
    UnpackSlopes(m_Slopes, keys);

    QuaternionCurve result{.path = m_Path};
    result.curve.Edit() = {std::move(keys), m_PreInfinity, m_PostInfinity};
    return result;
}

template <class Visitor> void CompressedAnimationCurve::Transfer(Visitor& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Align();
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}

// The template's body is visible only here, so it is instantiated here for users elsewhere.
VORNA_INSTANTIATE_TRANSFER(CompressedAnimationCurve);

} // namespace Vorna
