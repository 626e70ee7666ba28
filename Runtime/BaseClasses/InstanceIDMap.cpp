#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>

namespace Vorna {

bool InstanceIDMap::Insert(int32_t instanceID, Object& object)
{
    if (instanceID == 0 || instanceID % 2 != 0 || Find(instanceID))
        return false;

    Pages& pages = m_Sides[instanceID < 0];
    const uint32_t index = GetIndex(instanceID);
    if (index / kPageSize >= pages.size())
        pages.resize(index / kPageSize + 1);
    std::unique_ptr<Page>& page = pages[index / kPageSize];
    if (!page)
        page = std::make_unique<Page>();

    page->objects[index % kPageSize] = &object;
    ++page->count;
    ++m_Size;
    return true;
}

void InstanceIDMap::Erase(int32_t instanceID, const Object& object)
{
    if (Find(instanceID) != &object)
        return;

    const uint32_t index = GetIndex(instanceID);
    std::unique_ptr<Page>& page = m_Sides[instanceID < 0][index / kPageSize];
    page->objects[index % kPageSize] = nullptr;
    --m_Size;
    if (--page->count == 0)
        page.reset();
}

std::vector<Object*> InstanceIDMap::GetObjects() const
{
    std::vector<Object*> objects;
    objects.reserve(m_Size);
    const auto append = [&](const Pages& pages) {
        for (const std::unique_ptr<Page>& page : pages) {
            if (page)
                std::ranges::remove_copy(page->objects, std::back_inserter(objects), nullptr);
        }
    };

    const auto& [fileObjects, runTimeObjects] = m_Sides;
    append(runTimeObjects);
    std::ranges::reverse(objects);
    append(fileObjects);
    return objects;
}

} // namespace Vorna
