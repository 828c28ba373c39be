/*
 * Runs the App's event loop. run() checks every registered Window, builds one platform window
 * request per entry, and hands a RunSession to the platform's multi-window loop. RunSession keeps
 * one WindowRuntime per open OS window, keyed by window key, and turns each platform callback into
 * binding work: input goes to dispatch and window facts, and each frame drains the cross-thread
 * CallQueue, reclaims node handles, steps animations and draws. The queue's waker is set when the
 * loop starts and cleared when run ends, on normal exit and on exception. The App's windows and
 * queue are reported to Python's garbage collector only on the owner thread.
 */
#include "engine_py/window/app.h"

#include "engine_py/animation/animation_frame.h"

#include <map>
#include <optional>
#include <string>

#include <nanobind/stl/optional.h>

#include "engine_core/support/log.h"
#include "engine_platform/event_loop.h"
#include "engine_py/events/dispatch.h"
#include "engine_py/events/scrolling.h"
#include "engine_py/support/error.h"
#include "engine_py/node/handles.h"
#include "engine_py/window/window.h"
#include "engine_py/window/runtime.h"
#include "engine_py/window/window_facts.h"

namespace nb = nanobind;

namespace zal::py {

using core::NodeId;
using core::geometry::Point;
using listeners::WindowEventType;
namespace input = core::input;

namespace {

constexpr const char* log_target = "engine_py::app";

// True only when a focused node still exists in the tree and is a text input; this flag goes back
// to the platform with every input and frame result.
bool text_field_focused(const WindowState& window) {
    auto tree = window.shared.tree.borrow();
    if (!tree->focused) return false;
    const core::Node* node = tree->get(*tree->focused);
    return node && std::holds_alternative<core::TextInputKind>(node->kind);
}

// The pointer shape over `at`: the captured node's, else the hit node's, inherited from the
// nearest ancestor that sets one.
core::Cursor cursor_at(const WindowState& window, Point at) {
    auto tree = window.shared.tree.borrow();
    // A live pointer capture wins over hit testing, so a drag keeps its node's cursor after the
    // pointer leaves that node. A captured id that is gone from the tree falls back to the hit
    // test.
    std::optional<NodeId> start = tree->captured && tree->contains(*tree->captured) ? tree->captured
                                                                                   : tree->hit_test(window.root, at);
    // Walks up the parent chain until a node sets a cursor; the default is used when nothing is
    // hit or no ancestor sets one.
    for (const core::Node* node = start ? tree->get(*start) : nullptr; node;
         node = node->parent ? tree->get(*node->parent) : nullptr) {
        if (node->cursor) return *node->cursor;
    }
    return core::Cursor::default_;
}

// Only these three events carry a position; for any other event the result's cursor stays empty.
std::optional<Point> pointer_point(const input::InputEvent& event) {
    if (const auto* e = std::get_if<input::PointerMoved>(&event)) return Point{e->x, e->y};
    if (const auto* e = std::get_if<input::PointerPressed>(&event)) return Point{e->x, e->y};
    if (const auto* e = std::get_if<input::PointerReleased>(&event)) return Point{e->x, e->y};
    return std::nullopt;
}

// Goes through check(), the same gate every method here passes before touching window state.
WindowState& window_state(const nb::object& window) { return nb::cast<PyWindow&>(window).state.check(); }

// One run of the event loop: the open windows' runtimes and the binding side of every
// platform callback.
class RunSession final : public platform::LoopHandler {
public:
    RunSession(std::vector<nb::object> windows, std::shared_ptr<CallQueue> queue)
        : windows_(std::move(windows)), queue_(std::move(queue)) {}

    // Either one being set makes must_stop end the loop; run rethrows them after its cleanup.
    std::optional<std::string> fatal;
    std::optional<nb::python_error> interrupt;

    void loop_started(const platform::EventLoopWaker& waker) override {
        // Installed before any window opens, so call_soon from another thread can wake the loop
        // from then on.
        queue_->set_waker(waker);
        for (const nb::object& window : windows_) window_events::loop_started(window_state(window), waker);
    }

    bool window_opened(const platform::WindowRequest& request, platform::OsWindow& os_window) override {
        // request.index is the position in app.windows given to window_request, so a Window added
        // twice gets two OS windows.
        nb::object window = windows_.at(request.index);
        // insert_or_assign replaces any runtime already stored under a reused key.
        WindowRuntime& runtime = runtimes_.insert_or_assign(os_window.key(), WindowRuntime(window, os_window))
                                     .first->second;
        window_events::window_opened(runtime.state(), os_window);
        return true;
    }

    platform::InputResult input(platform::WindowKey key, const input::InputEvent& event) override {
        WindowRuntime* runtime = find(key);
        if (!runtime) return {};
        WindowState& window = runtime->state();
        // Modifier changes only update the shared modifier state; they are not dispatched to
        // listeners.
        if (const auto* modifiers = std::get_if<input::ModifiersChanged>(&event)) {
            listeners::current_modifiers() = modifiers->modifiers;
            return {std::nullopt, text_field_focused(window)};
        }
        // The runtime stays put meanwhile: only the loop itself opens and closes windows.
        dispatch::process_input(window, event);
        window_events::on_window_fact(window, event);
        platform::InputResult result{std::nullopt, text_field_focused(window)};
        // The cursor is computed after dispatch, so it reflects any tree changes the handlers
        // made.
        if (const auto at = pointer_point(event)) result.cursor = cursor_at(window, *at);
        return result;
    }

    platform::FrameResult frame(platform::WindowKey key, bool os_requested) override {
        // Queued callables run before this window's animation and drawing, so their changes appear
        // in this frame. This happens even when the key has no runtime.
        queue_->drain();
        node_handles::reclaim();
        WindowRuntime* runtime = find(key);
        if (!runtime) return {};
        WindowState& window = runtime->state();
        // The animation flag is passed back in the frame result alongside the text-field flag.
        const bool animating = animation_frame(window, window.now(), &scrolling::fire_scroll_changes);
        runtime->draw(os_requested);
        return {animating, text_field_focused(window)};
    }

    void window_state_changed(platform::WindowKey key) override {
        if (WindowRuntime* runtime = find(key)) window_events::os_state_changed(runtime->state());
    }

    bool close_requested(platform::WindowKey key) override {
        WindowRuntime* runtime = find(key);
        // An unknown key answers false.
        if (!runtime) return false;
        return !dispatch::deliver_window(runtime->state(), WindowEventType::close_requested);
    }

    void window_closed(platform::WindowKey key) override {
        WindowRuntime* runtime = find(key);
        if (!runtime) return;
        // The runtime goes first, so a `closed` listener sees a window that is no longer open.
        nb::object window = runtime->window;
        // Both are copied out first because erasing the runtime destroys it.
        const platform::OsWindow* os_window = runtime->os_window;
        runtimes_.erase(key);
        WindowState& state = window_state(window);
        window_events::window_closed(state, *os_window);
        dispatch::deliver_window(state, WindowEventType::closed);
    }

    bool in_drag_region(platform::WindowKey key, Point at) override {
        // Called from inside the windowing library's event wait, where the interpreter lock
        // is released; nothing may escape into the library.
        nb::gil_scoped_acquire acquire;
        // Any exception, C++ or Python, is turned into "not a drag point".
        try {
            WindowRuntime* runtime = find(key);
            return runtime && dispatch::is_drag_point(runtime->state(), at);
        } catch (...) {
            return false;
        }
    }

    void wait(const std::function<void()>& block) override {
        // The interpreter lock is released while blocking, so other Python threads can run, and
        // call call_soon, while the loop sleeps.
        nb::gil_scoped_release release;
        block();
    }

    bool must_stop() override {
        if (fatal || interrupt) return true;
        // PyErr_CheckSignals runs Python's signal handlers; a nonzero result, such as
        // KeyboardInterrupt from Ctrl+C, leaves an error set, which nb::python_error captures.
        if (PyErr_CheckSignals() != 0) interrupt.emplace();
        return interrupt.has_value();
    }

private:
    // Returns nullptr for keys of windows that have closed or never opened.
    WindowRuntime* find(platform::WindowKey key) {
        const auto found = runtimes_.find(key);
        return found == runtimes_.end() ? nullptr : &found->second;
    }

    std::vector<nb::object> windows_;
    std::shared_ptr<CallQueue> queue_;
    // A std::map keeps each WindowRuntime's address stable while other entries are added or
    // erased, which callbacks rely on while holding a runtime pointer.
    std::map<platform::WindowKey, WindowRuntime> runtimes_;
};

void run(PyApp& self, std::optional<uint32_t> max_frames) {
    AppState& app = self.state.check();
    // Checks every window before anything is changed, so a window that fails the check raises
    // before any clock is touched.
    for (const nb::object& window : app.windows) window_state(window);
    // Drops any pinned clock value on each window before the run starts.
    for (const nb::object& window : app.windows) window_state(window).shared.clock.borrow_mut()->pinned.reset();
    if (app.windows.empty()) {
        throw std::runtime_error("App.run() called with no windows -- call add_window() at least once first");
    }
    std::vector<platform::WindowRequest> requests;
    requests.reserve(app.windows.size());
    // Index i travels in the request and comes back as request.index in window_opened.
    for (size_t i = 0; i < app.windows.size(); ++i) {
        requests.push_back(window_events::window_request(window_state(app.windows[i]), i));
    }
    core::log::info(log_target, "starting a real app run session",
                    {{"span", "run"}, {"windows", std::to_string(app.windows.size())}});

    RunSession session(app.windows, app.queue);
    platform::RunOutcome outcome;
    // end_run clears the waker, so a later call_soon does not wake a finished loop, and tells each
    // window the run ended. It runs on both normal and exceptional exit.
    const auto end_run = [&] {
        app.queue->set_waker(std::nullopt);
        for (const nb::object& window : app.windows) window_events::run_ended(window_state(window));
    };
    try {
        outcome = platform::run_windowed_multi(requests, max_frames, session);
    } catch (...) {
        end_run();
        throw;
    }
    end_run();
    // Precedence: interrupt first, then the platform's fatal error, then the session's. A run with
    // no display only logs a warning.
    if (session.interrupt) throw std::move(*session.interrupt);
    if (!outcome.fatal.empty()) throw std::runtime_error(outcome.fatal);
    if (session.fatal) throw std::runtime_error(*session.fatal);
    if (!outcome.ran) {
        core::log::warn(log_target, "no display available, returning without running", {{"error", outcome.error}});
    }
}

// The handle shares the App's queue through its shared_ptr, so it can feed the loop from other
// threads.
nb::object thread_handle(PyApp& self) {
    AppState& app = self.state.check();
    return nb::cast(PyLoopHandle{app.queue});
}

// nb::find gives the window's existing Python object, so the App holds a reference to that same
// object; adding a window twice stores it twice.
void add_window(PyApp& self, PyWindow& window) {
    AppState& app = self.state.check();
    app.windows.push_back(nb::find(&window));
}

// Reports the type, windows and queue to the garbage collector. Off the owner thread nothing is
// reported, because the state is thread-bound.
int app_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(Py_TYPE(self));
    if (!nb::inst_ready(self)) return 0;
    auto& bound = nb::inst_ptr<PyApp>(self)->state;
    if (!bound.on_owner_thread()) return 0;
    for (const nb::object& window : bound.unchecked().windows) Py_VISIT(window.ptr());
    // Queued callables are reported only when this App is the queue's sole owner (see
    // traverse_queue).
    return traverse_queue(bound.unchecked().queue, visit, arg);
}

int app_clear(PyObject* self) {
    if (!nb::inst_ready(self)) return 0;
    auto& bound = nb::inst_ptr<PyApp>(self)->state;
    if (!bound.on_owner_thread()) return 0;
    std::vector<nb::object> windows;
    // The windows are swapped out, so their references drop when the local vector is destroyed at
    // return.
    std::swap(windows, bound.unchecked().windows);
    clear_queue(bound.unchecked().queue);
    return 0;
}

PyType_Slot app_slots[] = {{Py_tp_traverse, reinterpret_cast<void*>(app_traverse)},
                           {Py_tp_clear, reinterpret_cast<void*>(app_clear)},
                           {0, nullptr}};

}  // namespace

void bind_app(nb::module_& m) {
    nb::class_<PyApp>(m, "App", nb::type_slots(app_slots),
                      "The program's event loop: add windows, then run() until they all close.")
        .def(nb::init<>())
        .def("add_window", &add_window, nb::arg("window"))
        .def("run", &run, nb::arg("max_frames") = nb::none())
        .def("thread_handle", &thread_handle);
}

}  // namespace zal::py
