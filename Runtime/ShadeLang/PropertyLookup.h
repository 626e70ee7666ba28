#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace Vorna::ShadeLang {

class IntShader;
class PropertySheet;

/// Lets the device resolve properties through the current shader and report errors in shaders.
void StartPropertyLookup();
void StopPropertyLookup();

/// The sheets that a lookup for the current shader searches, in order, each with its value stamp. While the view stays
/// the same, so do the floats and the vectors that lookups find, but for the built-in vectors.
struct PropertyView {
    const IntShader* shader = nullptr;
    std::array<const PropertySheet*, 3> sheets{};
    std::array<uint64_t, 3> stamps{};

    bool operator==(const PropertyView&) const = default;
};

/// None while the device does not look properties up through the current shader.
std::optional<PropertyView> GetCurrentPropertyView();
/// Whether GetCurrentPropertyView would give this view, without making one.
bool IsCurrentPropertyView(const PropertyView& view);

} // namespace Vorna::ShadeLang
