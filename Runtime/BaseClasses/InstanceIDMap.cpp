/*
 * Adds and removes objects in the paged arrays and lists them in id order, keeping page counts,
 * pagesInUse and the total size in step.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>

namespace Vorna {

bool InstanceIDMap::Insert(int32_t instanceID, Object& object)
{
    // Zero has to be refused here, since GetIndex would give it slot 0 of the file ids.
    if (instanceID == 0 || instanceID % 2 != 0 || Find(instanceID))
        return false;

    auto& [pages, pagesInUse] = m_Sides[instanceID < 0];
    // Id 1030 has index 515, which is slot 3 of page 1. Id -1030 has the same place on the other
    // side.
    const uint32_t index = GetIndex(instanceID);
    const uint32_t pageIndex = index / kPageSize;
    if (pageIndex >= pages.size())
        pages.resize(pageIndex + 1);
    std::unique_ptr<Page>& page = pages[pageIndex];
    if (!page) {
        page = std::make_unique<Page>();
        pagesInUse.insert(std::ranges::lower_bound(pagesInUse, pageIndex), pageIndex);
    }

    page->objects[index % kPageSize] = &object;
    ++page->count;
    ++m_Size;
    return true;
}

void InstanceIDMap::Erase(int32_t instanceID, const Object& object)
{
    if (Find(instanceID) != &object)
        return;

    auto& [pages, pagesInUse] = m_Sides[instanceID < 0];
    const uint32_t index = GetIndex(instanceID);
    std::unique_ptr<Page>& page = pages[index / kPageSize];
    page->objects[index % kPageSize] = nullptr;
    --m_Size;
    if (--page->count == 0) {
        // The page's number must leave pagesInUse with it, because walks dereference the listed
        // pages unchecked.
        page.reset();
        pagesInUse.erase(std::ranges::lower_bound(pagesInUse, index / kPageSize));
    }
}

std::vector<Object*> InstanceIDMap::GetObjects() const
{
    std::vector<Object*> objects;
    objects.reserve(m_Size);
    const auto append = [&](const Side& side) {
        for (const uint32_t pageIndex : side.pagesInUse)
            std::ranges::remove_copy(side.pages[pageIndex]->objects, std::back_inserter(objects), nullptr);
    };

    const auto& [fileObjects, runTimeObjects] = m_Sides;
    append(runTimeObjects);
    // Run-time ids come out as -2, -4, -6 and must be turned round before the file ids follow.
    std::ranges::reverse(objects);
    append(fileObjects);
    return objects;
}

} // namespace Vorna
