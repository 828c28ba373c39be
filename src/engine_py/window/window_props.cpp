/*
 * Implements Window.get and Window.set for Python. `set` runs every keyword through parse_change,
 * which fills a WindowChanges record and raises ValueError at the first bad name or value. Only
 * after the whole loop succeeds does apply write the values into the window's cells and, while an
 * OS window exists, pass them on to it. `get` answers from the handles, and reads live OS facts
 * instead while the window is open. parse_icon and parse_min_edge are the same validators `set`
 * uses, and the header exposes them under window_events.
 */
#include "engine_py/window/window_props.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include <nanobind/stl/string.h>

#include "engine_core/support/text_quote.h"
#include "engine_platform/desktop_settings.h"
#include "engine_py/support/py_values.h"
#include "engine_py/window/window_facts.h"

namespace nb = nanobind;

namespace zal::py {

namespace {

// Names that `get` answers, and the list shown when a name is unknown. `dark` and
// `partial_redraw_active` appear here but in neither list below, so `set` reports them as unknown
// rather than read-only.
constexpr std::array<std::string_view, 20> readable = {
    "width",      "height",         "title",      "scale_factor", "dark",      "partial_redraw", "partial_redraw_active",
    "show_damage", "decorations",   "maximized",  "minimized",    "active",    "fullscreen",     "min_width",
    "min_height", "platform",       "resize_border", "system_menu", "titlebar_inset", "native_controls"};

// Names that parse_change accepts; they are joined into the error text for read-only and unknown
// names.
constexpr std::array<std::string_view, 10> settable = {"title",      "partial_redraw", "show_damage", "decorations",
                                                       "fullscreen", "min_width",      "min_height",  "icon",
                                                       "resize_border", "system_menu"};

// Readable names that `set` rejects with a read-only message rather than an unknown-name one.
constexpr std::array<std::string_view, 9> read_only = {"width",     "height",       "active",
                                                       "platform",  "maximized",    "minimized",
                                                       "scale_factor", "titlebar_inset", "native_controls"};

bool contains(std::span<const std::string_view> words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Every validation error here becomes a Python ValueError naming the property: fail("title", "must
// be a str") raises "window property `title` must be a str".
[[noreturn]] void fail(std::string_view name, std::string_view rest) {
    throw nb::value_error(("window property `" + std::string(name) + "` " + std::string(rest)).c_str());
}

// The properties one `set` call gives, validated; applied only when all of them are.
struct WindowChanges {
    std::optional<std::string> title;
    std::optional<bool> partial_redraw;
    std::optional<bool> show_damage;
    std::optional<bool> decorations;
    std::optional<double> resize_border;
    std::optional<bool> system_menu;
    std::optional<bool> fullscreen;
    std::optional<double> min_width;
    std::optional<double> min_height;
    // Given: the outer optional; cleared: an empty inner one.
    std::optional<std::optional<platform::WindowIcon>> icon;
};

// Once is_bool has passed, the value is read by comparing its identity with Py_True.
bool parse_flag(std::string_view name, nb::handle value) {
    if (!values::is_bool(value)) fail(name, "must be a bool");
    return value.ptr() == Py_True;
}

// Checks one keyword and records it in `changes` without touching the window, so an exception
// partway through a batch leaves every property as it was. Settable names are matched first, then
// read_only; any other name is reported as unknown.
void parse_change(WindowChanges& changes, std::string_view name, nb::handle value) {
    if (name == "title") {
        const auto text = values::to_str(value);
        if (!text) fail(name, "must be a str");
        changes.title = std::string(*text);
    } else if (name == "partial_redraw") {
        changes.partial_redraw = parse_flag(name, value);
    } else if (name == "show_damage") {
        changes.show_damage = parse_flag(name, value);
    } else if (name == "decorations") {
        changes.decorations = parse_flag(name, value);
    } else if (name == "fullscreen") {
        changes.fullscreen = parse_flag(name, value);
    } else if (name == "system_menu") {
        changes.system_menu = parse_flag(name, value);
    } else if (name == "min_width") {
        // min_width, min_height and resize_border share one validator, so each must be a finite
        // number >= 0.
        changes.min_width = window_events::parse_min_edge(name, value);
    } else if (name == "min_height") {
        changes.min_height = window_events::parse_min_edge(name, value);
    } else if (name == "resize_border") {
        changes.resize_border = window_events::parse_min_edge(name, value);
    } else if (name == "icon") {
        // None gives an engaged outer optional holding an empty inner one, and apply turns that
        // into clearing the icon.
        changes.icon = window_events::parse_icon(value);
    } else if (contains(read_only, name)) {
        throw nb::value_error(("window property `" + std::string(name) + "` is read-only -- settable: " +
                               values::joined(settable))
                                  .c_str());
    } else {
        throw nb::value_error(
            ("unknown window property " + core::quoted(name) + " -- settable: " + values::joined(settable)).c_str());
    }
}

// Writes only the fields that were given. Each one goes into the cells first, and also to the OS
// window when one is open; before opening, only the cells change.
void apply(WindowState& window, WindowChanges& changes) {
    WindowHandles& handles = window.handles;
    platform::OsWindow* os = handles.os_window;
    if (changes.title) {
        window.title = std::move(*changes.title);
        if (os) os->set_title(window.title);
    }
    if (changes.partial_redraw) handles.partial_redraw = *changes.partial_redraw;
    if (changes.show_damage) handles.show_damage = *changes.show_damage;
    if (changes.decorations) {
        if (os) os->set_decorations(*changes.decorations);
        handles.decorations = *changes.decorations;
    }
    if (changes.resize_border) {
        handles.resize_border = *changes.resize_border;
        if (os) os->set_resize_border(handles.resize_border);
    }
    if (changes.system_menu) handles.system_menu = *changes.system_menu;
    if (changes.fullscreen) {
        if (os) os->set_fullscreen(*changes.fullscreen);
        handles.fullscreen = *changes.fullscreen;
    }
    // Only the edge that was given replaces its stored value. With a stored minimum of 100x50,
    // setting min_width=300 alone gives 300x50.
    if (changes.min_width || changes.min_height) {
        handles.minimum_size = {changes.min_width.value_or(handles.minimum_size.width),
                                changes.min_height.value_or(handles.minimum_size.height)};
        if (os) {
            os->set_minimum_size(handles.minimum_size);
            // While the window is open it is also grown to the new minimum; before opening, only
            // the recorded minimum changes.
            window_events::grow_to_minimum(window);
        }
    }
    if (changes.icon) {
        // The icon is moved into the cell, and the OS window gets a pointer to that stored copy,
        // or null to clear it.
        handles.icon = std::move(*changes.icon);
        if (os) os->set_icon(handles.icon ? &*handles.icon : nullptr);
    }
}

// Parses every keyword before applying any, so one bad entry raises and leaves all properties
// unchanged. A key that is not a str becomes the empty name, which parse_change reports as
// unknown.
void set(PyWindow& self, nb::kwargs props) {
    WindowState& window = self.state.check();
    WindowChanges changes;
    for (auto [key, value] : props) {
        const auto name = values::to_str(key);
        parse_change(changes, name.value_or(""), value);
    }
    apply(window, changes);
}

nb::object get(PyWindow& self, const std::string& name) {
    WindowState& window = self.state.check();
    const WindowHandles& handles = window.handles;
    const platform::OsWindow* os = handles.os_window;
    if (name == "width") return nb::float_(double(handles.width));
    if (name == "height") return nb::float_(double(handles.height));
    if (name == "title") return values::str_to_py(window.title);
    // With no OS window, scale_factor reads as 1.0 and `dark` reads as None.
    if (name == "scale_factor") return nb::float_(os ? os->scale_factor() : 1.0);
    if (name == "dark") return os ? nb::object(nb::bool_(platform::desktop::prefers_dark())) : nb::none();
    if (name == "partial_redraw") return nb::bool_(handles.partial_redraw);
    // None until the window has opened and the choice is made. After that it is true only while
    // both the persistent target was kept and partial_redraw is still on: decided true, then set
    // partial_redraw=False, reads False.
    if (name == "partial_redraw_active") {
        if (!handles.partial_redraw_active) return nb::none();
        return nb::bool_(*handles.partial_redraw_active && handles.partial_redraw);
    }
    if (name == "show_damage") return nb::bool_(handles.show_damage);
    if (name == "decorations") return nb::bool_(handles.decorations);
    // While the window is open, these four come from the OS window; before that, they come from
    // the recorded requests.
    if (name == "maximized") return nb::bool_(os ? os->is_maximized() : handles.maximized);
    if (name == "minimized") return nb::bool_(os ? os->is_minimized() : handles.minimized);
    if (name == "active") return nb::bool_(os ? os->has_focus() : handles.active);
    if (name == "fullscreen") return nb::bool_(os ? os->is_fullscreen() : handles.fullscreen);
    if (name == "min_width") return nb::float_(handles.minimum_size.width);
    if (name == "min_height") return nb::float_(handles.minimum_size.height);
    if (name == "platform") return nb::str("linux");
    if (name == "resize_border") return nb::float_(handles.resize_border);
    if (name == "system_menu") return nb::bool_(handles.system_menu);
    if (name == "titlebar_inset") {
        // The pair is stored as (height, width), and the tuple keeps that order.
        const auto [height, width] = os ? window_events::titlebar_inset(*os) : handles.titlebar_inset;
        return nb::make_tuple(height, width);
    }
    if (name == "native_controls") return nb::bool_(window_events::native_controls(handles));
    throw nb::value_error(
        ("unknown window property " + core::quoted(name) + " -- valid: " + values::joined(readable)).c_str());
}

// Builds the base-10 text by prepending one digit at a time; the do/while gives "0" for zero.
// std::to_string has no 128-bit overload.
std::string decimal(unsigned __int128 value) {
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}

}  // namespace

namespace window_events {

// None means clear. Anything else must be a 3-tuple of pixel bytes and two sides in 1..UINT32_MAX;
// a list, a tuple of another length or a bad item all raise the same shape message.
std::optional<platform::WindowIcon> parse_icon(nb::handle value) {
    if (value.is_none()) return std::nullopt;
    const auto side = [](nb::handle item) -> std::optional<uint32_t> {
        const auto number = values::to_int64(item, false);
        if (!number || *number < 1 || *number > std::numeric_limits<uint32_t>::max()) return std::nullopt;
        return uint32_t(*number);
    };
    std::optional<std::vector<uint8_t>> rgba;
    std::optional<uint32_t> width, height;
    if (PyTuple_Check(value.ptr()) && PyTuple_GET_SIZE(value.ptr()) == 3) {
        rgba = values::to_pixel_bytes(PyTuple_GET_ITEM(value.ptr(), 0));
        width = side(PyTuple_GET_ITEM(value.ptr(), 1));
        height = side(PyTuple_GET_ITEM(value.ptr(), 2));
    }
    if (!rgba || !width || !height) {
        fail("icon", "must be (rgba, width, height): RGBA8 bytes and two positive ints, or None");
    }
    // The product is computed in 128 bits because the largest sides, 4294967295 x 4294967295 x 4,
    // would not fit in 64. A 2x3 icon needs exactly 24 bytes, no more and no fewer.
    const unsigned __int128 needed = (unsigned __int128)*width * *height * 4;
    if (needed != rgba->size()) {
        throw nb::value_error(("window property `icon`: " + std::to_string(*width) + "x" + std::to_string(*height) +
                               " needs " + decimal(needed) + " bytes of RGBA8, got " + std::to_string(rgba->size()))
                                  .c_str());
    }
    return platform::WindowIcon{std::move(*rgba), *width, *height};
}

double parse_min_edge(std::string_view name, nb::handle value) {
    const auto number = values::to_double(value, false);
    // The negation catches NaN, and isfinite rejects both infinities.
    if (!number || !std::isfinite(*number) || *number < 0.0) fail(name, "must be a number >= 0");
    // -0.0 reads back as 0.0.
    return *number + 0.0;
}

}  // namespace window_events

// Adds get and set to the Python Window class; `set` takes its properties as keyword arguments
// only.
void bind_window_props(nb::class_<PyWindow>& window_class) {
    window_class.def("get", &get, nb::arg("name"), "The window property `name`.")
        .def("set", &set, nb::arg("props"), "Sets window properties: all of them, or none when one is invalid.");
}

}  // namespace zal::py
