// The clipboard's per-thread handles: the process-local clipboard every thread shares while
// no event loop holds a display; the loop thread's OS clipboard (failing cleanly here, where
// SDL's video is not running) and no handle for other threads while one does. And the
// desktop's colour scheme read from the GTK theme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine_platform/clipboard.h"
#include "engine_platform/desktop_settings.h"

namespace zal::platform {
namespace {

template <typename Work>
auto on_other_thread(Work work) {
    decltype(work()) result{};
    std::thread([&] { result = work(); }).join();
    return result;
}

TEST(PlatformClipboard, ThreadsShareTheLocalClipboardWhileNoLoopRuns) {
    ASSERT_TRUE(on_other_thread([] { return clipboard::write("from a worker"); }));
    EXPECT_EQ(clipboard::read(), std::optional<std::string>("from a worker"));
    ASSERT_TRUE(clipboard::write(""));
    EXPECT_EQ(on_other_thread([] { return clipboard::read(); }), std::nullopt);
}

TEST(PlatformClipboard, WhileALoopRunsOnlyItsThreadReachesTheClipboard) {
    ASSERT_TRUE(clipboard::write("kept"));
    clipboard::use_system_clipboard_on_this_thread(true);
    EXPECT_FALSE(on_other_thread([] { return clipboard::write("refused"); }));
    EXPECT_EQ(on_other_thread([] { return clipboard::read(); }), std::nullopt);
    // This thread's handle is the OS clipboard, which SDL cannot reach without its video.
    EXPECT_FALSE(clipboard::write("no video"));
    EXPECT_EQ(clipboard::read(), std::nullopt);
    clipboard::use_system_clipboard_on_this_thread(false);
    EXPECT_EQ(on_other_thread([] { return clipboard::read(); }), std::optional<std::string>("kept"));
}

TEST(PlatformDesktop, DarkComesFromTheGtkTheme) {
    const struct {
        const char* theme;
        bool dark;
    } cases[] = {{"Adwaita:dark", true}, {"Adwaita-dark", true}, {"Yaru-Dark:light", false}, {"Yaru-Dark", true}, {"Adwaita", false},
                 {"Adwaita:light", false}, {"darkness", false}, {"", false}};
    for (const auto& c : cases) {
        setenv("GTK_THEME", c.theme, 1);
        EXPECT_EQ(desktop::prefers_dark(), c.dark) << c.theme;
    }
    unsetenv("GTK_THEME");
    EXPECT_FALSE(desktop::prefers_dark());
}

}  // namespace
}  // namespace zal::platform
