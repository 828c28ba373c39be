"""Runs a zal program in a child process, so a window system or a hang cannot reach the
test process itself."""

import json
import os
import queue
import subprocess
import sys
import textwrap
import threading

PACKAGE_ROOT = os.environ.get("ZAL_PACKAGE_ROOT") or os.path.join(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "python")

_WINDOW_ENV = ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")


def child_env(**overrides):
    env = {k: v for k, v in os.environ.items() if k not in _WINDOW_ENV}
    env["PYTHONPATH"] = PACKAGE_ROOT
    env.update({k: v for k, v in overrides.items() if v is not None})
    return env


def run_program(source, timeout=30, **env):
    return subprocess.run([sys.executable, "-c", textwrap.dedent(source)], env=child_env(**env),
                          capture_output=True, text=True, timeout=timeout)


def start_program(source, **env):
    return subprocess.Popen([sys.executable, "-u", "-c", textwrap.dedent(source)], env=child_env(**env),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


class Program:
    """A zal program run on an X server in a child process, and its stream of JSON lines
    (each a list: an event name, then values)."""

    def __init__(self, xserver, source, **env):
        self.process = start_program(source, DISPLAY=xserver.display, **env)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(tuple(json.loads(line)))

    def next(self, timeout=10):
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError("the program said nothing more") from None

    def expect(self, *names, timeout=10):
        got = [self.next(timeout) for _ in names]
        assert [line[0] for line in got] == list(names), got
        return got

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(5)
