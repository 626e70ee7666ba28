/*
 * Turns a list of shader fragments into the text of one vs_2_0 program. Add puts the fragments
 * that another one needs in front of it; BuildText then numbers the inputs, works out from which
 * entry to which each named value lives, gives it a register for that span, and fills the
 * placeholders entry by entry. Entries hold pointers and string views, so fragments and argument
 * names must outlive the list.
 */
#include "Runtime/GfxDevice/d3d/ShaderFragmentList.h"

#include "Runtime/Utilities/Strings.h"

#include <algorithm>
#include <bit>
#include <span>

namespace Vorna {
namespace {

using Entry = ShaderFragmentList::Entry;

struct InputSyntax {
    const char* placeholder;
    const char* declaration;
};

/// By `VertexChannel`.
constexpr InputSyntax kInputs[] = {{"$IPOS", "dcl_position"},
                                   {"$INOR", "dcl_normal"},
                                   {"$ICOL", "dcl_color"},
                                   {"$IUV0", "dcl_texcoord0"},
                                   {"$IUV1", "dcl_texcoord1"}};

/// Lives in one register from the entry that first writes it to the last that touches it.
struct Value {
    std::string name;
    size_t first;
    size_t last;
    // Stays -1 until AllocateRegisters has run, which must be before Substitute.
    int32_t registerIndex = -1;
};

/// For each entry, a bit for each temporary register that holds a value there.
using Occupancy = std::vector<uint32_t>;

// The order of first use decides the numbers: entries that take normal, position and normal again
// give v0 to the normal and v1 to the position. The declarations and Substitute both rely on this
// order.
std::vector<VertexChannel> ListInputs(std::span<const Entry> entries)
{
    std::vector<VertexChannel> inputs;
    for (const Entry& entry : entries) {
        if (entry.fragment->input != VertexChannel::None && std::ranges::count(inputs, entry.fragment->input) == 0)
            inputs.push_back(entry.fragment->input);
    }
    return inputs;
}

std::vector<Value> ListValues(std::span<const Entry> entries)
{
    std::vector<Value> values;
    const auto touch = [&](std::string_view name, size_t index) {
        if (const auto found = std::ranges::find(values, name, &Value::name); found != values.end())
            found->last = index;
        else
            values.push_back({std::string(name), index, index});
    };
    for (size_t index = 0; index < entries.size(); ++index) {
        for (const std::string& name : SplitString(entries[index].fragment->writes, ' '))
            touch(name, index);
        // An argument counts as a read, so a value named only by a texture output still keeps its
        // register up to that entry.
        for (const std::string& name : SplitString(entries[index].fragment->reads, ' '))
            touch(name == "$0" ? entries[index].argument : name, index);
    }
    return values;
}

// Takes for each value the lowest register that is free in all entries of its life, both ends
// included. With A in entries 0 to 2, B in 1 to 3 and C in 3 to 4, A gets r0, B gets r1, and C
// gets r0 again. Values that meet in a single entry never share, as its text may use both.
Occupancy AllocateRegisters(std::span<Value> values, size_t entryCount)
{
    Occupancy occupancy(entryCount);
    for (Value& value : values) {
        const auto life = std::span(occupancy).subspan(value.first, value.last - value.first + 1);
        uint32_t taken = 0;
        for (const uint32_t row : life)
            taken |= row;
        value.registerIndex = std::countr_one(taken);
        for (uint32_t& row : life)
            row |= 1u << value.registerIndex;
    }
    return occupancy;
}

std::string Substitute(const Entry& entry, std::span<const VertexChannel> inputs, std::span<const Value> values,
                       uint32_t taken)
{
    std::string text(entry.fragment->text);
    const auto replace = [&](const std::string& placeholder, const char* prefix, size_t number) {
        const std::string replacement = prefix + std::to_string(number);
        // The search is for plain text, so no value name may be the beginning of another: "UV"
        // would also match inside "$O_UV0".
        for (size_t at = text.find(placeholder); at != text.npos; at = text.find(placeholder, at))
            text.replace(at, placeholder.size(), replacement);
    };

    for (size_t index = 0; index < inputs.size(); ++index)
        replace(kInputs[ToIndex(inputs[index])].placeholder, "v", index);
    for (const Value& value : values) {
        replace("$O_" + value.name, "r", value.registerIndex);
        if (value.name == entry.argument)
            replace("$I_0", "r", value.registerIndex);
    }
    // Scratch registers are the ones that no value holds in this entry, and the next entry may
    // reuse them. If taken is binary 0101, $TMP0 becomes r1, taken grows to 0111, and $TMP1
    // becomes r3.
    for (int32_t scratch = 0; scratch < entry.fragment->temporaries; ++scratch) {
        replace("$TMP" + std::to_string(scratch), "r", std::countr_one(taken));
        taken |= taken + 1;
    }
    if (entry.parameter >= 0) {
        replace("$PARAM", "", entry.parameter);
        // Column 1 for unit 2 is c21: 12 + 4 * 2 + 1.
        for (int32_t column = 0; column < 4; ++column)
            replace("$TMPARAM" + std::to_string(column), "c", kTextureMatricesRegister + 4 * entry.parameter + column);
    }
    return text;
}

} // namespace

void ShaderFragmentList::Add(const ShaderFragment& fragment, std::string_view argument, int32_t parameter)
{
    const Entry entry{&fragment, argument, parameter};
    // The argument and parameter count too, so one texture output fragment can be there once for
    // each unit.
    if (std::ranges::count(m_Entries, entry) > 0)
        return;
    // The entry itself is stored only after this loop, so needs must not form a circle, or the
    // recursion would not end.
    for (const ShaderFragment* needed : fragment.needs) {
        if (needed)
            Add(*needed);
    }
    m_Entries.push_back(entry);
}

ConstantGroups ShaderFragmentList::BuildText(std::string& text) const
{
    const std::vector<VertexChannel> inputs = ListInputs(m_Entries);
    std::vector<Value> values = ListValues(m_Entries);
    const Occupancy occupancy = AllocateRegisters(values, m_Entries.size());

    text = "vs_2_0\n";
    for (size_t index = 0; index < inputs.size(); ++index)
        text += FormatString("%s v%zu\n", kInputs[ToIndex(inputs[index])].declaration, index);

    ConstantGroups constants = ConstantGroups::None;
    for (size_t index = 0; index < m_Entries.size(); ++index) {
        text += Substitute(m_Entries[index], inputs, values, occupancy[index]);
        constants |= m_Entries[index].fragment->constants;
    }
    return constants;
}

} // namespace Vorna
