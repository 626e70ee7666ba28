#pragma once

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxTypes.h"
#include "Runtime/Math/Vector4.h"

#include <array>
#include <span>

namespace Vorna {

/// The parameters of the bound programs that hold a texture's tiling and offset. Programs are applied before textures
/// are bound, so they wait here for their values; the back end sends them before every draw.
class PendingProgramParameters {
public:
    struct Entry {
        GpuProgramType programType = GpuProgramType::None;
        int32_t index = 0;
        FastPropertyName textureName;
        Vector4f value;
    };

    static constexpr size_t kCapacity = 16;

    void Clear() { m_Count = 0; }

    /// Dropped when the list is full.
    void Add(GpuProgramType programType, int32_t index, FastPropertyName textureName)
    {
        if (m_Count == kCapacity)
            return;
        Entry& entry = m_Entries[m_Count++];
        entry.programType = programType;
        entry.index = index;
        entry.textureName = textureName;
    }

    /// Gives the value to every entry that waits for the texture.
    void Update(FastPropertyName textureName, const Vector4f& scaleOffset)
    {
        for (Entry& entry : std::span(m_Entries).first(m_Count)) {
            if (entry.textureName == textureName)
                entry.value = scaleOffset;
        }
    }

    std::span<const Entry> GetEntries() const { return std::span(m_Entries).first(m_Count); }

private:
    std::array<Entry, kCapacity> m_Entries;
    size_t m_Count = 0;
};

} // namespace Vorna
