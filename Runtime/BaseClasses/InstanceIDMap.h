#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vorna {

class Object;

/// From instance id to object. Ids are handed out one after another, upwards and downwards from zero, so the map is two
/// paged arrays: a lookup hashes nothing, and a walk is in id order. A page is freed with its last object.
class InstanceIDMap {
public:
    Object* Find(int32_t instanceID) const
    {
        const auto& pages = m_Sides[instanceID < 0].pages;
        const uint32_t index = GetIndex(instanceID);
        const uint32_t page = index / kPageSize;
        return page < pages.size() && pages[page] ? pages[page]->objects[index % kPageSize] : nullptr;
    }

    /// False when the id is taken, or is none that an object can have.
    bool Insert(int32_t instanceID, Object& object);
    /// Nothing happens unless the id stands for this very object.
    void Erase(int32_t instanceID, const Object& object);

    size_t GetSize() const { return m_Size; }
    /// In increasing id order.
    std::vector<Object*> GetObjects() const;
    /// Calls the function with each object, in no particular order. It must not add or remove objects.
    template <class Function> void ForEach(Function&& function) const
    {
        for (const Side& side : m_Sides)
            for (const uint32_t pageIndex : side.pagesInUse)
                for (Object* const object : side.pages[pageIndex]->objects)
                    if (object)
                        function(*object);
    }

private:
    static constexpr uint32_t kPageSize = 512;

    struct Page {
        std::array<Object*, kPageSize> objects{};
        uint32_t count = 0;
    };

    struct Side {
        std::vector<std::unique_ptr<Page>> pages;
        /// Sorted. A walk must not pay for the ids of the past, nor for the gap below one wild id.
        std::vector<uint32_t> pagesInUse;
    };

    /// Half the id's magnitude. The rotation sends an odd id, which no object has, beyond every page.
    static uint32_t GetIndex(int32_t instanceID)
    {
        const auto bits = static_cast<uint32_t>(instanceID);
        return std::rotr(instanceID < 0 ? 0 - bits : bits, 1);
    }

    std::array<Side, 2> m_Sides; ///< File ids, then run-time ids.
    size_t m_Size = 0;
};

} // namespace Vorna
