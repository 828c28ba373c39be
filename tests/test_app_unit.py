"""App and LoopHandle without a window system: argument checks, thread binding, the call
queue, and runs under SDL's dummy video driver in child processes."""

import pytest

import zal
from _app_process import run_program
from _threads import on_other_thread

NO_WINDOWS = "App.run() called with no windows -- call add_window() at least once first"


def test_app_takes_no_arguments():
    with pytest.raises(TypeError):
        zal.App(1)


@pytest.mark.parametrize("window", [42, None, "window", object()])
def test_add_window_needs_a_window(window):
    with pytest.raises(TypeError, match="window"):
        zal.App().add_window(window)


def test_run_without_windows_raises():
    with pytest.raises(RuntimeError) as raised:
        zal.App().run()
    assert str(raised.value) == NO_WINDOWS


@pytest.mark.parametrize("max_frames", [-1, 2**32, 1.5, "3"])
def test_run_rejects_bad_frame_limits(max_frames):
    app = zal.App()
    app.add_window(zal.Window())
    with pytest.raises(TypeError, match="max_frames"):
        app.run(max_frames=max_frames)


@pytest.mark.parametrize("value, type_name", [(42, "int"), (None, "NoneType"), ("f", "str"), ([], "list")])
def test_call_soon_needs_a_callable(value, type_name):
    handle = zal.App().thread_handle()
    with pytest.raises(TypeError) as raised:
        handle.call_soon(value)
    assert str(raised.value) == f"call_soon() needs a callable, got {type_name}"


@pytest.mark.parametrize("method", ["thread_handle", "run", "add_window"])
def test_app_methods_refuse_other_threads(method):
    app = zal.App()
    args = {"add_window": (zal.Window(),)}.get(method, ())
    outcome = on_other_thread(lambda: getattr(app, method)(*args))
    assert isinstance(outcome.get("error"), zal.FatalError)
    assert "engine_py::app::AppState belongs to the thread that created it" in str(outcome["error"])


def test_loop_handle_works_on_any_thread():
    app = zal.App()
    handle = app.thread_handle()
    assert isinstance(handle, zal.LoopHandle)
    outcome = on_other_thread(lambda: handle.call_soon(print))
    assert outcome == {"value": None}
    other = on_other_thread(lambda: handle.call_soon(3))
    assert isinstance(other["error"], TypeError)


def test_without_a_display_run_returns_at_once():
    result = run_program("""
        import zal
        app = zal.App()
        app.add_window(zal.Window())
        ran = []
        app.thread_handle().call_soon(lambda: ran.append(1))
        print("returned", app.run(), ran)
    """, SPDLOG_LEVEL="warn")
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "returned None []"
    assert "no display available, returning without running" in result.stderr


DUMMY_RUN = """
    import zal
    app = zal.App()
    log = []
    for name in ("a", "b"):
        window = zal.Window(160, 120, title=name)
        window.on("close_requested", lambda name=name: log.append("close_requested " + name))
        window.on("closed", lambda name=name: log.append("closed " + name))
        app.add_window(window)
    handles = [app.thread_handle(), app.thread_handle()]
    drains = []

    def every_frame():
        drains.append(len(log))
        handles[len(drains) % 2].call_soon(every_frame)

    def broken():
        raise ValueError("a queued callable failed")

    handles[0].call_soon(broken)
    handles[1].call_soon(lambda: log.append("after the failure"))
    handles[0].call_soon(every_frame)
    app.run(max_frames=3)
    print(log)
    print(len(drains))
    second = zal.App()
    second.add_window(zal.Window())
    print("second run", second.run())
"""


def test_frame_limit_closes_each_window_after_its_frames():
    result = run_program(DUMMY_RUN, SDL_VIDEODRIVER="dummy", SPDLOG_LEVEL="warn")
    assert result.returncode == 0, result.stderr
    log_line, drains, second = result.stdout.strip().splitlines()
    # The queued callables run first, in queue order, the failure reported and passed over.
    assert eval(log_line) == ["after the failure", "closed a", "closed b"]
    assert "a queued callable failed" in result.stderr and "uncaught exception" in result.stderr
    # A callable queued by a callable waits for the next frame: one run per frame, 3 frames
    # of each window.
    assert int(drains) == 6
    assert second == "second run None"
    assert "no display available, returning without running" in result.stderr


def test_an_interrupt_ends_an_idle_run():
    result = run_program("""
        import os, signal, threading
        import zal
        app = zal.App()
        app.add_window(zal.Window())
        threading.Timer(0.3, lambda: os.kill(os.getpid(), signal.SIGINT)).start()
        try:
            app.run()
        except KeyboardInterrupt:
            print("interrupted")
    """, SDL_VIDEODRIVER="dummy")
    assert result.returncode == 0, result.stderr
    assert result.stdout.strip() == "interrupted"
