#include "engine_platform/desktop_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

namespace zal::platform::desktop {

// No desktop setting is read without a session bus; these are the common desktop defaults.
std::chrono::milliseconds double_click_interval() { return std::chrono::milliseconds(400); }

TitlebarAction titlebar_double_click_action() { return TitlebarAction::toggle_maximize; }

bool prefers_dark() {
    // GTK_THEME is "Name" or "Name:variant"; a variant decides, else a name "…-dark" is dark.
    const char* value = std::getenv("GTK_THEME");
    if (!value) return false;
    std::string theme(value);
    std::transform(theme.begin(), theme.end(), theme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::size_t colon = theme.find(':');
    const std::string name = theme.substr(0, colon);
    if (colon != std::string::npos) return theme.substr(colon + 1) == "dark";
    return name.ends_with("-dark");
}

}  // namespace zal::platform::desktop
