"""The demo gallery: every node kind zal paints so far, in one 960 x 640 window.

With a display it opens the window; without one it renders the window offscreen and
writes the frame to gallery.png in the current directory.
"""

import os
import struct
import sys
import zlib

import zal

INK = (28, 27, 31, 255)
MUTED = (98, 94, 110, 255)
ACCENT = (103, 80, 164, 255)
SURFACE = (255, 255, 255, 255)
BACKGROUND = (243, 241, 248, 255)
CARD_SHADOWS = [((30, 20, 60, 28), 0, 6, 18, 0), ((30, 20, 60, 18), 0, 1, 3, 0)]


def display_reachable():
    return any(os.environ.get(name) for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"))


def at(window, kind, x, y, width, height, parent=None, **props):
    node = window.create(kind, position="absolute", x=x, y=y, width=width, height=height, **props)
    (parent or window.root).add_child(node)
    return node


def label(window, parent, x, y, text, size=14, weight=400, color=INK, width=None, **props):
    """A text node sized to its text (or wrapped at `width`)."""
    measured_width, height = window.measure_text(text, font_size=size, font_weight=weight, max_width=width,
                                                 **{k: v for k, v in props.items() if k in ("max_lines", "overflow",
                                                                                           "font_style", "wrap",
                                                                                           "font_family")})
    return at(window, "text", x, y, width or measured_width + 1, height, parent, text=text, font_size=size,
              font_weight=weight, fill=color, **props)


def card(window, x, y, width, height, title, caption, **props):
    node = at(window, "box", x, y, width, height, fill=SURFACE, corner_radius=16, shadows=CARD_SHADOWS, **props)
    label(window, node, 16, height - 48, title, size=15, weight=500)
    label(window, node, 16, height - 26, caption, size=12, color=MUTED)
    return node


def gradient_image(width, height):
    """Sunset gradient with a soft checker, as straight RGBA bytes."""
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            t = y / (height - 1)
            r = int(255 * (1 - t) + 103 * t)
            g = int(170 * (1 - t) + 80 * t)
            b = int(120 * (1 - t) + 164 * t)
            if ((x // 8) + (y // 8)) % 2:
                r, g, b = (int(c * 0.9) for c in (r, g, b))
            pixels += bytes((r, g, b, 255))
    return bytes(pixels)


def build(window):
    window.root.set(fill=BACKGROUND)
    label(window, None, 32, 22, "zal gallery", size=28, weight=500)
    label(window, None, 34, 60, "Boxes, shadows, text, images, fields and terminals, painted by the scene renderer.",
          size=14, color=MUTED)

    # Row 1: shapes.
    rounded = card(window, 32, 100, 200, 140, "Rounded box", "corner_radius 16, two shadows")
    at(window, "box", 16, 16, 56, 56, rounded, fill=ACCENT, corner_radius=28)
    at(window, "box", 84, 16, 56, 56, rounded, fill=(233, 221, 255, 255), corner_radius=14)

    corners = card(window, 256, 100, 200, 140, "Per-corner radii", "corner_radius (28, 4, 28, 4)")
    at(window, "box", 16, 16, 168, 56, corners, fill=(125, 82, 96, 255), corner_radius=(28, 4, 28, 4))

    stroked = card(window, 480, 100, 200, 140, "Strokes", "inside the box, any radius")
    at(window, "box", 16, 16, 76, 56, stroked, stroke_color=ACCENT, stroke_width=3, corner_radius=12)
    at(window, "box", 108, 16, 76, 56, stroked, fill=(233, 221, 255, 255), stroke_color=(98, 91, 113, 255),
       stroke_width=1.5, corner_radius=(20, 20, 4, 4))

    layered = card(window, 704, 100, 224, 140, "Opacity", "layers composite once")
    for i, color in enumerate([(220, 60, 90, 255), (60, 140, 220, 255), (250, 180, 40, 255)]):
        at(window, "box", 20 + i * 34, 12, 64, 64, layered, fill=color, corner_radius=32, opacity=0.7)

    # Row 2: a rotated card, text styles, an image.
    tilted = at(window, "box", 44, 286, 176, 120, fill=ACCENT, corner_radius=18, rotation_deg=-6,
                shadows=[((60, 30, 120, 70), 0, 12, 28, -4)])
    label(window, tilted, 18, 18, "Rotated", size=20, weight=500, color=SURFACE)
    label(window, tilted, 18, 48, "rotation_deg −6 about the centre, children included", size=12,
          color=(233, 221, 255, 255), width=140)

    texts = at(window, "box", 256, 270, 424, 170, fill=SURFACE, corner_radius=16, shadows=CARD_SHADOWS)
    label(window, texts, 20, 16, "Typography", size=24, weight=500)
    label(window, texts, 20, 50, "Roboto regular, medium and a synthetic italic", size=14, font_style="italic",
          color=ACCENT)
    label(window, texts, 20, 76, "Text wraps at its box, aligns start, centre or end, and keeps to max_lines with"
          " a clean ellipsis when it runs out of room to show everything it was given.", size=13, color=MUTED,
          width=384, max_lines=2, overflow="ellipsis")
    label(window, texts, 20, 122, "Monospace: Hack Nerd Font Mono", size=13, color=INK,
          font_family="Hack Nerd Font Mono")
    label(window, texts, 20, 142, "مرحبا بالعالم — Arabic falls back per character", size=13, color=MUTED)

    framed = at(window, "box", 704, 270, 224, 170, fill=SURFACE, corner_radius=16, shadows=CARD_SHADOWS)
    photo = at(window, "box", 12, 12, 200, 112, framed, corner_radius=10, clip_children=True)
    at(window, "image", 0, 0, 200, 112, photo, rgba=gradient_image(64, 48), pixel_width=64, pixel_height=48,
       fit="cover")
    label(window, framed, 14, 134, "Image, fit cover", size=15, weight=500)

    # Row 3: text fields and a terminal.
    fields = at(window, "box", 32, 464, 424, 152, fill=SURFACE, corner_radius=16, shadows=CARD_SHADOWS)
    label(window, fields, 20, 14, "Text input", size=15, weight=500)
    for i, props in enumerate([dict(placeholder="Search components…"),
                               dict(text="hello@zal.dev", selection=(0, 5))]):
        frame = at(window, "box", 20, 44 + i * 50, 384, 40, fields, fill=(247, 245, 251, 255), corner_radius=10,
                   stroke_color=ACCENT if i else (202, 196, 208, 255), stroke_width=2 if i else 1)
        field = at(window, "text_input", 14, 10, 356, 22, frame, font_size=15, fill=INK,
                   selection_fill=(103, 80, 164, 70), caret_color=ACCENT, **props)
        if i:
            field.focus()

    console = at(window, "box", 480, 464, 448, 152, fill=(36, 33, 44, 255), corner_radius=16, shadows=CARD_SHADOWS)
    for i, color in enumerate([(255, 95, 87, 255), (254, 188, 46, 255), (40, 200, 64, 255)]):
        at(window, "box", 16 + i * 18, 14, 10, 10, console, fill=color, corner_radius=5)
    label(window, console, 78, 10, "terminal · /bin/sh · 48 × 6", size=12, color=(180, 174, 194, 255))
    term = at(window, "terminal", 16, 36, 416, 104, console, shell="/bin/sh", cols=48, rows=6)
    term.set(selection=(1, 4, 2, 20))


def write_png(path, width, height, rgba):
    """A straight-alpha RGBA PNG with the standard library only."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    stride = width * 4
    raw = b"".join(b"\x00" + rgba[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                  + chunk(b"IEND", b""))


def main():
    window = zal.Window(960, 640, title="zal gallery")
    build(window)
    if display_reachable():
        app = zal.App()
        app.add_window(window)
        app.run()
        return
    path = os.path.abspath("gallery.png")
    write_png(path, *window.snapshot())
    print(f"no display: wrote the gallery to {path}")


if __name__ == "__main__":
    sys.exit(main())
