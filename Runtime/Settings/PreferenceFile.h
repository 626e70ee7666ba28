#pragma once

#include "Platform/System/SharedFile.h"
#include "Runtime/Utilities/Strings.h"

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace Vorna {

using Preference = std::variant<int32_t, std::string>;

/// The file behind PlayerPrefs: a journal, to which each change adds one record with a checksum. So a change costs one
/// small write, and a process that dies in the middle of it harms no earlier one. The journal is written anew once it
/// is mostly history. Of a damaged file, the records before the damage count.
class PreferenceFile {
public:
    explicit PreferenceFile(std::string absolutePath) : m_File(std::move(absolutePath)) {}

    /// Null when there is no such name. Valid until the next call.
    const Preference* Find(std::string_view name);
    bool Set(std::string_view name, Preference value) { return Change({name, std::move(value)}); }
    void Delete(std::string_view name) { Change({name, std::nullopt}); }
    void DeleteAll();

private:
    struct Record {
        std::string_view name;
        std::optional<Preference> value; ///< Nothing deletes the name.

        std::string Encode() const;
        /// Takes one record off the front of the bytes, unless it is damaged.
        static std::optional<Record> Decode(std::string_view& bytes);
    };

    bool Change(Record record);

    // These need the file's lock.
    bool CatchUp();
    bool Replay(std::string_view journal);
    bool Rewrite();

    const Preference* FindLoaded(std::string_view name) const;
    void Apply(Record record);

    SharedFile m_File;
    std::map<std::string, Preference, LessIgnoreCase> m_Values;
    uint64_t m_LiveSize = 0; ///< The bytes that the records of the current values take.
    bool m_IsDamaged = false;
};

} // namespace Vorna
