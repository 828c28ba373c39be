"""The demo gallery: one of each node kind."""

import os

import zal

print("zal gallery:", ", ".join(zal.__all__) or "(no classes yet)")


def display_reachable():
    return any(os.environ.get(name) for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"))


if __name__ == "__main__" and display_reachable():
    window = zal.Window(960, 640, title="zal gallery")
    app = zal.App()
    app.add_window(window)
    app.run()
