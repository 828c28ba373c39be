// Desktop preferences input handling follows: the double-click interval and what a
// double click on a title bar does.
#pragma once

#include <chrono>

namespace zal::platform::desktop {

enum class TitlebarAction { toggle_maximize, minimize, none };

std::chrono::milliseconds double_click_interval();
TitlebarAction titlebar_double_click_action();

}  // namespace zal::platform::desktop
