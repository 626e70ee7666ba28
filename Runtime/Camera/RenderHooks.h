#pragma once

#include "Runtime/BaseClasses/PPtr.h"

#include <algorithm>
#include <limits>

namespace Vorna {

class Shader;

/// A shader to draw with in place of each material's own; none by default. With a tag, a material is drawn by the
/// subshader that agrees with its own shader on that tag, or not at all.
struct ShaderReplacement {
    PPtr<Shader> shader;
    std::string tag;
};

/// Draws before and after everything else that one camera draws.
class CameraRenderHook {
public:
    virtual void RenderBefore(const ShaderReplacement&) {}
    virtual void RenderAfter(const ShaderReplacement&) {}

protected:
    ~CameraRenderHook() = default;
};

inline constexpr int32_t kAfterOpaqueQueue = 2501;

/// Draws for every camera, ahead of the objects of a render queue.
class RenderQueueHook {
public:
    virtual void RenderBefore(int32_t queue, const ShaderReplacement& replacement) = 0;
    /// A camera is about to cull.
    virtual void BeforeCull() {}

protected:
    ~RenderQueueHook() = default;
};

/// Borrowed hooks, by ascending key and then in the order of adding. A walk goes by cursor, so that the hooks may
/// change the list: it skips those that are removed or added on the way.
template <class Hook> class HookList {
    struct Position {
        int32_t key;
        uint64_t serial;

        auto operator<=>(const Position&) const = default;
    };

public:
    static constexpr int32_t kFirstKey = std::numeric_limits<int32_t>::min();
    static constexpr int32_t kLastKey = std::numeric_limits<int32_t>::max();

    struct Cursor {
        Position position; ///< Of the hook that was given last.
        uint64_t lastSerial;
    };

    void Add(Hook& hook, int32_t key = 0)
    {
        const Position position{key, ++m_LastSerial};
        m_Entries.insert(std::ranges::upper_bound(m_Entries, position, {}, &Entry::position), {position, &hook});
    }
    /// At all its keys.
    void Remove(const Hook& hook)
    {
        std::erase_if(m_Entries, [&hook](const Entry& entry) { return entry.hook == &hook; });
    }

    Cursor BeforeFirst() const { return {{kFirstKey, 0}, m_LastSerial}; }
    Cursor AfterLast() const { return {{kLastKey, m_LastSerial + 1}, m_LastSerial}; }

    /// Null, with the cursor where it was, when none is left up to that key.
    Hook* Next(Cursor& cursor, int32_t upToKey = kLastKey) const
    {
        const auto next = std::ranges::upper_bound(m_Entries, cursor.position, {}, &Entry::position);
        return Step(cursor, next, m_Entries.end(), upToKey);
    }
    Hook* Previous(Cursor& cursor) const
    {
        const auto last = std::ranges::lower_bound(m_Entries, cursor.position, {}, &Entry::position);
        return Step(cursor, std::make_reverse_iterator(last), m_Entries.rend(), kLastKey);
    }

private:
    struct Entry {
        Position position;
        Hook* hook;
    };

    template <class Iterator> static Hook* Step(Cursor& cursor, Iterator entry, Iterator end, int32_t upToKey)
    {
        while (entry != end && entry->position.serial > cursor.lastSerial)
            ++entry;
        if (entry == end || entry->position.key > upToKey)
            return nullptr;
        cursor.position = entry->position;
        return entry->hook;
    }

    std::vector<Entry> m_Entries;
    uint64_t m_LastSerial = 0;
};

} // namespace Vorna
