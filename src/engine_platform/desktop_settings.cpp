#include "engine_platform/desktop_settings.h"

namespace zal::platform::desktop {

// No desktop setting is read without a session bus; these are the common desktop defaults.
std::chrono::milliseconds double_click_interval() { return std::chrono::milliseconds(400); }

TitlebarAction titlebar_double_click_action() { return TitlebarAction::toggle_maximize; }

}  // namespace zal::platform::desktop
