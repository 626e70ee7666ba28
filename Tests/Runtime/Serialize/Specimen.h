/*
 * Provides a sample class and a filled instance for the serialization tests. One Transfer function
 * serves for writing, reading, describing and walking, so its order of calls is the stored layout.
 * Tests address the described fields by index, such as 4 for points and 12 for pixels, and expect
 * the ids set in MakeSpecimen; a change here has to be carried over to them.
 */
#pragma once

#include "Runtime/Serialize/BitField.h"
#include "Tests/Runtime/Serialize/Streams.h"

namespace Vorna {

/// A class with a field of every kind.
struct Specimen {
    static constexpr const char* kTypeName = "Specimen";
    enum class Mode : int32_t { Off, Slow, Fast };

    struct Part {
        static constexpr const char* kTypeName = "Part";
        std::string name;
        std::vector<int16_t> heights;
        Link owner;

        bool operator==(const Part&) const = default;
        template <class Visitor> void Transfer(Visitor& transfer)
        {
            transfer.Transfer(AsAlignedString(name), "name");
            transfer.Transfer(heights, "heights");
            // Three heights of 2 bytes end in the middle of a word, so 2 bytes of padding come
            // before the owner.
            transfer.Align();
            transfer.Transfer(owner, "owner");
        }
    };

    bool enabled = false;
    double precise = 0;
    Mode mode = Mode::Off;
    std::string name;
    std::vector<Vector3f> points;
    std::vector<uint32_t> indices;
    std::vector<Matrix4x4f> poses;
    std::vector<ColorRGBA32> colors;
    std::vector<std::string> tags;
    std::vector<Part> parts;
    std::set<Link> links;
    std::map<std::string, Rectf> regions;
    Bytes pixels;
    BitField mask;

    bool operator==(const Specimen&) const = default;

    template <class Visitor> void Transfer(Visitor& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        // The bool takes one byte, and three more bring the next field to a multiple of four.
        transfer.Align();
        transfer.Transfer(precise, "precise");
        transfer.Transfer(AsSInt32(mode), "mode");
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(points, "points");
        transfer.Transfer(AsUInt32(indices), "indices");
        transfer.Transfer(poses, "poses");
        transfer.Transfer(colors, "colors");
        transfer.Transfer(tags, "tags");
        transfer.Transfer(parts, "parts");
        transfer.Transfer(links, "links");
        transfer.Transfer(regions, "regions");

        // When writing, the size comes from pixels; when reading, the stored one replaces it. The
        // resize must come between the two calls, so that the data has room.
        TypelessBlock block{.size = static_cast<int32_t>(pixels.size())};
        transfer.TransferTypeless(block, "pixels");
        pixels.resize(block.size);
        transfer.TransferTypelessData(block, pixels);
        transfer.Transfer(mask, "mask");
    }
};

inline Specimen MakeSpecimen()
{
    Matrix4x4f pose;
    // An entry off the diagonal reveals a matrix that was transposed on the way.
    pose(0, 3) = 7;
    // Awkward values are chosen on purpose: an index with its top bit set, an empty string and an
    // empty list, 5 pixels that need padding, and links and regions given out of sorted order.
    return {.enabled = true,
            .precise = 0.1,
            .mode = Specimen::Mode::Fast,
            .name = "lamp post",
            .points = {{1, 2, 3}, {4, 5, 6}},
            .indices = {1, 0x80000002, 3},
            .poses = {pose, {}},
            .colors = {{1, 2, 3, 4}},
            .tags = {"ab", "", "cdefg"},
            .parts = {{"arm", {1, -2, 3}, {-12}}, {"bulb", {}, {14}}},
            .links = {{4}, {2}},
            .regions = {{"top", {1, 2, 3, 4}}, {"b", {5, 6, 7, 8}}},
            .pixels = {9, 8, 7, 6, 5},
            .mask = {0x120}};
}

} // namespace Vorna
