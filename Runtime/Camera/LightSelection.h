#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/SceneSlot.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <optional>
#include <span>
#include <vector>

namespace Vorna {

class Light;
struct ActiveLight;

struct ObjectLightEntry {
    PPtr<Light> light; ///< A script may destroy it before it is drawn.
    float weight;      ///< The share of the light that is drawn in this way.

    bool operator==(const ObjectLightEntry&) const = default;
};

/// How one object is lit. Its entries are kept by the selection that made it.
struct ObjectLightRecord {
    ColorRGBA ambient; ///< The sum of the lights that found no room.
    uint32_t firstEntry = 0;
    uint32_t pixelCount = 0;
    uint32_t vertexCount = 0;
};

struct LightLimits {
    int32_t pixelLights;  ///< Important lights may go beyond it.
    int32_t vertexLights; ///< Of the device.
};

/// Decides which lights light an object per pixel, which per vertex, and which only add to its ambient light. The last
/// light within a limit is shared with the next way down, so that nothing pops when lights change places. Once warm,
/// it allocates nothing.
class LightSelection {
public:
    /// Ends all records.
    void Clear()
    {
        m_Entries.clear();
        m_SharedRecord.reset();
    }

    /// Without `usesPixelLighting` there are no pixel lights. Of equal lights, the lower instance id comes first.
    ObjectLightRecord SelectObjectLights(const SceneSlot& object, std::span<const ActiveLight> lights,
                                         LightLimits limits, bool usesPixelLighting)
    {
        if (m_SharedRecord && m_SharedRecord->Serves(lights, object.layer, limits, usesPixelLighting) &&
            AreAllDirectional(lights))
            return m_SharedRecord->record;
        return SelectObjectLightsAnew(object, lights, limits, usesPixelLighting);
    }

    std::span<const ObjectLightEntry> GetPixelLights(const ObjectLightRecord& record) const
    {
        return std::span(m_Entries).subspan(record.firstEntry, record.pixelCount);
    }
    std::span<const ObjectLightEntry> GetVertexLights(const ObjectLightRecord& record) const
    {
        return std::span(m_Entries).subspan(record.firstEntry + record.pixelCount, record.vertexCount);
    }

    /// While it holds, an object is given the record of the object of the call before when the two share a layer, the
    /// limits and the way of lighting: a directional light reaches every object of its layers alike.
    static bool AreAllDirectional(std::span<const ActiveLight> lights);

private:
    /// In the order in which lights get their places.
    enum class LightRenderClass : uint8_t { Pixel, Auto, Vertex };

    struct Candidate {
        const Light* light;
        float importance;
        float weight;
        LightRenderClass renderClass;
    };

    ObjectLightRecord SelectObjectLightsAnew(const SceneSlot& object, std::span<const ActiveLight> lights,
                                             LightLimits limits, bool usesPixelLighting);
    void CollectObjectLights(const SceneSlot& object, std::span<const ActiveLight> lights);
    /// Gives the candidates that are left, wholly or in part.
    std::span<const Candidate> AddPixelLights(size_t limit);
    float GetLastPixelLightWeight(size_t index) const;
    /// Gives the sum of what is left.
    ColorRGBA AddVertexLights(std::span<const Candidate> candidates, size_t limit, const Vector3f& center);

    /// A directional light reaches every object of its layers alike. While all lights are directional, objects of one
    /// layer get the same lights, and so share a record.
    struct SharedRecord {
        std::span<const ActiveLight> lights;
        uint32_t layer;
        LightLimits limits;
        bool usesPixelLighting;
        ObjectLightRecord record;

        bool Serves(std::span<const ActiveLight> otherLights, uint32_t otherLayer, LightLimits otherLimits,
                    bool otherUsesPixelLighting) const
        {
            return otherLights.data() == lights.data() && otherLights.size() == lights.size() && otherLayer == layer &&
                   otherLimits.pixelLights == limits.pixelLights && otherLimits.vertexLights == limits.vertexLights &&
                   otherUsesPixelLighting == usesPixelLighting;
        }
    };

    std::vector<ObjectLightEntry> m_Entries;
    std::vector<Candidate> m_Candidates;
    std::optional<SharedRecord> m_SharedRecord;
};

/// Makes these the device's lights, as far as it has room, and switches the others off. Sends nothing while the device
/// still has what the last call gave it and no light has changed.
void SetupObjectVertexLights(std::span<const ObjectLightEntry> lights);

} // namespace Vorna
