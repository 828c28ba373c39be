"""Runs a zal program in a child process, so a window system or a hang cannot reach the
test process itself."""

import os
import subprocess
import sys
import textwrap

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
