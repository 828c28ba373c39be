// Desktop preferences the toolkit follows: the double-click interval, what a double click
// on a title bar does, and whether the desktop asks applications for a dark colour scheme.
#pragma once

#include <chrono>

namespace zal::platform::desktop {

enum class TitlebarAction { toggle_maximize, minimize, none };

std::chrono::milliseconds double_click_interval();
TitlebarAction titlebar_double_click_action();
// The desktop's colour scheme where it can be read (the GTK theme named in the
// environment), else light.
bool prefers_dark();

}  // namespace zal::platform::desktop
