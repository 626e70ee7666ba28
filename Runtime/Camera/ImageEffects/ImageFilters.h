#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace Vorna {

class RenderTexture;

/// One step in the processing of a camera's finished picture.
class ImageFilter {
public:
    /// A null destination is the screen. It may run scripts.
    virtual void RenderImage(RenderTexture* source, RenderTexture* destination) = 0;
    /// Smaller ones run first.
    virtual int32_t GetQueue() const = 0;

protected:
    ~ImageFilter() = default;
};

/// The filters of a camera, borrowed, in the order in which they run.
class ImageFilters {
public:
    /// After those of the same queue.
    void AddFilter(ImageFilter& filter)
    {
        const auto runsEarlier = [&filter](const ImageFilter* other) { return other->GetQueue() <= filter.GetQueue(); };
        m_Filters.insert(std::find_if(m_Filters.rbegin(), m_Filters.rend(), runsEarlier).base(), &filter);
    }
    void RemoveFilter(const ImageFilter& filter) { std::erase(m_Filters, &filter); }

    bool Contains(const ImageFilter* filter) const { return std::ranges::find(m_Filters, filter) != m_Filters.end(); }
    std::span<ImageFilter* const> GetFilters() const { return m_Filters; }

private:
    std::vector<ImageFilter*> m_Filters;
};

} // namespace Vorna
