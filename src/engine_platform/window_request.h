// What opening an OS window needs, and the key the event loop knows an open window by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zal::platform {

// The windowing library's id of an open window.
using WindowKey = std::uint32_t;

struct WindowRequest {
    std::size_t index = 0;  // position among the run's windows
    std::string title;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool decorations = true;
    bool resizable = true;
    bool maximized = false;
    bool minimized = false;
};

}  // namespace zal::platform
