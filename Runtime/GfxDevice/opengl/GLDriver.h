#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vorna {

/// The display driver behind OpenGL, on a system that names one.
struct DisplayDriver {
    using Version = std::array<int32_t, 4>;

    std::string name;
    Version version{};
};

/// What an implementation of OpenGL says about itself.
struct GLDriver {
    /// Whether the name is a whole word of `extensions`.
    bool HasGLExtension(std::string_view name) const;
    bool VendorHas(std::string_view text) const { return vendor.find(text) != std::string::npos; }
    bool RendererHas(std::string_view text) const { return renderer.find(text) != std::string::npos; }

    std::string vendor;
    std::string renderer;
    std::string versionString;
    int32_t version = 0; ///< 21 for OpenGL 2.1.
    std::string extensions;
    std::optional<DisplayDriver> displayDriver;
};

/// 21 for "2.1.2 Some vendor".
int32_t ParseGLVersion(std::string_view versionString);

} // namespace Vorna
