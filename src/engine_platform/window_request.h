// What opening an OS window needs, and the key the event loop knows an open window by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zal::platform {

// The windowing library's id of an open window.
using WindowKey = std::uint32_t;

// Straight-alpha RGBA8 pixels, rows top to bottom: exactly width * height * 4 bytes.
struct WindowIcon {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The smallest inner size in logical units; 0 on a side means no minimum on that side.
struct MinimumSize {
    double width = 0.0;
    double height = 0.0;
    bool any() const { return width > 0.0 || height > 0.0; }
};

struct WindowRequest {
    std::size_t index = 0;  // position among the run's windows
    std::string title;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<WindowIcon> icon;
    std::optional<MinimumSize> minimum_size;
    bool decorations = true;
    bool resizable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool minimized = false;
};

}  // namespace zal::platform
